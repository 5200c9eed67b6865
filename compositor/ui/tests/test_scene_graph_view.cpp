// The scene-graph window driven through its Qt view as a hand would: a
// click selects a node, a drag moves it on the grid, a drag between
// channels makes a wire, each recorded for undo.

#include <gtest/gtest.h>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"

// Runs the whole application, puts two unconnected nodes into the current scene's graph and then
// works on them through mouse input to the view: a click, a move, a wire. The steps build on each
// other, since the wire starts from wherever the move left the node.
TEST(SceneGraphView, ClickDragAndWireThroughTheView) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    SceneGraphWindow* window = ui->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    auto* card = make_node<CNodeScreen>(graph, Vector2(-80, -160));
    auto* transform = make_node<CNodeTransform>(graph, Vector2(80, -160));
    window->install_graph(ui);
    auto* frame = qobject_cast<KRVMDIWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    frame->resize(500, 420);
    window->clear_zoom(true);
    harness.process_events();
    // findChild searches the client's children at every depth and gives null when there is no such
    // view.
    auto* view = frame->inq_client()->findChild<GraphicCanvasView*>();
    ASSERT_NE(view, nullptr);
    ChangeMngr* mngr = graph->inq_change_recorder()->inq_change_mngr();

    harness.click(view, card->inq_position());
    EXPECT_TRUE(card->inq_is_selected());

    harness.drag(view, card->inq_position(), card->inq_position() + Vector2(-37, 19));
    // The raw target is (-80 - 37, -160 + 19) = (-117, -141), so the expected position shows both
    // coordinates being rounded by the move.
    EXPECT_EQ(card->inq_position(), Vector2(-120, -144));
    KRVString label;
    EXPECT_TRUE(mngr->can_undo(&label));
    EXPECT_EQ(label, KRVString("Move Node(s)"));

    // A channel's border rectangle is relative to its node, so the node's position is added to
    // reach the coordinates the view is driven in.
    const auto centre = [](CNodeChannel* channel) {
        return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
               channel->inq_node()->inq_position();
    };
    harness.drag(view, centre(output_of(card)), centre(input_of(transform)), 0, 8);
    EXPECT_EQ(input_of(transform)->inq_n_connections(), 1);
    // Emptied first, so that the text left over from the move cannot pass for the label of the
    // wire.
    label = KRVString();
    mngr->can_undo(&label);
    EXPECT_EQ(label, KRVString("Make Connection"));
    app.terminated();
}
