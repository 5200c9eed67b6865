// The pointer driven through the Qt view as a hand would (the harness sends
// Qt's own mouse events).

#include <gtest/gtest.h>

#include <memory>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

TEST(ToolsThroughQtView, RubberBandDraggedInTheViewSelectsTheGraphicsInsideIt) {
    KRVAppTestHarness harness;
    GraphicCanvas canvas;
    std::unique_ptr<GraphicCanvasView> view(canvas.create_view());
    view->resize(300, 200);
    view->show();
    QCoreApplication::processEvents();
    BasicToolkit toolkit;
    toolkit.set_canvas(&canvas);
    ASSERT_TRUE(toolkit.activate_tool(SelectGTool::kId));
    canvas.set_zoom(0, 0, 2, false);
    auto* inside = new BoxGraphic(Vector2(10, 10), Vector2(20, 20));
    auto* outside = new BoxGraphic(Vector2(60, 60), Vector2(70, 70));
    canvas.add_graphic(inside);
    canvas.add_graphic(outside);

    QWidget* vp = view->viewport();
    // Canvas (5, 5) to (30, 30) at zoom 2, y upward from the bottom.
    harness.press(view.get(), Vector2(5, 5));
    harness.move_to(view.get(), Vector2(17.5, 17.5));
    harness.move_to(view.get(), Vector2(30, 30));
    QPointF to = view->canvas2widget(Vector2(30, 30));
    // The band shows while it is dragged.
    QImage image = vp->grab().toImage();
    bool band_seen = false;
    for (int dx = -2; dx <= 2; ++dx) {
        QPoint on_edge = to.toPoint() + QPoint(dx, 10);
        band_seen = band_seen || image.pixelColor(on_edge) != QColor(Qt::white);
    }
    EXPECT_TRUE(band_seen);
    harness.release(view.get(), Vector2(30, 30));
    EXPECT_TRUE(inside->is_selected());
    EXPECT_FALSE(outside->is_selected());
    EXPECT_EQ(canvas.inq_selection().size(), 1u);
}

}  // namespace
