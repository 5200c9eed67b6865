// Display columns: widths, collapsed runs, reordering children, rebuilding
// children from the model.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/panelkit/tests/CanvasTestSupport.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

std::vector<DisplaySubColumn*> children(const DisplayColumn* column) {
    std::vector<DisplaySubColumn*> out;
    for (KRVObject* o : column->inq_sub_column_list()) {
        out.push_back(static_cast<DisplaySubColumn*>(o));
    }
    return out;
}

std::vector<SubColumn*> model_order(const Column* column) {
    std::vector<SubColumn*> out;
    for (KRVObject* o : *column->inq_sub_column_list()) {
        out.push_back(static_cast<SubColumn*>(o));
    }
    return out;
}

}  // namespace

TEST(DisplayColumn, MinimumWidthComesFromChildrenAndHeaderText) {
    // Texts measured as the program measures them, with its application's
    // fonts, whichever tests this process ran before.
    canvas_test_app();
    ShownSheet s(20, 2, 2);
    DisplayColumn* column = s.column_display(1);
    // A header text wider than the children sets the width: the text's width
    // in whole units, or what the header cell needs to show it.
    const KRVString text("A header much wider than its tracks");
    s.column(1)->set_header_text(text);
    s.display->recalc_column_positions_and_width();
    XSheetFont sans(KRVFont::SansSerif, 8);
    const double header_width = std::trunc(sans.inq_string_width(text, nullptr));
    BaseDisplayCell* header_cell = s.column(1)->inq_header_cell()->inq_display_cell();
    ASSERT_NE(header_cell, nullptr);
    const double expected = std::max(header_width, header_cell->calc_minimum_required_width());
    EXPECT_DOUBLE_EQ(column->inq_width(), expected);
    // A shorter text gives a narrower column on the next layout.
    s.column(1)->set_header_text("H");
    s.display->recalc_column_positions_and_width();
    EXPECT_LT(column->inq_width(), expected);

    // Children that need no room, no header text and none of the column's
    // own cells: the narrow minimum.
    s.column(1)->set_header_text("");
    for (KRVObject* o : column->inq_display_cells()) {
        delete column->remove_cell(static_cast<BaseDisplayCell*>(o));
    }
    for (DisplaySubColumn* child : children(column)) {
        child->set_hidden();
    }
    EXPECT_DOUBLE_EQ(column->calc_minimum_required_width(), 4.0);
}

TEST(DisplayColumn, RunsOfCollapsedColumnsAreSqueezed) {
    ShownSheet s(20, 7);
    // Columns 1 to 5 collapsed, between two shown ones.
    for (int c = 1; c <= 5; ++c) {
        s.column_display(c)->set_collapsed();
    }
    s.display->recalc_column_positions_and_width();
    const double widths[] = {4.0, 8.0, 0.0, 0.0, 4.0};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_DOUBLE_EQ(s.column_display(c)->inq_width(), widths[c - 1]) << c;
    }
    // Each column starts where the one before it ends.
    for (int c = 2; c <= 6; ++c) {
        EXPECT_DOUBLE_EQ(
            s.column_display(c)->inq_top_point().x,
            s.column_display(c - 1)->inq_top_point().x + s.column_display(c - 1)->inq_width())
            << c;
    }
    // The 8-unit strip is highlighted white.
    const KRVColour& strip = s.column_display(2)->inq_highlight_bg_colour(KRVDrawNormal);
    EXPECT_DOUBLE_EQ(strip.inq_red(), 1.0);
    EXPECT_DOUBLE_EQ(strip.inq_blue(), 1.0);
    // Runs of two and three show 4 units each.
    ShownSheet t(20, 6);
    for (int c : {1, 2, 4}) {
        t.column_display(c)->set_collapsed();
    }
    t.display->recalc_column_positions_and_width();
    for (int c : {1, 2, 4}) {
        EXPECT_DOUBLE_EQ(t.column_display(c)->inq_width(), 4.0) << c;
    }
}

TEST(DisplayColumn, DraggingAChildMovesItsSelectedBlock) {
    struct Case {
        int dragged;                // index of the child dragged
        std::vector<int> selected;  // children selected beside it
        double x;                   // pointer x, relative to the column's left
        std::vector<int> order;     // resulting order of the original indices
        bool moved;
    };
    const Case cases[] = {
        // B with its selected right neighbour C, beyond the last: to the end.
        {1, {2}, 1000.0, {0, 3, 1, 2}, true},
        // D left of the first display: to the front.
        {3, {}, -50.0, {3, 0, 1, 2}, true},
        // A dropped on C: before the first display whose right edge lies
        // beyond the pointer, C.
        {0, {}, 85.0, {1, 0, 2, 3}, true},
        // Inside the dragged child itself: nothing.
        {1, {}, 45.0, {0, 1, 2, 3}, false},
        // Inside the selected block: nothing.
        {1, {2}, 75.0, {0, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        ShownSheet s(20, 2, 4);
        DisplayColumn* column = s.column_display(1);
        std::vector<DisplaySubColumn*> before = children(column);
        for (DisplaySubColumn* child : before) {
            child->set_width(30.0);
        }
        column->recalc_column_positions_and_width();
        for (int i : c.selected) {
            before[i]->set_selected(true);
        }
        const double left = before[0]->inq_top_point().x;
        EXPECT_EQ(column->move_sub_column_to(before[c.dragged], Vector2(left + c.x, 0.0)), c.moved)
            << c.dragged << " to " << c.x;
        std::vector<DisplaySubColumn*> expected;
        for (int i : c.order) {
            expected.push_back(before[i]);
        }
        EXPECT_EQ(children(column), expected) << c.dragged << " to " << c.x;
        // The model follows only when asked.
        column->match_column_lists();
        std::vector<SubColumn*> subs;
        for (DisplaySubColumn* d : expected) {
            subs.push_back(d->inq_sub_column());
        }
        EXPECT_EQ(model_order(s.column(1)), subs);
    }
}

TEST(DisplayColumn, StaleChildrenAreDroppedWhenTheChildrenAreRebuilt) {
    ShownSheet s(20, 2, 3);
    DisplayColumn* column = s.column_display(1);
    // A track taken out of the model behind the display's back.
    SubColumn* taken = s.track(1, 0);
    DisplaySubColumn* stale = taken->inq_display_graphic();
    stale->set_selected(true);
    s.canvas->add_selection(stale);
    s.display->set_current_column(stale, false);
    ASSERT_EQ(s.column(1)->remove_sub_column(taken), taken);
    // A track destroyed outright, its display still listed.
    SubColumn* destroyed = s.track(1, 1);
    delete destroyed;
    // A track added to the model without a display.
    auto* added = new SubColumn();
    added->init_after_construction();
    s.column(1)->add_sub_column(added, nullptr);

    EXPECT_TRUE(column->update_display_columns());
    std::vector<DisplaySubColumn*> now = children(column);
    ASSERT_EQ(now.size(), 2U);
    EXPECT_EQ(now[0]->inq_sub_column(), s.track(1, 0));
    EXPECT_EQ(now[1]->inq_sub_column(), added);
    EXPECT_EQ(taken->inq_display_graphic(), nullptr);
    EXPECT_FALSE(s.canvas->inq_is_in_selection(stale));
    EXPECT_EQ(s.display->inq_current_sub_col(), nullptr);
    EXPECT_EQ(s.display->inq_column_selection_list()->count(), 0);
    delete taken;
}

TEST(DisplayColumn, ShowingAndHidingEmptySubColumns) {
    ShownSheet s(20, 2, 3);
    s.track(1, 1)->make_key(4);
    DisplayColumn* column = s.column_display(1);
    s.display->hide_empty_sub_columns(false);
    EXPECT_TRUE(s.track_display(1, 0)->inq_is_hidden());
    EXPECT_FALSE(s.track_display(1, 1)->inq_is_hidden());
    EXPECT_TRUE(s.track_display(1, 2)->inq_is_hidden());
    // Only a selected column shows its hidden tracks again.
    s.display->show_empty_sub_columns();
    EXPECT_TRUE(s.track_display(1, 0)->inq_is_hidden());
    column->set_selected(true);
    s.display->show_empty_sub_columns();
    EXPECT_FALSE(s.track_display(1, 0)->inq_is_hidden());
    EXPECT_FALSE(s.track_display(1, 2)->inq_is_hidden());
}

TEST(DisplayColumn, CollapsingTheUnselectedShowsTheSelectedFully) {
    ShownSheet s(20, 4);
    s.column_display(2)->set_selected(true);
    // A column with a selected child is left alone when others collapse.
    s.track_display(3)->set_selected(true);
    s.display->perform_show_and_hide(0, 1);
    EXPECT_TRUE(s.column_display(1)->inq_is_collapsed());
    EXPECT_FALSE(s.column_display(2)->inq_is_collapsed());
    EXPECT_FALSE(s.column_display(3)->inq_is_collapsed());
}
