// The exposure sheet's clipboard with columns selected: node columns go
// through the scene-graph pasteboard, free columns are held here.

#include <gtest/gtest.h>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetClipboard.h"
#include "xsheet/ui/XSheetWindow_qt.h"

// Runs one cut, undo and double paste on a live scene and judges each step by three readings: the
// node count, the column count and the label of the next undo. The order matters, since each
// expectation builds on the state the previous step left. The pastes run after the cut has been
// undone, so they also show that undo leaves the clipboard's contents in place.
TEST(ColumnClipboard, CuttingANodeAndAFreeColumnIsOneStepAndPastesAgainAndAgain) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    SceneGraphWindow* window = ui->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    window->install_graph(ui);
    XSheet* sheet = graph->inq_xsheet();
    DisplayXSheet* display = ui->inq_display_xsheet();
    ASSERT_NE(display, nullptr);
    ChangeMngr* mngr = graph->inq_change_recorder()->inq_change_mngr();
    auto undo_label = [mngr] {
        KRVString label;
        mngr->can_undo(&label);
        return label;
    };

    CNode* node = make_node<CNodeTransform>(graph, Vector2(-200, -200));
    auto* node_display = new DisplayCNode(node, window->inq_context());
    window->get_canvas()->add_graphic(node_display);
    node_display->set_bounds();
    display->install_contents();
    // This is the last change before the cut, so its label is the one that must be on top again
    // once the cut is undone.
    app.inq_current_xsheet_window()->add_empty_column();
    auto* free_column = static_cast<SubColumn*>(sheet->inq_sub_column_list()->inq_last());
    ASSERT_TRUE(free_column->is_column());
    // A null node is what marks the column as free; the cast relies on the is_column check above.
    ASSERT_EQ(static_cast<Column*>(free_column)->inq_node(), nullptr);
    ASSERT_NE(free_column->inq_display_graphic(), nullptr);
    // Both baselines are taken after the node and the free column exist, so later counts are
    // offsets from them.
    const int columns = sheet->inq_sub_column_list()->count();
    const int nodes = graph->inq_nodes_list()->count();

    window->select_node(node);
    DisplaySubColumn* free_display = free_column->inq_display_graphic();
    // The column is selected in two places, its own flag and the canvas's selection.
    free_display->set_selected(true);
    free_display->inq_canvas()->add_selection(free_display);
    ASSERT_EQ(XSheetClipboard::inq_selection_kind(display), XSheetClipboard::kind_columns);

    XSheetClipboard* clipboard = XSheetClipboard::inq_clipboard();
    // The clipboard is reached through a static accessor, so it is emptied first.
    clipboard->clear();
    clipboard->cut(display);
    EXPECT_EQ(clipboard->inq_kind(), XSheetClipboard::kind_columns);
    EXPECT_EQ(graph->inq_nodes_list()->count(), nodes - 1);
    // Two columns go for one node: the node's own and the free one.
    EXPECT_EQ(sheet->inq_sub_column_list()->count(), columns - 2);
    EXPECT_EQ(undo_label(), KRVString("cut"));
    // The node and the free column come back with one undo.
    ASSERT_TRUE(mngr->undo());
    EXPECT_EQ(sheet->inq_sub_column_list()->count(), columns);
    EXPECT_EQ(graph->inq_nodes_list()->count(), nodes);
    EXPECT_EQ(undo_label(), KRVString("add column"));

    // Pasting twice gives two sets of new columns at the end.
    for (int round = 1; round <= 2; ++round) {
        clipboard->paste(display, false);
        EXPECT_EQ(undo_label(), KRVString("paste"));
        // Round 1 expects one more node and two more columns than the baseline, round 2 two and
        // four.
        EXPECT_EQ(graph->inq_nodes_list()->count(), nodes + round);
        EXPECT_EQ(sheet->inq_sub_column_list()->count(), columns + 2 * round);
    }
    // Each paste is its own step: this undo takes the columns from four extra to two.
    ASSERT_TRUE(mngr->undo());
    EXPECT_EQ(sheet->inq_sub_column_list()->count(), columns + 2);
    clipboard->clear();
    SceneGraphPasteboard::inq_pasteboard()->clear();
    app.terminated();
}
