// The scene-graph window on a real display: output <- transform <- card,
// grabbed from the screen, shows red wire pixels between the boxes.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"

namespace {

bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

}  // namespace

TEST(SceneGraphWindowOnScreen, WiresShowRedBetweenTheBoxes) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    SceneGraphWindow* window = ui->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    CNode* root = graph->inq_root_node();
    // The new scene's camera gives way to a transform fed by a card.
    for (KRVObject* c : root->inq_in_connections_list()) {
        graph->delete_connection(static_cast<CNodeConnection*>(c), true);
    }
    root->set_position(Vector2(0, -40));
    auto* transform = make_node<CNodeTransform>(graph, Vector2(0, -120));
    auto* card = make_node<CNodeScreen>(graph, Vector2(0, -200));
    graph->make_connection(output_of(transform), input_of(root), true);
    graph->make_connection(output_of(card), input_of(transform), true);
    window->install_graph(ui);
    auto* frame = qobject_cast<KRVMDIWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    frame->resize(420, 420);
    window->clear_zoom(true);
    harness.process_events();
    harness.run_idle_pass();

    auto* view = frame->inq_client()->findChild<GraphicCanvasView*>();
    ASSERT_NE(view, nullptr);
    const QImage image = view->viewport()->grab().toImage();
    // Down the middle between the card's top and the transform's bottom.
    const double top = transform->inq_position().y - transform->inq_height() / 2 - 8;
    const double bottom = card->inq_position().y + card->inq_height() / 2 + 8;
    ASSERT_GT(top, bottom);
    int red = 0;
    for (double y = bottom + 2; y < top - 2; y += 1) {
        const QPointF at = view->canvas2widget(Vector2(0, y));
        ASSERT_GE(at.y(), 0) << "the wire is not in view";
        ASSERT_LT(at.y(), image.height()) << "the wire is not in view";
        for (int dx = -1; dx <= 1; ++dx) {
            if (reddish(
                    image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y())))) {
                ++red;
                break;
            }
        }
    }
    EXPECT_GT(red, 10);
    // And none beside the wire.
    const QPointF beside = view->canvas2widget(Vector2(60, (top + bottom) / 2));
    EXPECT_FALSE(
        reddish(image.pixelColor(static_cast<int>(beside.x()), static_cast<int>(beside.y()))));
    app.terminated();
}
