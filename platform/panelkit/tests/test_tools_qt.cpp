// The pointer driven through the Qt view with synthesized mouse events.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <memory>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

void send(QWidget* viewport, QEvent::Type type, QPointF at, Qt::MouseButtons held,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, at, viewport->mapToGlobal(at), button, held, mods);
    QCoreApplication::sendEvent(viewport, &ev);
}

TEST(ToolsThroughQtView, RubberBandDraggedInTheViewSelectsTheGraphicsInsideIt) {
    canvas_test_app();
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
    QPointF from = view->canvas2widget(Vector2(5, 5));
    QPointF to = view->canvas2widget(Vector2(30, 30));
    send(vp, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(vp, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(vp, QEvent::MouseMove, to, Qt::LeftButton);
    // The band shows while it is dragged.
    QImage image = vp->grab().toImage();
    bool band_seen = false;
    for (int dx = -2; dx <= 2; ++dx) {
        QPoint on_edge = to.toPoint() + QPoint(dx, 10);
        band_seen = band_seen || image.pixelColor(on_edge) != QColor(Qt::white);
    }
    EXPECT_TRUE(band_seen);
    send(vp, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_TRUE(inside->is_selected());
    EXPECT_FALSE(outside->is_selected());
    EXPECT_EQ(canvas.inq_selection().size(), 1u);
}

}  // namespace
