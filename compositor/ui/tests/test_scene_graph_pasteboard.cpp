// The scene-graph pasteboard on an open scene: copying and pasting nodes
// with their columns and wires, the paste offsets, cutting and deleting,
// the output node's special cases, and a paste the type checker refuses.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "compositor/ui/CollapseNodeEvt.h"
#include "compositor/ui/GroupMemberEvt.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

namespace {

// Drives the shared pasteboard against live graphs and checks the outcome through node counts,
// sub-column counts, wires, displays and undo labels. Most tests build this struct, which starts a
// whole application with a new scene; the type-checker test uses two bare ShownGraph objects
// instead. The usual path is to add nodes, wire them, select them, copy, take a snapshot of the
// node list, paste, and then compare the list with the snapshot. The pasteboard is reached through
// a static call and outlives each test, so it has to be cleared around every use.
struct SceneGraphPasteboardOpenScene {
    SceneGraphPasteboardOpenScene() {
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        graph = window->inq_graph();
        window->install_graph(ui);
        // What an earlier test copied would still be on the pasteboard here, and the delete case
        // below counts on finding it empty.
        SceneGraphPasteboard::inq_pasteboard()->clear();
    }
    ~SceneGraphPasteboardOpenScene() {
        // Emptied while the application still runs, since the pasteboard lives on after this
        // struct is gone.
        SceneGraphPasteboard::inq_pasteboard()->clear();
        app.terminated();
    }
    ChangeMngr* mngr() const { return graph->inq_change_recorder()->inq_change_mngr(); }
    // can_undo() fills in the label of the change that undo would take back. Its result is
    // dropped, so a test reads the label alone.
    KRVString undo_label() const {
        KRVString label;
        mngr()->can_undo(&label);
        return label;
    }
    SceneGraphContext* context() const { return window->inq_context(); }
    GraphicCanvas_PBC* canvas() const { return window->get_canvas(); }
    // Puts the node in the graph and then gives it a display on the canvas by hand. Pasted nodes
    // get no such help: the tests expect paste() to have made their displays itself.
    template <class N = CNodeScreen>
    CNode* add(const Vector2& at) {
        CNode* node = make_node<N>(graph, at);
        auto* display = new DisplayCNode(node, context());
        canvas()->add_graphic(display);
        display->set_bounds();
        return node;
    }
    // Replaces the selection rather than adding to it, so a test may call it again for the next
    // step.
    void select(std::initializer_list<CNode*> nodes) {
        window->unselect_all();
        for (CNode* n : nodes) {
            window->select_node(n);
        }
    }
    int node_count() const { return graph->inq_nodes_list()->count(); }
    // Counts the sheet's direct sub-columns. A node brings one of them, so two pastes of two nodes
    // add 4.
    int column_count() const { return graph->inq_xsheet()->inq_sub_column_list()->count(); }
    // Finds what a paste made by comparing pointers with an earlier snapshot. The result follows
    // the order of the graph's node list, and the tests that index into it rely on that order.
    std::vector<CNode*> new_nodes(const std::vector<CNode*>& before) const {
        std::vector<CNode*> out;
        for (KRVObject* o : *graph->inq_nodes_list()) {
            auto* n = static_cast<CNode*>(o);
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                out.push_back(n);
            }
        }
        return out;
    }
    // Copies the pointers out, so the snapshot stays as it was when a paste or a delete changes
    // the graph's own list.
    std::vector<CNode*> nodes() const {
        std::vector<CNode*> out;
        for (KRVObject* o : *graph->inq_nodes_list()) {
            out.push_back(static_cast<CNode*>(o));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the harness, declared before the application,
    // outlasts it.
    KRVAppTestHarness harness;
    OrvaneApp app;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    CNodeGraph* graph = nullptr;
};

// Looks for a direct wire only, and direction counts: joined(b, a) is true when an output of b
// feeds an input of a, whatever runs the other way.
bool joined(CNode* from, CNode* to) {
    for (KRVObject* o : to->inq_in_connections_list()) {
        if (static_cast<CNodeConnection*>(o)->inq_output_channel()->inq_node() == from) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(SceneGraphPasteboard, TwoConnectedNodesPasteTwiceFiftyUnitsApartWithTheirWire) {
    SceneGraphPasteboardOpenScene s;
    CNode* a = s.add<CNodeTransform>(Vector2(-200, -200));
    CNode* b = s.add(Vector2(-200, -300));
    CNodeGraph* g = s.graph;
    ASSERT_NE(g->make_connection(output_of(b), input_of(a), true), nullptr);
    s.select({a, b});
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    board->copy(s.context());
    ASSERT_EQ(board->inq_nodes().size(), 2U);
    // a's input comes from b, which was copied too.
    EXPECT_TRUE(board->inq_nodes()[0]->inq_paste_with_all_links_flag());

    const int nodes = s.node_count();
    const int columns = s.column_count();
    std::vector<std::vector<CNode*>> pastes;
    for (int i = 0; i < 2; ++i) {
        // Taken anew in each round; otherwise the second round would count the first paste's nodes
        // as new too.
        const std::vector<CNode*> before = s.nodes();
        board->paste(s.context(), false);
        EXPECT_EQ(s.undo_label(), KRVString("Paste"));
        pastes.push_back(s.new_nodes(before));
        ASSERT_EQ(pastes.back().size(), 2U);
    }
    // Two pastes of two nodes each make four nodes, and four columns with them.
    EXPECT_EQ(s.node_count(), nodes + 4);
    EXPECT_EQ(s.column_count(), columns + 4);
    for (const auto& p : pastes) {
        // The wire is rebuilt between the copies, with displays.
        EXPECT_TRUE(joined(p[1], p[0]) || joined(p[0], p[1]));
        EXPECT_NE(p[0]->inq_display_node(), nullptr);
        EXPECT_NE(static_cast<XSNode*>(p[0])->inq_column()->inq_display_graphic(), nullptr);
    }
    // The last paste's columns are selected in the sheet by their headers.
    for (CNode* n : pastes[1]) {
        BaseCell* header = static_cast<XSNode*>(n)->inq_column()->inq_header_cell();
        ASSERT_NE(header->inq_display_cell(), nullptr);
        EXPECT_TRUE(header->inq_display_cell()->is_selected());
    }
    // Compares the first node of each paste. This gives the step between pastes only because both
    // pastes list their nodes in the same order.
    const Vector2 step = pastes[1][0]->inq_position() - pastes[0][0]->inq_position();
    EXPECT_DOUBLE_EQ(step.x, 50);
    EXPECT_DOUBLE_EQ(step.y, -50);
    // Relative placement within one paste is the original's.
    const Vector2 inside = pastes[0][1]->inq_position() - pastes[0][0]->inq_position();
    // The sign matters here: b lies 100 below a, so the copies must come in the order a, b for the
    // difference to be -100 and not 100.
    EXPECT_DOUBLE_EQ(inside.y, b->inq_position().y - a->inq_position().y);

    // Each paste is one undo step, nodes, columns and wire together, so two undos bring back the
    // first counts and one redo returns a single pair.
    ASSERT_TRUE(s.mngr()->undo());
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_EQ(s.node_count(), nodes);
    EXPECT_EQ(s.column_count(), columns);
    ASSERT_TRUE(s.mngr()->redo());
    EXPECT_EQ(s.node_count(), nodes + 2);
    EXPECT_EQ(s.column_count(), columns + 2);

    // A new copy starts the offsets again.
    s.select({a});
    // Copying also replaces what was on the pasteboard, so element 0 is now a on its own, without
    // b to feed it.
    board->copy(s.context());
    EXPECT_EQ(board->inq_paste_count(), 0);
    // a alone lost its input: it is told after the paste.
    EXPECT_FALSE(board->inq_nodes()[0]->inq_paste_with_all_links_flag());
}

TEST(SceneGraphPasteboard, AnExplicitPastePointPlacesOneOffsetOnly) {
    SceneGraphPasteboardOpenScene s;
    CNode* a = s.add(Vector2(0, -200));
    s.select({a});
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    board->copy(s.context());
    // The point is added to the copied node's own position, not used as the place itself: (0,
    // -200) with (1000, 2000) gives (1000, 1800).
    board->set_paste_point(Vector2(1000, 2000));
    std::vector<CNode*> before = s.nodes();
    board->paste(s.context(), false);
    std::vector<CNode*> made = s.new_nodes(before);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(made[0]->inq_position(), a->inq_position() + Vector2(1000, 2000));
    // The next paste goes by the offset rule again (the first offset there).
    before = s.nodes();
    board->paste(s.context(), false);
    made = s.new_nodes(before);
    ASSERT_EQ(made.size(), 1U);
    EXPECT_NE(made[0]->inq_position(), a->inq_position() + Vector2(1000, 2000));
}

TEST(SceneGraphPasteboard, TheOutputNodeIsNeverCopiedAndDeletingItTakesOnlyItsRemovableKeys) {
    SceneGraphPasteboardOpenScene s;
    CNode* root = s.graph->inq_root_node();
    ASSERT_NE(root, nullptr);
    s.select({root});
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    board->copy(s.context());
    EXPECT_TRUE(board->inq_nodes().empty());
    const int nodes = s.node_count();
    // With nothing on the pasteboard a paste must leave the graph as it is.
    board->paste(s.context(), false);
    EXPECT_EQ(s.node_count(), nodes);

    Column* column = static_cast<XSNode*>(root)->inq_column();
    ASSERT_NE(column, nullptr);
    // A track of the output's own, keyed at 7 and 12 beside its first key.
    auto* track = new SubColumn();
    track->init_after_construction();
    ASSERT_TRUE(column->add_sub_column(track, nullptr));
    // The track is added to the model by hand, so a column already shown in the sheet has to be
    // given it separately.
    if (auto* display = dynamic_cast<DisplayColumn*>(column->inq_display_graphic())) {
        display->add_sub_column(track, nullptr);
    }
    ASSERT_NE(track->make_key(1), nullptr);
    ASSERT_NE(track, nullptr);
    // Counted after the key at 1 is made and before those at 7 and 12, so the undo check at the
    // end expects exactly two more than this.
    const int keys_before = track->inq_key_cell_list()->inq_count();
    ASSERT_NE(track->make_key(7), nullptr);
    ASSERT_NE(track->make_key(12), nullptr);
    // The sheet's contents are installed again after the track and its keys were added behind its
    // back, before the delete works on them.
    s.ui->inq_display_xsheet()->install_contents();
    s.select({root});
    board->delete_selection(s.context());
    // The output node stays in the graph as the same object, yet the delete still records an undo
    // step named like any other.
    EXPECT_EQ(s.graph->inq_root_node(), root);
    EXPECT_NE(s.graph->inq_nodes_list()->find(root), nullptr);
    EXPECT_EQ(s.undo_label(), KRVString("Delete"));
    // Counts the keys that the track itself says may be removed, not all keys: one that has to
    // stay may remain without failing the test.
    int removable_left = 0;
    for (BaseCell* k = track->inq_key_cell_list()->inq_first_cell(); k; k = k->inq_next()) {
        removable_left += track->can_remove_key(static_cast<KeyCell*>(k)) ? 1 : 0;
    }
    EXPECT_EQ(removable_left, 0);
    // One undo has to bring back both keys, those at 7 and 12.
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_EQ(track->inq_key_cell_list()->inq_count(), keys_before + 2);
}

TEST(SceneGraphPasteboard, DeleteAndCutRemoveNodesWithTheirColumnsUndoably) {
    struct Case {
        bool cut;
        const char* label;
    };
    for (const Case& c : {Case{false, "Delete"}, Case{true, "Cut"}}) {
        SCOPED_TRACE(c.label);
        // Built inside the loop, so each case gets its own graph and undo history and an empty
        // pasteboard.
        SceneGraphPasteboardOpenScene s;
        CNode* a = s.add<CNodeTransform>(Vector2(-100, -200));
        CNode* b = s.add(Vector2(-100, -300));
        ASSERT_NE(s.graph->make_connection(output_of(b), input_of(a), true), nullptr);
        const int nodes = s.node_count();
        const int columns = s.column_count();
        // Kept across the delete on purpose: undo must put back this very column, not an equal new
        // one, so the object has to stay alive while the change can be undone.
        Column* column = static_cast<XSNode*>(a)->inq_column();
        s.select({a});
        if (c.cut) {
            ASSERT_TRUE(SceneGraphEditHandler::do_cut(s.context()));
        } else {
            ASSERT_TRUE(SceneGraphEditHandler::do_delete(s.context()));
        }
        EXPECT_EQ(s.undo_label(), KRVString(c.label));
        EXPECT_EQ(s.node_count(), nodes - 1);
        EXPECT_EQ(s.column_count(), columns - 1);
        // Passes in two ways: the column has no display at all, or it has one that sits on no
        // canvas.
        EXPECT_EQ(column->inq_display_graphic() != nullptr &&
                      column->inq_display_graphic()->inq_canvas() != nullptr,
                  false);
        // A cut leaves a on the pasteboard, without b, which was not selected. A delete leaves the
        // pasteboard alone, and it started empty.
        EXPECT_EQ(SceneGraphPasteboard::inq_pasteboard()->inq_nodes().size(), c.cut ? 1U : 0U);
        ASSERT_TRUE(s.mngr()->undo());
        EXPECT_EQ(s.node_count(), nodes);
        EXPECT_EQ(s.column_count(), columns);
        EXPECT_EQ(static_cast<XSNode*>(a)->inq_column(), column);
        EXPECT_NE(column->inq_display_graphic(), nullptr);
        // The wire from b went with a, and the same single undo has to bring it back.
        EXPECT_TRUE(joined(b, a));
        ASSERT_TRUE(s.mngr()->redo());
        EXPECT_EQ(s.node_count(), nodes - 1);
        EXPECT_EQ(s.column_count(), columns - 1);
    }
}

TEST(SceneGraphPasteboard, APasteTheTypeCheckerRefusesIsTakenBackAndTold) {
    register_test_types();
    ShownGraph g;
    TGraphNode* image = add_node(*g.graph, Kind::Matte, "matte");
    TGraphNode* over = add_node(*g.graph, Kind::Over, "over");
    // With the checker off, the source graph accepts a wire that the target graph is expected to
    // refuse.
    g.graph->set_type_checker_disabled();
    ASSERT_NE(g.graph->make_connection(out(image), in(over), false), nullptr);
    // The displays are built again now that both nodes and the wire exist; the selection below
    // needs a display for each node.
    g.canvas.remove_displays();
    g.canvas.install_displays();
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    // This test does without the open-scene struct, so it clears the pasteboard itself, here and
    // at the end.
    board->clear();
    for (CNode* n : {static_cast<CNode*>(image), static_cast<CNode*>(over)}) {
        ASSERT_NE(n->inq_display_node(), nullptr);
        // There is no scene window to select through, so both halves are done by hand: the
        // display's own flag and the canvas's list of selected displays.
        n->inq_display_node()->set_selected(true);
        g.canvas.add_selection(n->inq_display_node());
    }
    board->copy(g.context.get());
    ASSERT_EQ(board->inq_nodes().size(), 2U);

    // Into a graph whose checker works.
    ShownGraph target;
    const int nodes = target.graph->inq_nodes_list()->count();
    const int displays = target.count(29);
    // Has to exist before the paste: it is not passed in, but the message the paste puts up is
    // recorded here.
    KRVScriptedUIServices ui;
    board->paste(target.context.get(), false);
    // The refused paste must leave no trace: no nodes, no displays and no undo step. The target's
    // checker must also still be on afterwards.
    EXPECT_EQ(target.graph->inq_nodes_list()->count(), nodes);
    EXPECT_EQ(target.count(29), displays);
    EXPECT_TRUE(target.graph->inq_type_checker_enabled());
    EXPECT_FALSE(target.mngr.can_undo(nullptr));
    ASSERT_EQ(ui.inq_questions().size(), 1U);
    EXPECT_EQ(ui.inq_questions()[0].message, KRVString("Pasting nodes failed on type checker"));
    board->clear();
}

TEST(SceneGraphPasteboard, ACollapsedGroupPastesWithItsMembersHidden) {
    SceneGraphPasteboardOpenScene s;
    CNode* group = s.add<CNodeTransform>(Vector2(-100, -200));
    CNode* member = s.add(Vector2(-100, -300));
    ASSERT_NE(s.graph->make_connection(output_of(member), input_of(group), true), nullptr);
    // Collapsing and hiding are applied directly with toggle() and not handed to the change
    // manager here, so the test keeps both objects and deletes them itself.
    auto* collapse = new CollapseNodeEvt(group, true);
    collapse->toggle();
    auto* hide = new GroupMemberEvt(s.context(), member, group, true);
    hide->toggle();
    ASSERT_TRUE(member->inq_hidden());
    // Only the group is selected, yet two nodes are copied: the hidden member comes along with its
    // collapsed group.
    s.select({group});
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    board->copy(s.context());
    ASSERT_EQ(board->inq_nodes().size(), 2U);
    const std::vector<CNode*> before = s.nodes();
    board->paste(s.context(), false);
    const std::vector<CNode*> made = s.new_nodes(before);
    ASSERT_EQ(made.size(), 2U);
    // The hidden flag tells the two copies apart. If neither were hidden, made[1] would be taken
    // for the member and the check on its flag would fail.
    CNode* new_group = made[0]->inq_hidden() ? made[1] : made[0];
    CNode* new_member = made[0]->inq_hidden() ? made[0] : made[1];
    EXPECT_TRUE(new_group->inq_is_collapsed());
    EXPECT_NE(new_group->inq_display_node(), nullptr);
    EXPECT_TRUE(new_member->inq_hidden());
    EXPECT_EQ(new_member->inq_display_node(), nullptr);
    // The copy must belong to the new group; pointing back to the original group would tie the two
    // together.
    EXPECT_EQ(new_member->inq_group(), new_group);
    EXPECT_TRUE(joined(new_member, new_group));
    // The member keeps its place relative to its group.
    EXPECT_EQ(new_member->inq_position(), member->inq_position());
    delete hide;
    delete collapse;
}

TEST(SceneGraphPasteboard, DeletingARatioSourceNodeCutsItsRatioLinksFirstAndUndoRestoresBoth) {
    SceneGraphPasteboardOpenScene s;
    CNode* source_node = s.add<CNodeTransform>(Vector2(-100, -200));
    CNode* follower_node = s.add<CNodeTransform>(Vector2(100, -200));
    // Returns the first numeric sub-column, at any depth, whose type may take part in a ratio, or
    // null if the node has none. The list is made for the caller and freed on return; the
    // sub-columns in it are not.
    auto first_numeric = [](CNode* node) -> NumericSubColumn* {
        std::unique_ptr<KRVLinkedList> subs(
            static_cast<XSNode*>(node)->inq_column()->inq_deep_sub_column_list());
        for (KRVObject* o : *subs) {
            auto* n = dynamic_cast<NumericSubColumn*>(o);
            if (n != nullptr && NumericSubColumn::inq_valid_for_ratioing(n->inq_type())) {
                return n;
            }
        }
        return nullptr;
    };
    NumericSubColumn* source = first_numeric(source_node);
    NumericSubColumn* follower = first_numeric(follower_node);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(follower, nullptr);
    auto* key = static_cast<NumericKeyCell*>(follower->make_key(10));
    ASSERT_NE(key, nullptr);
    // Makes the follower's key at frame 10 depend on the source node's column, the link that the
    // delete has to cut.
    key->set_is_ratioed(true);
    key->inq_ratio_data()->set_source_column(source);
    key->inq_ratio_data()->set_lock_frame(10);
    // Shows that the source can find its dependent key before the delete; without this, the later
    // checks could pass on a link that was never made.
    std::unique_ptr<KRVLinkedList> before(source->inq_keys_ratioed_to_this());
    ASSERT_EQ(before->count(), 1);

    s.select({source_node});
    SceneGraphPasteboard::inq_pasteboard()->delete_selection(s.context());
    // The key can still be read because its own node was not deleted; only the link to the
    // vanished source is gone.
    EXPECT_FALSE(key->inq_is_ratioed());
    EXPECT_EQ(s.graph->inq_nodes_list()->find(source_node), nullptr);
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_NE(s.graph->inq_nodes_list()->find(source_node), nullptr);
    // One undo brings back the node and the link, and the link points to the same column object as
    // before.
    ASSERT_TRUE(key->inq_is_ratioed());
    EXPECT_EQ(key->inq_ratio_data()->inq_source_column(), source);
}
