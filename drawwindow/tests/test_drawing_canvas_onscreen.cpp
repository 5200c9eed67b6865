// The drawing window's canvas in a real view: a source node's box is
// painted in the source colour where the canvas puts it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>

#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"

namespace {

bool dark_red(const QColor& c) {
    return c.red() > 90 && c.red() < 170 && c.green() < 50 && c.blue() < 50;
}

}  // namespace

TEST(DrawingCanvasOnScreen, ASourceBoxIsPaintedInTheSourceColour) {
    DWScene s(false);
    auto* image = add_dw_node<BoxSource>(s.graph);
    image->box = BoundingBox(Vector2(100, 100), Vector2(300, 200));
    auto* other = add_dw_node<BoxSource>(s.graph);
    other->box = BoundingBox(Vector2(1000, 1000), Vector2(1010, 1010));
    connect(s.graph, image, s.output);
    connect(s.graph, other, s.output);
    s.open();
    s.editor()->set_show_tags(DW_SHOW_NO_TAGS);

    GraphicCanvasView view;
    view.set_partner(s.canvas.get());
    view.resize(420, 320);
    view.show();
    QApplication::processEvents();
    s.camera()->set_zoom(0, 0, 1, false);
    s.canvas->refresh();
    QApplication::processEvents();

    const QImage shot = view.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Along the bottom and the left side of the box.
    int hits = 0;
    int tries = 0;
    for (const Vector2& p : {Vector2(150, 100), Vector2(200, 100), Vector2(250, 100),
                             Vector2(100, 130), Vector2(100, 170)}) {
        const QPointF at = view.canvas2widget(p);
        ++tries;
        bool found = false;
        for (int dx = -2; dx <= 2 && !found; ++dx) {
            for (int dy = -2; dy <= 2 && !found; ++dy) {
                const QPoint q(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
                found = shot.rect().contains(q) && dark_red(shot.pixelColor(q));
            }
        }
        hits += found ? 1 : 0;
    }
    EXPECT_EQ(hits, tries);
    // The inside of the box is not painted in it.
    const QPointF inside = view.canvas2widget(Vector2(200, 150));
    EXPECT_FALSE(dark_red(shot.pixelColor(inside.toPoint())));
    view.set_partner(nullptr);
}
