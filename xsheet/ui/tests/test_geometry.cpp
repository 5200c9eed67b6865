// Geometry of the display tree: rows, hit tests, fixed answers without a
// container, vertical scrolling and the scroll bars.

#include <gtest/gtest.h>

#include "xsheet/ui/tests/XSheetUITestSupport.h"

TEST(DisplayGeometry, RowsAndHitTestsFollowTheHeaderFramesAndFooter) {
    // H = 3, L = 50, F = 2.
    ShownSheet s(50, 1, 1, 3, 2);
    DisplaySubColumn* track = s.track_display(0);
    const double rh = s.display->inq_row_height();
    const double top = track->inq_top_point().y;
    const double x = track->inq_bounds_for_row(1).inq_centre().x;
    struct Case {
        double y;
        int row;
    };
    const Case cases[] = {
        {top + 5.0, -6},                               // above the display: -2 x H
        {top - 0.5 * rh, -2},                          // first header line, 1 - H
        {top - 2.5 * rh, 0},                           // last header line
        {top - 3.5 * rh, 1},                           // first frame
        {top - 12.5 * rh, 10},                         // tenth frame
        {track->inq_bounds().inq_min().y - 5.0, 100},  // below it: 2 x L
    };
    for (const Case& c : cases) {
        EXPECT_EQ(track->inq_row_containing(Vector2(x, c.y)), c.row) << c.y;
    }
    // A row's rectangle is the row that hit tests back to it.
    for (int row : {-2, 0, 1, 7, 50}) {
        KRVRectangle r = track->inq_bounds_for_row(row);
        EXPECT_EQ(track->inq_row_containing(r.inq_centre()), row) << row;
        EXPECT_DOUBLE_EQ(r.inq_height(), rh - 1.0) << row;
    }
    // After scrolling, frames count on from the first shown row; one
    // scrolled out lies 20 rows above the frame area.
    s.display->vertical_scroll_to_line(10);
    EXPECT_EQ(track->inq_row_containing(Vector2(x, top - 3.5 * rh)), 10);
    KRVRectangle out = track->inq_bounds_for_row(5);
    EXPECT_DOUBLE_EQ(out.inq_bottom(), top - 3 * rh + 20 * rh);
}

TEST(DisplayGeometry, ADisplayOutsideAnyContainerAnswersFixedValues) {
    SubColumn sub;
    sub.init_after_construction();
    DisplaySubColumn display(&sub, nullptr);
    EXPECT_DOUBLE_EQ(display.inq_row_height(), 100.0);
    EXPECT_DOUBLE_EQ(display.inq_height(), 100.0);
    EXPECT_EQ(display.inq_total_lines(), 100);
    EXPECT_EQ(display.inq_first_shown_row(), 50);
    EXPECT_EQ(display.inq_vis_scroll_lines(), 50);
    EXPECT_EQ(display.inq_header_lines(), 5);
    EXPECT_EQ(display.inq_footer_lines(), 4);
    EXPECT_EQ(display.inq_scene_length(), 50);
    EXPECT_DOUBLE_EQ(display.inq_collapsed_width(), 0.0);
    EXPECT_EQ(display.inq_key_selection_list(), nullptr);
    EXPECT_EQ(display.inq_column_selection_list(), nullptr);
    KRVLinkedList out;
    EXPECT_FALSE(display.inq_contiguous_key_selection_list(out));
    EXPECT_FALSE(display.inq_is_printing());
    // Collapsed without a container it takes no room at all.
    sub.set_collapsed();
    EXPECT_DOUBLE_EQ(display.inq_width(), 0.0);
}

TEST(DisplayGeometry, RowHeightOnlyRises) {
    ShownSheet s(20, 1);
    const double start = s.display->inq_row_height();
    EXPECT_GE(start, 17.0);
    s.display->set_row_height(static_cast<int>(start) - 5);
    EXPECT_DOUBLE_EQ(s.display->inq_row_height(), start);
    s.display->set_row_height(static_cast<int>(start) + 3);
    EXPECT_DOUBLE_EQ(s.display->inq_row_height(), start + 3);
}

TEST(DisplayScrolling, ScrollBarsAndCurrentRows) {
    // H = 3, F = 2, L = 100; 23 rows fit, so 20 frame rows are visible.
    ShownSheet s(100, 1, 1, 3, 2, 17.0 * 23);
    ASSERT_DOUBLE_EQ(s.display->inq_row_height(), 17.0);
    ASSERT_EQ(s.display->inq_vis_scroll_lines(), 20);
    EXPECT_FLOAT_EQ(s.display->inq_vert_scroll_bar_position(), 0.0F);
    EXPECT_FLOAT_EQ(s.display->inq_vert_scroll_bar_width(), 20.0F / 102.0F);
    s.display->vertical_scroll_to_line(42);
    EXPECT_FLOAT_EQ(s.display->inq_vert_scroll_bar_position(), 41.0F / 82.0F);
    s.display->vertical_scroll_to_line(-4);
    EXPECT_EQ(s.display->inq_first_shown_row(), 1);
    s.display->perform_vertical_scroll(1.0);
    EXPECT_EQ(s.display->inq_first_shown_row(), 83);

    struct Case {
        int first_before;
        int row;
        int first_after;
    };
    const Case cases[] = {
        {1, 80, 70},   // below the shown rows: to the middle
        {1, 100, 83},  // near the end: no further than the last footer line
        {50, 55, 50},  // already shown: no scrolling
        {1, 0, 1},     // outside 1 .. L: ignored
        {1, 101, 1},
    };
    for (const Case& c : cases) {
        s.display->set_current_row(1, false);
        s.display->vertical_scroll_to_line(c.first_before);
        s.display->set_current_row(c.row, false);
        EXPECT_EQ(s.display->inq_first_shown_row(), c.first_after) << c.row;
    }
}

TEST(DisplayScrolling, ASheetThatFitsHasNothingToScroll) {
    // 40 rows fit; the sheet has 3 + 10 + 2.
    ShownSheet s(10, 1, 1, 3, 2, 17.0 * 40);
    ASSERT_GT(s.display->inq_vis_scroll_lines(), 12);
    EXPECT_FLOAT_EQ(s.display->inq_vert_scroll_bar_position(), 0.0F);
    s.display->set_current_row(9, false);
    EXPECT_EQ(s.display->inq_current_row(), 9);
    EXPECT_EQ(s.display->inq_first_shown_row(), 1);
    EXPECT_FLOAT_EQ(s.display->inq_vert_scroll_bar_position(), 0.0F);
}

TEST(DisplayScrolling, FittingATallWindowScrollsBackButNeverAboveFrameOne) {
    struct Case {
        int length;
        int first_before;
        int first_after;
    };
    // 27 frame rows fit below the 3 header lines.
    const Case cases[] = {{50, 40, 23}, {10, 5, 1}, {200, 40, 40}};
    for (const Case& c : cases) {
        ShownSheet s(c.length, 1, 1, 3, 2, 17.0 * 30);
        s.display->vertical_scroll_to_line(c.first_before);
        s.display->fit_to_canvas();
        EXPECT_EQ(s.display->inq_first_shown_row(), c.first_after) << c.length;
    }
}
