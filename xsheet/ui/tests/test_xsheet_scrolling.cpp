// Scrolling the exposure sheet: whole rows vertically (autoscroll and the
// bar), whole units horizontally with the first column pinned at the left
// edge, and a pan asked for while laying out that waits for the update.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetScrollHandler.h"

namespace {

// A sheet of one-track columns on an exposure-sheet canvas of the given
// size, with its scroll handler (no window, no view).
struct ScrollSheet {
    ScrollSheet(int length, int columns, double width, double height) {
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(length);
        // Every column gets exactly one sub-column, so an index into the display's sub-column list
        // is also the zero-based number of the column. The tests rely on this when they fetch
        // entries 1 and 25.
        for (int c = 0; c < columns; ++c) {
            auto* column = new Column();
            column->init_after_construction();
            column->set_header_text("Column");
            sheet->add_column(column, nullptr);
            auto* sub = new SubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
        }
        canvas = std::make_unique<XSheetCanvas>();
        canvas->resized(Vector2(width, height));
        handler = std::make_unique<XSheetScrollHandler>(canvas.get(), nullptr, true, true);
        canvas->set_scroll_handler(handler.get());
        display = new DisplayXSheet(sheet.get());
        canvas->add_graphic(display);
        canvas->set_display_xsheet(display);
        // By now the display is on a canvas that has its size and its scroll handler, which the
        // fit to the canvas works from. Column positions come before the bounds, which the tests
        // read as the width of the sheet.
        display->install_contents();
        display->fit_to_canvas();
        display->recalc_column_positions_and_width();
        display->set_bounds();
    }

    // The canvas is cut off from the display and the handler before it goes. Passing false leaves
    // the display to be deleted here by hand. The sheet is declared first among the members and so
    // is destroyed last, after the display that shows it.
    ~ScrollSheet() {
        canvas->set_display_xsheet(nullptr);
        canvas->remove_all_graphics(false);
        delete display;
        canvas->set_scroll_handler(static_cast<XSheetScrollHandler*>(nullptr));
        canvas.reset();
    }

    double row_height() const { return display->inq_row_height(); }
    // Top of the first shown frame row: the live area ends there.
    double live_top() const {
        return display->inq_bounds_for_row(display->inq_first_shown_row()).inq_top();
    }
    double first_column_x() const { return display->inq_first_column()->inq_top_point().x; }
    bool autoscroll_at(const Vector2& p) {
        KRVMouseEvent event(KRVMouseEvent::MouseDragged, p);
        event.set_screen_location(canvas->canvas2screen(p));
        return canvas->do_autoscroll(&event);
    }

    std::unique_ptr<XSheet> sheet;
    std::unique_ptr<XSheetCanvas> canvas;
    std::unique_ptr<XSheetScrollHandler> handler;
    DisplayXSheet* display = nullptr;
};

}  // namespace

TEST(XSheetScrolling, AutoscrollMovesWholeRowsRoundedTowardZero) {
    struct Case {
        double rows_outside;  // positive: above the live area; negative: below
        int moved;            // change of the first shown row
    };
    // The expected moves fit adding half a row to the distance, cutting the sum toward zero and
    // reversing the sign. Above the live area 0.6 gives 1.1, so one row back, while 0.4 gives 0.9
    // and no move. Below it -1.6 gives -1.1 and -2.4 gives -1.9, both one row on, and -0.7 gives
    // -0.2 and no move.
    const Case cases[] = {{0.6, -1}, {0.4, 0}, {-0.7, 0}, {-1.6, 1}, {-2.4, 1}, {2.6, -3}};
    for (const Case& c : cases) {
        ScrollSheet s(200, 3, 800, 17 * 30);
        s.display->vertical_scroll_to_line(50);
        const KRVRectangle area = s.canvas->inq_area();
        const double x = area.inq_left() + 100;
        // Canvas y grows upward, so a positive distance is added to the top of the live area and a
        // negative one to the bottom of the visible area.
        const double y = c.rows_outside > 0 ? s.live_top() + c.rows_outside * s.row_height()
                                            : area.inq_bottom() + c.rows_outside * s.row_height();
        EXPECT_EQ(s.autoscroll_at(Vector2(x, y)), c.moved != 0) << c.rows_outside;
        EXPECT_EQ(s.display->inq_first_shown_row(), 50 + c.moved) << c.rows_outside;
        EXPECT_EQ(s.canvas->inq_zoom_xy().y, 0.0) << "the canvas never moves vertically";
    }
}

TEST(XSheetScrolling, APointerOverTheHeaderRowsScrollsUp) {
    ScrollSheet s(200, 3, 800, 17 * 30);
    s.display->vertical_scroll_to_line(50);
    // Inside the visible area, but above the first shown frame.
    const double y = s.live_top() + 0.7 * s.row_height();
    // The pointer has to be within the visible area still, so that the move can come only from the
    // live top. 0.7 rows plus the half row is 1.2, one row back from 50 to 49.
    ASSERT_LT(y, s.canvas->inq_area().inq_top());
    EXPECT_TRUE(s.autoscroll_at(Vector2(100, y)));
    EXPECT_EQ(s.display->inq_first_shown_row(), 49);
    EXPECT_FALSE(s.autoscroll_at(Vector2(100, s.live_top() - 2))) << "inside the live area";
}

TEST(XSheetScrolling, AutoscrollStopsTenFramesBeforeTheEnd) {
    ScrollSheet s(100, 3, 800, 17 * 30);
    s.display->vertical_scroll_to_line(85);
    // From row 85 a pointer 12 rows below asks for 11 rows, which would be 96, but the limit for
    // 100 frames is 100 - 10 = 90. The same y serves for the second call because the canvas itself
    // does not move vertically.
    const double below = s.canvas->inq_area().inq_bottom() - 12 * s.row_height();
    EXPECT_TRUE(s.autoscroll_at(Vector2(100, below)));
    EXPECT_EQ(s.display->inq_first_shown_row(), 90);
    EXPECT_FALSE(s.autoscroll_at(Vector2(100, below)));
    EXPECT_EQ(s.display->inq_first_shown_row(), 90);
    // The delta form keeps the same bound and never moves the canvas up.
    Vector2 delta(0.0, -5 * s.row_height());
    s.canvas->about_to_autoscroll(&delta);
    EXPECT_EQ(s.display->inq_first_shown_row(), 90);
    EXPECT_EQ(delta.y, 0.0);
}

TEST(XSheetScrolling, ANarrowSheetStaysAtTheLeftEdge) {
    ScrollSheet s(50, 2, 2000, 400);
    // A pan of 30 is forced first so that there is something to correct. The sheet is narrower
    // than the 2000-unit view, so the origin must return to 0, with the first column one unit in
    // and the bar filling its whole track.
    s.canvas->set_zoom_xy(30, 0);
    s.canvas->pin_first_column();
    s.handler->setup_scrollbars();
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, 0.0);
    EXPECT_EQ(s.first_column_x(), 1.0);
    EXPECT_EQ(s.handler->inq_h_size(), 1.0);

    s.handler->do_horiz_scroll(0.8);
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, 0.0);
    Vector2 delta(40.0, 0.0);
    s.canvas->about_to_autoscroll(&delta);
    EXPECT_EQ(delta.x, 0.0);
}

TEST(XSheetScrolling, PanningGoesByWholeUnitsAndKeepsTheFirstColumnPinned) {
    ScrollSheet s(50, 30, 300, 400);
    const double total = s.display->inq_bounds().inq_width();
    ASSERT_GT(total, 300.0);
    const double second_x =
        static_cast<DisplaySubColumn*>(s.display->inq_sub_column_list().inq_at(1))
            ->inq_top_point()
            .x;

    s.handler->do_horiz_scroll(0.5);
    // The origin is the asked fraction of the hidden width, cut to a whole unit: a hidden width of
    // 701 would give 350.5 and so 350. The bar still reports the 0.5 that was asked for.
    const double expected = std::trunc((total - 300.0) * 0.5);
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, expected);
    EXPECT_EQ(s.first_column_x(), expected + 1.0);
    EXPECT_EQ(static_cast<DisplaySubColumn*>(s.display->inq_sub_column_list().inq_at(1))
                  ->inq_top_point()
                  .x,
              second_x)
        << "only the first column follows the view";
    EXPECT_DOUBLE_EQ(s.handler->inq_h_pos(), 0.5);
    EXPECT_DOUBLE_EQ(s.handler->inq_h_size(), 300.0 / total);

    // A position that lands on the same origin changes nothing, not even
    // the bar.
    s.handler->set_scroll_bars(-1, 0.25, -1, -1);
    // The extra fraction is worth 0.1 unit of pan, which is lost when the origin is cut to a whole
    // unit. The bar was set to 0.25 by hand as a marker: a scroll that went through would have
    // overwritten it.
    s.handler->do_horiz_scroll(0.5 + 0.1 / (total - 300.0));
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, expected);
    EXPECT_DOUBLE_EQ(s.handler->inq_h_pos(), 0.25);
}

TEST(XSheetScrolling, AutoscrollPansToTheRightEndAndNoFurther) {
    ScrollSheet s(50, 30, 300, 400);
    const KRVRectangle area = s.canvas->inq_area();
    const double y = area.inq_bottom() + 50;
    EXPECT_TRUE(s.autoscroll_at(Vector2(area.inq_right() + 25.7, y)));
    // Sideways the distance is simply cut to whole units, 25.7 to 25, without the half step used
    // for rows.
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, 25.0);
    EXPECT_EQ(s.first_column_x(), 26.0);

    for (int i = 0; i < 100; ++i) {
        s.autoscroll_at(Vector2(s.canvas->inq_area().inq_right() + 500, y));
    }
    const double right = s.display->inq_bounds().inq_max().x;
    EXPECT_LE(s.canvas->inq_area().inq_right(), right);
    // Whole-unit origins may stop short of the exact right end, but by less than one unit.
    EXPECT_GT(s.canvas->inq_area().inq_right(), right - 1.0);
    EXPECT_EQ(s.first_column_x(), s.canvas->inq_zoom_xy().x + 1.0);
    EXPECT_FALSE(s.autoscroll_at(Vector2(s.canvas->inq_area().inq_right() + 500, y)));

    // Back to the left edge, never past it.
    for (int i = 0; i < 100; ++i) {
        s.autoscroll_at(Vector2(s.canvas->inq_area().inq_left() - 500, y));
    }
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, s.display->inq_bounds().inq_min().x);
}

TEST(XSheetScrolling, ShowingARectangleWaitsForTheCanvasUpdate) {
    ScrollSheet s(50, 30, 300, 400);
    s.handler->scroll_horiz_to_show(KRVRectangle(Vector2(20, 100), 40, 17));
    EXPECT_FALSE(s.handler->inq_needs_horiz_scroll()) << "already in view";

    auto* far = static_cast<DisplaySubColumn*>(s.display->inq_sub_column_list().inq_at(25));
    s.handler->scroll_horiz_to_show(far->inq_bounds().inq_rectangle());
    ASSERT_TRUE(s.handler->inq_needs_horiz_scroll());
    EXPECT_GT(s.handler->inq_horiz_scroll_target(), 0.0);
    EXPECT_LE(s.handler->inq_horiz_scroll_target(), 1.0);
    // The request is held as a bar position between 0 and 1 while the canvas stays where it is.
    // update() then carries it out and clears it, leaving the bar at just that position.
    EXPECT_EQ(s.canvas->inq_zoom_xy().x, 0.0);
    const double target = s.handler->inq_horiz_scroll_target();

    s.canvas->update();
    EXPECT_FALSE(s.handler->inq_needs_horiz_scroll());
    EXPECT_GT(s.canvas->inq_zoom_xy().x, 0.0);
    EXPECT_EQ(s.first_column_x(), s.canvas->inq_zoom_xy().x + 1.0);
    EXPECT_DOUBLE_EQ(s.handler->inq_h_pos(), target);
}

TEST(XSheetScrolling, TheVerticalBarScrollsByWholeRows) {
    ScrollSheet s(200, 3, 800, 17 * 30);
    s.handler->did_scroll(-1, 0.0);  // bar at the bottom
    const int bottom_row = s.display->inq_first_shown_row();
    EXPECT_GT(bottom_row, 150);
    // The readings run in opposite directions: did_scroll and inq_v_pos take 1.0 as the top, while
    // inq_vert_position gives 1.0 at the bottom.
    EXPECT_DOUBLE_EQ(s.handler->inq_vert_position(), 1.0);
    s.handler->did_scroll(-1, 1.0);
    EXPECT_EQ(s.display->inq_first_shown_row(), 1);
    s.handler->setup_scrollbars();
    EXPECT_DOUBLE_EQ(s.handler->inq_v_pos(), 1.0) << "the top";
    EXPECT_LT(s.handler->inq_v_size(), 1.0);
}
