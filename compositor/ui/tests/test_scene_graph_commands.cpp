// The scene-graph window's commands on an open scene: adding the nodes a
// node type makes, enabling the selection, removing a node while keeping
// what flowed through it, and the window's view.

#include <gtest/gtest.h>

#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphUIHandler.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/DisplaySubColumn.h"

namespace {

// The factory below is static and keeps its countdown here, so a test sets it before each
// add_nodes call that is meant to produce nodes.
int g_left = 0;
// Outlives the test that sets it, so that test puts it back to false, and the tests that expect
// nodes clear it first as well.
bool g_make_nothing = false;
// What the factory sees each time it is asked for a node: whether the busy
// cursor shows, and whether the canvas still waits to draw an earlier node.
GraphicCanvas_PBC* g_watched_canvas = nullptr;
// Holds one entry for each factory call made while g_watched_canvas is set, in call order, and so
// does the list below. The test clears both before it adds nodes.
std::vector<bool> g_busy_seen;
std::vector<bool> g_pending_seen;

// A node type whose descriptor carries the factory below. Being a class of its own, it lets a test
// pick these nodes out of the graph with a dynamic_cast, apart from the ones a new scene already
// has.
class BatchCard : public CNodeScreen {
  public:
    const ClassDescriptor* inq_class_descriptor() const override { return descriptor(); }
    static const CNodeDescriptor* descriptor();
    // Makes at most one node a call and says through more whether to call again. With g_left at 3
    // the calls leave 2, 1 and 0 and answer true, true and false, so the last node arrives
    // together with the word to stop. A null more is accepted and nothing is reported through it.
    static CNode* make(CNodeGraph*, bool* more) {
        if (g_make_nothing) {
            // A factory that keeps asking to be called while making nothing.
            if (more != nullptr) {
                *more = true;
            }
            return nullptr;
        }
        // Sampled before the new node exists, so an entry in g_pending_seen tells whether the node
        // from the call before is still waiting to be drawn.
        if (g_watched_canvas != nullptr) {
            auto* ui = dynamic_cast<KRVScriptedUIServices*>(KRVUIServices::inq_ui_services());
            g_busy_seen.push_back(ui != nullptr && ui->inq_busy_depth() > 0);
            g_pending_seen.push_back(g_watched_canvas->inq_needs_redraw());
        }
        // Counted down before the comparison: with g_left at 1 the first call must already answer
        // false.
        --g_left;
        if (more != nullptr) {
            *more = g_left > 0;
        }
        return new BatchCard();
    }
};

const CNodeDescriptor* BatchCard::descriptor() {
    // Built on the first call and shared by later ones, so its address stays the same for the
    // whole run. The last argument ties the descriptor to make, which is how add_nodes gets from a
    // prototype to the factory.
    static const CNodeDescriptor desc("BatchCard", "CNodeScreen", nullptr, 146, nullptr,
                                      "Batch Card", 0, false, 0, 1, 0, &BatchCard::make);
    return &desc;
}

// Opens the program on one new scene and hands out that scene's window and graph. The harness has
// to start the app before new_scene, and the pointers are fetched after it, from the scene that is
// then current. They are plain pointers which this struct does not delete.
struct SceneGraphCommandsOpenScene {
    SceneGraphCommandsOpenScene() {
        // A fatal ASSERT returns from its function and cannot be used in a constructor, so a
        // failed start is reported and the constructor goes on.
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        graph = window->inq_graph();
    }
    // The body runs before the members are destroyed, so app and harness both still exist when the
    // app is told to end.
    ~SceneGraphCommandsOpenScene() { app.terminated(); }
    ChangeMngr* mngr() const { return graph->inq_change_recorder()->inq_change_mngr(); }
    // Gives the label of the step that undo would take back next. The yes or no from can_undo is
    // dropped here, so the tests that expect no step at all ask can_undo(nullptr) themselves.
    KRVString undo_label() const {
        KRVString label;
        mngr()->can_undo(&label);
        return label;
    }

    // Declared ahead of app, so it is built first and destroyed last, and the app does not outlive
    // the harness that started it.
    KRVAppTestHarness harness;
    OrvaneApp app;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    CNodeGraph* graph = nullptr;
};

}  // namespace

TEST(SceneGraphCommands, ANewSceneShowsItsGraph) {
    SceneGraphCommandsOpenScene s;
    ASSERT_NE(s.graph, nullptr);
    int nodes = 0;
    for (DisplayGraphic* g = s.window->get_canvas()->inq_first_graphic(); g != nullptr;
         g = g->inq_next()) {
        // Node displays are told from other graphics on the canvas by type 29. The total matches
        // the node list when no node lacks a display and none is shown twice.
        nodes += g->inq_DG_type() == 29 ? 1 : 0;
    }
    EXPECT_EQ(nodes, s.graph->inq_nodes_list()->count());
    EXPECT_EQ(s.window->inq_context()->inq_zoom_level(), 1);
    EXPECT_FALSE(s.window->graph_bounds().is_empty());
}

TEST(SceneGraphCommands, NodesFromOneFactoryGoLeftToRightInOneStep) {
    SceneGraphCommandsOpenScene s;
    BatchCard prototype;
    g_make_nothing = false;
    g_left = 3;
    CNode* last = s.window->add_nodes(&prototype, Vector2(13, 5));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(s.undo_label(), KRVString("Add Nodes"));
    std::vector<CNode*> made;
    // The list is read in its own order, and the position checks below take that to be the order
    // in which the nodes were made.
    for (KRVObject* object : *s.graph->inq_nodes_list()) {
        if (dynamic_cast<BatchCard*>(object) != nullptr) {
            made.push_back(static_cast<CNode*>(object));
        }
    }
    ASSERT_EQ(made.size(), 3u);
    // The requested point is moved to the grid of 8: 13 / 8 = 1.625 rounds to 2, giving x = 16,
    // and 5 / 8 = 0.625 rounds to 1, giving y = 8.
    EXPECT_EQ(made[0]->inq_position(), Vector2(16, 8));
    for (int i = 1; i < 3; ++i) {
        // Each node starts 16 after the right end of the one before, and the sum is then rounded
        // to the grid. If the first node at 16 were 50 wide, the next would be due at 16 + 50 + 16
        // = 82, and 82 / 8 = 10.25 rounds to 10, so x = 80.
        const double x = made[i - 1]->inq_position().x + made[i - 1]->inq_width() + 16;
        EXPECT_DOUBLE_EQ(made[i]->inq_position().x, 8 * std::round(x / 8)) << i;
        EXPECT_EQ(made[i]->inq_position().y, 8);
        EXPECT_NE(made[i]->inq_display_node(), nullptr);
    }
    // A single undo has to take back the whole batch, which shows that the three nodes share one
    // step.
    ASSERT_TRUE(s.mngr()->undo());
    for (CNode* node : made) {
        EXPECT_EQ(s.graph->inq_nodes_list()->find(node), nullptr);
    }

    // One node from the same factory is labelled in the singular, so the label follows the number
    // made and not the kind of prototype.
    g_left = 1;
    s.window->add_nodes(&prototype, Vector2(0, 0));
    EXPECT_EQ(s.undo_label(), KRVString("Add Node"));
}

// While a factory goes on making nodes the busy cursor shows, and each node
// is drawn before the next is asked for.
TEST(SceneGraphCommands, NodesFromOneFactoryShowOneByOneUnderTheBusyCursor) {
    SceneGraphCommandsOpenScene s;
    BatchCard prototype;
    g_make_nothing = false;
    g_left = 3;
    // Set just before the call and cleared right after it, because the canvas goes away with the
    // scene at the end of the test while this global stays.
    g_watched_canvas = s.window->get_canvas();
    g_busy_seen.clear();
    g_pending_seen.clear();
    s.window->add_nodes(&prototype, Vector2(13, 5));
    g_watched_canvas = nullptr;
    EXPECT_EQ(g_busy_seen, std::vector<bool>({true, true, true}));
    // The first ask follows the press that started it; each later one
    // finds the node before it drawn.
    ASSERT_EQ(g_pending_seen.size(), 3u);
    EXPECT_FALSE(g_pending_seen[1]);
    EXPECT_FALSE(g_pending_seen[2]);
    auto* ui = dynamic_cast<KRVScriptedUIServices*>(KRVUIServices::inq_ui_services());
    ASSERT_NE(ui, nullptr);
    // Back at zero, so whatever raised the busy cursor during the batch was matched by a release.
    EXPECT_EQ(ui->inq_busy_depth(), 0);
}

// The factory returns null and still sets more to true. add_nodes has to end on the null, since a
// loop that went by more alone would not finish.
TEST(SceneGraphCommands, AFactoryThatMakesNothingEndsAtOnce) {
    SceneGraphCommandsOpenScene s;
    BatchCard prototype;
    g_make_nothing = true;
    const int before = s.graph->inq_nodes_list()->count();
    EXPECT_EQ(s.window->add_nodes(&prototype, Vector2(0, 0)), nullptr);
    g_make_nothing = false;
    EXPECT_EQ(s.graph->inq_nodes_list()->count(), before);
    // No node was made, so there must be no empty step for the user to undo either.
    EXPECT_FALSE(s.mngr()->can_undo(nullptr));
}

TEST(SceneGraphCommands, EnablingTheSelectionChangesOnlyDisabledNodesAndRecordsNothing) {
    SceneGraphCommandsOpenScene s;
    std::vector<CNode*> nodes;
    for (KRVObject* object : *s.graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        // Selection lives on the display and not on the node, so a node without a display cannot
        // take part.
        if (node->inq_display_node() != nullptr) {
            nodes.push_back(node);
        }
    }
    // Two are needed for the mix the test wants: the first is disabled by hand, the rest are left
    // enabled, and enabling the selection must leave them all enabled.
    ASSERT_GE(nodes.size(), 2u);
    nodes[0]->set_is_temp_disabled(true);
    for (CNode* node : nodes) {
        node->inq_display_node()->set_selected(true);
    }
    s.window->enable_selected(true);
    for (CNode* node : nodes) {
        EXPECT_FALSE(node->inq_is_temp_disabled());
    }
    // Temporary disabling stays out of the undo history, both when set on the node directly and
    // when set through the window's command.
    EXPECT_FALSE(s.mngr()->can_undo(nullptr));
    s.window->enable_selected(false);
    for (CNode* node : nodes) {
        EXPECT_TRUE(node->inq_is_temp_disabled());
    }
}

TEST(SceneGraphCommands, RemovingANodeKeepsTheFlowThroughIt) {
    SceneGraphCommandsOpenScene s;
    CNode* root = s.graph->inq_root_node();
    // Walks back along the wire: the first connection into the root, the output channel it starts
    // from, and the node that owns that channel. In a new scene this is the camera feeding the
    // root.
    CNode* camera = static_cast<CNode*>(
        static_cast<CNodeConnection*>(input_of(root)->inq_connections_list()->inq_first())
            ->inq_output_channel()
            ->inq_node());
    std::vector<CNode*> cards;
    for (int i = 0; i < 2; ++i) {
        CNode* card = make_node<CNodeScreen>(s.graph, Vector2(-40 + 80 * i, -120));
        s.graph->make_connection(output_of(card), input_of(camera), true);
        cards.push_back(card);
    }
    // The cards and wires were put straight into the graph, behind the window's back, so the
    // window is given the scene again before the command runs.
    s.window->install_graph(s.ui);
    // The camera's input connections in their order.
    std::vector<CNodeChannel*> sources;
    // The order is read back from the channel and not assumed to be the order of creation, because
    // the test compares it with the order at the root afterwards.
    for (KRVObject* c : *input_of(camera)->inq_connections_list()) {
        sources.push_back(static_cast<CNodeConnection*>(c)->inq_output_channel());
    }
    ASSERT_EQ(sources.size(), 2u);
    // The command does not close its step here. The caller does so with end_change, and the undo
    // below then has one finished step to take back.
    s.window->remove_node_keeping_flow(camera);
    s.graph->end_change("Delete");
    EXPECT_EQ(camera->inq_display_node(), nullptr);
    EXPECT_EQ(s.graph->inq_nodes_list()->find(camera), nullptr);
    // The first input takes the camera's place, the second joins after it.
    ASSERT_EQ(input_of(root)->inq_n_connections(), 2);
    EXPECT_EQ(input_of(root)->find_connection_at(0)->inq_output_channel(), sources[0]);
    EXPECT_EQ(input_of(root)->find_connection_at(1)->inq_output_channel(), sources[1]);

    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_NE(s.graph->inq_nodes_list()->find(camera), nullptr);
    EXPECT_NE(camera->inq_display_node(), nullptr);
    // The bypass wires must go when the camera returns. The root is back to its one input, and the
    // camera has both cards again, so the wires made before the command were not part of the
    // undone step.
    ASSERT_EQ(input_of(root)->inq_n_connections(), 1);
    EXPECT_EQ(input_of(root)->find_connection_at(0)->inq_output_channel(), output_of(camera));
    EXPECT_EQ(input_of(camera)->inq_n_connections(), 2);
}

TEST(SceneGraphCommands, ClearZoomGoesHomeAboveTheGraphOrigin) {
    SceneGraphCommandsOpenScene s;
    GraphicCanvas_PBC* canvas = s.window->get_canvas();
    // Moves the view away from home first, otherwise the checks below could pass without
    // clear_zoom doing anything.
    canvas->set_zoom(300, 300, 2, true);
    s.window->clear_zoom(true);
    const KRVRectangle area = canvas->inq_s_area();
    EXPECT_EQ(canvas->inq_zoom(), 1);
    EXPECT_EQ(canvas->inq_zoom_stack_depth(), 0);
    // Home depends on the size of the area. For one 400 wide and 300 high the expected values are
    // x = -400 / 2 = -200 and y = 56 - 300 = -244.
    EXPECT_DOUBLE_EQ(canvas->inq_zoom_xy().x, -area.inq_width() / 2);
    EXPECT_DOUBLE_EQ(canvas->inq_zoom_xy().y, 56 - area.inq_height());
    EXPECT_EQ(canvas->inq_grid().inq_spacing(), Vector2(8, 8));
    EXPECT_EQ(canvas->inq_grid().inq_mode(), 4);
}

TEST(SceneGraphCommands, BadInputShowsWhatExistsAndAddsNothing) {
    SceneGraphCommandsOpenScene s;
    // A stand-in for a node type nothing registered.
    auto* stand_in = new StandInCNode(nullptr);
    stand_in->set_position(Vector2(80, 40));
    stand_in->add_to_graph(s.graph);
    s.window->install_graph(s.ui);
    ASSERT_NE(stand_in->inq_display_node(), nullptr);
    const int before = s.graph->inq_nodes_list()->count();
    EXPECT_EQ(s.window->add_nodes(stand_in, Vector2(0, 0)), nullptr);
    EXPECT_EQ(s.window->add_node_from_descriptor(stand_in, Vector2(0, 0)), nullptr);
    EXPECT_EQ(s.graph->inq_nodes_list()->count(), before);

    // A macro whose scene cannot be read: nothing changes, no empty step.
    MacroStandInCNode macro(nullptr, KRVString("/nonexistent/folder/none.scene"));
    s.window->add_macro(&macro, stand_in, Vector2(0, 0));
    EXPECT_EQ(s.graph->inq_nodes_list()->count(), before);
    // Covers the refused adds as well as the macro that could not be read: none of them may leave
    // a step behind.
    EXPECT_FALSE(s.mngr()->can_undo(nullptr));
    s.window->get_canvas()->need_redraw();
    s.harness.process_events();
}

TEST(SceneGraphCommands, TheHandlerReachesTheWindowOfTheNodesScene) {
    SceneGraphCommandsOpenScene s;
    CNode* root = s.graph->inq_root_node();
    EXPECT_EQ(SceneGraphUIHandler::window_of(root), s.window);
    SceneGraphUIHandler::select(root);
    EXPECT_TRUE(root->inq_is_selected());
    SceneGraphUIHandler::unselect_all(root);
    EXPECT_FALSE(root->inq_is_selected());
    // A node that belongs to no graph has no window. The lookup answers null, and the select call
    // after it has to return quietly; no check follows because returning is the whole test.
    CNodeScreen loose;
    EXPECT_EQ(SceneGraphUIHandler::window_of(&loose), nullptr);
    SceneGraphUIHandler::select(&loose);
}

TEST(SceneGraphCommands, SelectingANodeSelectsItsColumnInTheSheetOnly) {
    SceneGraphCommandsOpenScene s;
    CNode* camera = nullptr;
    for (KRVObject* object : *s.graph->inq_nodes_list()) {
        if (dynamic_cast<CNodeCamera*>(object) != nullptr) {
            camera = static_cast<CNode*>(object);
        }
    }
    ASSERT_NE(camera, nullptr);
    auto* column = dynamic_cast<XSNode*>(camera)->inq_column();
    ASSERT_NE(column, nullptr);
    DisplaySubColumn* column_display = column->inq_display_graphic();
    ASSERT_NE(column_display, nullptr);
    ASSERT_NE(column_display->inq_canvas(), nullptr);
    // Selecting on the graph's canvas has to carry over to the column's display, which sits on the
    // sheet's canvas and has a selection of its own.
    camera->inq_display_node()->set_selected(true);
    EXPECT_TRUE(column_display->is_selected());
    const std::vector<DisplayGraphic*>& sheet = column_display->inq_canvas()->inq_selection();
    // Whatever else had been selected in the sheet must be gone. The loop would also pass on an
    // empty selection, which the is_selected check above rules out.
    for (DisplayGraphic* g : sheet) {
        EXPECT_EQ(g, column_display);
    }
    camera->inq_display_node()->set_selected(false);
    EXPECT_FALSE(column_display->is_selected());
}

TEST(SceneGraphCommands, UngroupAllOpensNestedGroupsInOneStep) {
    SceneGraphCommandsOpenScene s;
    CNode* root = s.graph->inq_root_node();
    auto* outer = make_node<CNodeTransform>(s.graph, Vector2(0, -200));
    auto* inner = make_node<CNodeTransform>(s.graph, Vector2(0, -260));
    auto* card = make_node<CNodeScreen>(s.graph, Vector2(0, -320));
    s.graph->make_connection(output_of(card), input_of(inner), true);
    s.graph->make_connection(output_of(inner), input_of(outer), true);
    (void)root;
    // The card hidden in the inner group, the inner group in the outer.
    card->add_to_group(inner);
    card->set_is_hidden(true);
    // Built from the inside out: the card joins and is hidden before inner collapses, and inner
    // does the same before outer collapses. In the end only outer is still in view.
    inner->toggle_collapse_state();
    inner->add_to_group(outer);
    inner->set_is_hidden(true);
    outer->toggle_collapse_state();
    // Installed after the hiding, so the card and inner get no displays, and ungroup_all has to
    // create them.
    s.window->install_graph(s.ui);
    ASSERT_EQ(card->inq_display_node(), nullptr);
    ASSERT_EQ(inner->inq_display_node(), nullptr);

    s.window->ungroup_all();
    EXPECT_FALSE(outer->inq_is_collapsed());
    EXPECT_FALSE(inner->inq_is_collapsed());
    EXPECT_FALSE(card->inq_hidden());
    EXPECT_NE(card->inq_display_node(), nullptr);
    EXPECT_NE(inner->inq_display_node(), nullptr);
    EXPECT_EQ(card->inq_position(), Vector2(0, -320));
    EXPECT_EQ(s.undo_label(), KRVString("Ungroup all"));

    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_TRUE(outer->inq_is_collapsed());
    EXPECT_TRUE(inner->inq_hidden());
    EXPECT_TRUE(card->inq_hidden());
    EXPECT_EQ(card->inq_display_node(), nullptr);
    // Nothing collapsed and shown: nothing recorded.
    ASSERT_TRUE(s.mngr()->redo());
    // The redo has opened both groups again, so this second call finds nothing to do.
    s.window->ungroup_all();
    EXPECT_EQ(s.undo_label(), KRVString("Ungroup all"));
    // A second recorded step would carry the same label, so the label alone proves little. That
    // one undo brings back the collapsed outer group shows there was no extra step.
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_TRUE(outer->inq_is_collapsed());
}

TEST(SceneGraphCommands, AutoLayoutRunsWhateverTheSwitchInOneStepAndTheBoxFlipsIt) {
    SceneGraphCommandsOpenScene s;
    // The switch is static and shared by the whole program, so its value is kept here and put back
    // at the end for the tests that follow.
    const bool was = AutoLayout::is_enabled();
    AutoLayout::set_enabled(false);
    // A card feeding a free transform: the transform is a sink, the card
    // hangs under it.
    auto* top = make_node<CNodeTransform>(s.graph, Vector2(400, 0));
    auto* card = make_node<CNodeScreen>(s.graph, Vector2(4000, -4000));
    ASSERT_NE(s.graph->make_connection(output_of(card), input_of(top), false), nullptr);
    // Nodes made straight in the graph have no displays, so these two get theirs by hand. Each is
    // added to the canvas before its bounds are worked out.
    for (CNode* node : {static_cast<CNode*>(top), static_cast<CNode*>(card)}) {
        auto* display = new DisplayCNode(node, s.window->inq_context());
        s.window->get_canvas()->add_graphic(display);
        display->set_bounds();
    }
    const Vector2 far = card->inq_position();
    s.window->auto_layout();
    // The layout moves the card towards the node it feeds and leaves the sink where it was. It
    // runs on request although the switch is off, and leaves the switch off.
    EXPECT_NE(card->inq_position(), far);
    EXPECT_EQ(top->inq_position(), Vector2(400, 0));
    EXPECT_EQ(s.undo_label(), KRVString("Auto Layout"));
    EXPECT_FALSE(AutoLayout::is_enabled());
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_EQ(card->inq_position(), far);
    s.window->toggle_auto_layout();
    EXPECT_TRUE(AutoLayout::is_enabled());
    s.window->toggle_auto_layout();
    EXPECT_FALSE(AutoLayout::is_enabled());
    AutoLayout::set_enabled(was);
}

TEST(SceneGraphCommands, AnAddedNodeFeedsTheNodeJustAboveItInTheAddingStep) {
    SceneGraphCommandsOpenScene s;
    const bool was = AutoLayout::is_enabled();
    AutoLayout::set_enabled(false);
    auto* above = make_node<CNodeTransform>(s.graph, Vector2(400, 0));
    s.window->install_graph(s.ui);
    ASSERT_NE(above->inq_display_node(), nullptr);
    CNodeScreen prototype;
    // The new card goes 56 below the transform at the same x, near enough for the window to wire
    // the card's output into the transform without being asked.
    CNode* card = s.window->add_nodes(&prototype, Vector2(400, -56));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(input_of(above)->inq_n_connections(), 1);
    EXPECT_EQ(static_cast<CNodeConnection*>(input_of(above)->inq_connections_list()->inq_at(0))
                  ->inq_output_channel(),
              output_of(card));
    EXPECT_EQ(s.undo_label(), KRVString("Add Node"));
    // One undo removes the wire along with the card, so the automatic wire belongs to the step
    // named "Add Node".
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_EQ(input_of(above)->inq_n_connections(), 0);
    AutoLayout::set_enabled(was);
}

TEST(SceneGraphCommands, TheExtendedToggleOpensNestedGroupsThePlainOneOnlyTheOuter) {
    // Each pass builds a fresh scene, because the toggle changes the groups and its undo step
    // would mix with the next pass.
    for (bool extended : {false, true}) {
        SceneGraphCommandsOpenScene s;
        auto* outer = make_node<CNodeTransform>(s.graph, Vector2(0, -200));
        auto* inner = make_node<CNodeTransform>(s.graph, Vector2(0, -260));
        auto* card = make_node<CNodeScreen>(s.graph, Vector2(0, -320));
        s.graph->make_connection(output_of(card), input_of(inner), true);
        s.graph->make_connection(output_of(inner), input_of(outer), true);
        card->add_to_group(inner);
        card->set_is_hidden(true);
        inner->toggle_collapse_state();
        inner->add_to_group(outer);
        inner->set_is_hidden(true);
        outer->toggle_collapse_state();
        s.window->install_graph(s.ui);
        DisplayCNode* display = outer->inq_display_node();
        ASSERT_NE(display, nullptr);
        if (extended) {
            display->extended_double_click();
        } else {
            display->double_click();
        }
        EXPECT_FALSE(outer->inq_is_collapsed());
        EXPECT_FALSE(inner->inq_hidden());
        // The plain toggle shows inner but leaves it collapsed with the card still hidden inside.
        // The extended one opens inner too, so the card comes out as well.
        EXPECT_EQ(inner->inq_is_collapsed(), !extended);
        EXPECT_EQ(card->inq_hidden(), !extended);
        EXPECT_EQ(s.undo_label(), KRVString("Expand Group"));
        ASSERT_TRUE(s.mngr()->undo());
        EXPECT_TRUE(outer->inq_is_collapsed());
        EXPECT_TRUE(inner->inq_hidden());
        EXPECT_TRUE(inner->inq_is_collapsed());
        EXPECT_TRUE(card->inq_hidden());
    }
}

TEST(SceneGraphCommands, CollapsingAGroupCollapsesItsMembersColumnsInTheSameStep) {
    SceneGraphCommandsOpenScene s;
    const bool was = AutoLayout::is_enabled();
    AutoLayout::set_enabled(false);
    // Added as the user adds them, so the sheet shows their columns; the
    // card lands under the transform and feeds it.
    CNodeTransform transform_prototype;
    CNodeScreen card_prototype;
    auto* group =
        static_cast<XSNode*>(s.window->add_nodes(&transform_prototype, Vector2(300, -200)));
    auto* card = static_cast<XSNode*>(s.window->add_nodes(&card_prototype, Vector2(300, -256)));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(input_of(group)->inq_n_connections(), 1);
    // The sheet's display for the new column is looked up after an idle pass, and the checks below
    // depend on it being there.
    s.harness.run_idle_pass();
    ASSERT_NE(card->inq_column()->inq_display_graphic(), nullptr);
    // Reads the flag afresh at each call, so the same lambda follows the column through collapse,
    // expansion and both undos.
    auto collapsed = [card] {
        return (card->inq_column()->inq_display_flags() & SubColumn::DisplayCollapsed) != 0;
    };
    EXPECT_FALSE(collapsed());
    // The card was never put in a group by hand. Collapsing the transform takes in the node that
    // feeds it, hides it and folds its column.
    group->inq_display_node()->double_click();
    EXPECT_TRUE(card->inq_hidden());
    EXPECT_TRUE(collapsed());
    EXPECT_EQ(s.undo_label(), KRVString("Collapse Group"));
    group->inq_display_node()->double_click();
    EXPECT_FALSE(card->inq_hidden());
    EXPECT_FALSE(collapsed());
    // Two toggles made two steps. The first undo takes back the expansion, so the column is folded
    // again, and the second takes back the collapse.
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_TRUE(collapsed());
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_FALSE(collapsed());
    EXPECT_FALSE(card->inq_hidden());
    AutoLayout::set_enabled(was);
}
