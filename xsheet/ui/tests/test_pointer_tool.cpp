// The exposure sheet's pointer tool, driven through the canvas: selection
// by clicks and bands, the current frame, hold keys, and the three drags.

#include <gtest/gtest.h>

#include <vector>

#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

namespace {

constexpr int shift = KRVEvent::ShiftMask;
constexpr int meta = KRVEvent::MetaMask;
constexpr int control = KRVEvent::ControlMask;
constexpr int alt = KRVEvent::AltMask;

// A key without a display cell counts as not selected, which keeps the helper usable when no cell
// is shown for the key.
bool selected(KeyCell* key) {
    BaseDisplayCell* d = key->inq_display_cell();
    return d && d->is_selected();
}

// Walks the model's linked list of keys, so the frames come out in the list's order. The expected
// vectors after a move therefore check the order of the keys as well as their frames.
std::vector<int> frames_of_pointer_tool(SubColumn* sub) {
    std::vector<int> frames;
    for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k; k = k->inq_next()) {
        frames.push_back(k->inq_number());
    }
    return frames;
}

// The tracks of column 2 by their model order.
std::vector<SubColumn*> order_of(const ToolSheet& s) {
    std::vector<SubColumn*> order;
    for (KRVObject* o : *s.column(2)->inq_sub_column_list()) {
        order.push_back(static_cast<SubColumn*>(o));
    }
    return order;
}

// The middle of the bottom edge of row's rectangle, where a hold line
// ending on that row has its handle.
Vector2 hold_handle(const ToolSheet& s, int row) {
    KRVRectangle r = s.track_display(2, 0)->inq_bounds_for_row(row);
    // The point lies 1 unit below the row's bottom edge, within reach of the handle and not in the
    // middle of the cell.
    return Vector2((r.inq_left() + r.inq_right()) / 2.0, r.inq_bottom() + 1.0);
}

// Looks at red and green only and stops at the first match; other items of the painting do not
// matter.
bool has_dimmed_stroke(const RecordingPainter& painter) {
    for (const auto& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Stroke && item.colour.inq_red() == 0.5 &&
            item.colour.inq_green() == 0.5) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(XSheetPointerTool, ClicksSelectWithTheirModifiers) {
    ToolSheet s;
    KeyCell* k5 = s.key(2, 0, 5);
    KeyCell* k8 = s.key(2, 0, 8);
    KeyCell* k12 = s.key(2, 0, 12);
    KeyCell* other = s.key(2, 1, 8);

    s.click(s.at(2, 0, 5));
    EXPECT_TRUE(selected(k5));
    EXPECT_TRUE(s.canvas->inq_is_in_selection(k5->inq_display_cell()));
    // Shift toggles: on a key already selected it takes the selection away, both from the cell and
    // from the canvas. On an unselected one, further down, it adds.
    s.click(s.at(2, 0, 5), shift);
    EXPECT_FALSE(selected(k5));
    EXPECT_FALSE(s.canvas->inq_is_in_selection(k5->inq_display_cell()));

    s.click(s.at(2, 0, 5));
    s.click(s.at(2, 1, 8));
    EXPECT_FALSE(selected(k5)) << "a plain click selects only what it hits";
    EXPECT_TRUE(selected(other));
    s.click(s.at(2, 0, 12), shift);
    EXPECT_TRUE(selected(other)) << "shift adds";
    EXPECT_TRUE(selected(k12));

    // Control: the cell and the rest of its track. (A click on an empty
    // track clears the selection.)
    s.click(s.at(2, 2, 3));
    // The rest of the track means from the clicked cell downwards: 8 and 12 are taken, while 5,
    // above the click, is not.
    s.click(s.at(2, 0, 8), control);
    EXPECT_TRUE(selected(k8));
    EXPECT_TRUE(selected(k12));
    EXPECT_FALSE(selected(k5));
    // Alt: the rows between the anchor and the cell.
    s.click(s.at(2, 2, 3));
    s.click(s.at(2, 0, 12));
    // The plain click on 12 sets the anchor and the alt click lies above it, so this also checks a
    // range given from bottom to top. Key 8 is selected though it was never clicked.
    s.click(s.at(2, 0, 5), alt);
    EXPECT_TRUE(selected(k5));
    EXPECT_TRUE(selected(k8));
    EXPECT_TRUE(selected(k12));
}

TEST(XSheetPointerTool, APressOnAnEmptyFrameTakesTheKeyAboveIt) {
    ToolSheet s;
    KeyCell* k5 = s.key(2, 0, 5);
    // Frame 9 is empty and the nearest key above it is on 5, so that key is taken. A press without
    // modifiers also begins a band.
    s.down(s.at(2, 0, 9));
    EXPECT_TRUE(selected(k5));
    EXPECT_TRUE(s.tool()->inq_is_banding());
    s.up(s.at(2, 0, 9));
    // Above every key: nothing is pressed, a band starts and the
    // selection goes.
    s.down(s.at(2, 0, 3));
    EXPECT_FALSE(selected(k5));
    EXPECT_TRUE(s.tool()->inq_is_banding());
    s.up(s.at(2, 0, 3));
}

TEST(XSheetPointerTool, MetaTurnsASelectingPressIntoADrag) {
    ToolSheet s;
    KeyCell* k5 = s.key(2, 0, 5);
    // The same press without meta would begin a band, as the test above shows. With meta the key
    // is selected and the move starts at once, so no earlier click is needed.
    s.down(s.at(2, 0, 5), meta);
    EXPECT_TRUE(selected(k5));
    EXPECT_TRUE(s.tool()->inq_is_moving());
    EXPECT_FALSE(s.tool()->inq_is_banding());
    EXPECT_EQ(s.tool()->inq_cursor(),
              KRVCreateCursor::inq_cursor(XSheetPointerTool::cursor_move_cells));
    s.up(s.at(2, 0, 5), meta);
    EXPECT_EQ(s.tool()->inq_cursor(), KRVCreateCursor::inq_cursor(XSheetPointerTool::cursor_rest));
}

TEST(XSheetPointerTool, AClickMakesItsFrameCurrentAReleaseElsewhereDoesNot) {
    ToolSheet s;
    s.click(s.at(2, 1, 7));
    EXPECT_EQ(s.display->inq_current_row(), 7);
    EXPECT_EQ(s.display->inq_current_sub_col(), s.track_display(2, 1));
    // Pressed on 9 and released on 11: the current row stays at 7 and takes neither of them.
    s.down(s.at(2, 1, 9));
    s.up(s.at(2, 1, 11));
    EXPECT_EQ(s.display->inq_current_row(), 7);
    // Header rows are not frames.
    s.click(s.header_of(2, 1));
    EXPECT_EQ(s.display->inq_current_row(), 7);
}

TEST(XSheetPointerTool, APressOnTheFramePicksUnselectsOnlyThem) {
    ToolSheet s;
    // The picks are the keys of column 0. Selecting one of them together with an ordinary key lets
    // the two halves of the test show which of the two loses its selection.
    KeyCell* pick = s.key(0, 0, 10);
    KeyCell* k5 = s.key(2, 0, 5);
    s.click(s.at(0, 0, 10));
    s.click(s.at(2, 0, 5), shift);
    ASSERT_TRUE(selected(pick));
    ASSERT_TRUE(selected(k5));
    // Anywhere else: everything but the picks is unselected.
    s.click(s.at(2, 2, 20));
    EXPECT_TRUE(selected(pick));
    EXPECT_FALSE(selected(k5));
    // On a frame of the picks' own track: only the picks go.
    s.click(s.at(2, 0, 5), shift);
    s.click(s.at(0, 0, 3));
    EXPECT_FALSE(selected(pick));
    EXPECT_TRUE(selected(k5));
}

// With key_b the hold ends on the frame before the click: frame 15 gives 15 - 10 - 1 = 4. Frame 11
// gives 0, and a click on the key itself would give -1, which is raised to 0.
TEST(XSheetPointerTool, HoldKeysSetTheHoldOfTheKeyAbove) {
    struct Case {
        int key;
        int frame;
        int length;
    } cases[] = {
        {XSheetPointerTool::key_b, 10, 0},
        {XSheetPointerTool::key_b, 11, 0},
        {XSheetPointerTool::key_b, 15, 4},
        {XSheetPointerTool::key_h, 15, 30},  // automatic: to the end of the scene
    };
    for (const Case& c : cases) {
        ToolSheet s;
        KeyCell* key = s.key(2, 0, 10);
        // Starts from a length that none of the cases ends with, so each click changes something
        // and a step is recorded.
        key->set_target_interp_len(7);
        // The key must be down during the whole click and is released only afterwards.
        s.key_down(c.key);
        s.click(s.at(2, 0, c.frame));
        s.key_up(c.key);
        EXPECT_EQ(key->inq_interp_len(), c.length) << c.frame;
        EXPECT_EQ(s.undo_label(), KRVString("change hold length")) << c.frame;
        EXPECT_FALSE(selected(key)) << "the press only sets the hold";
    }
}

TEST(XSheetPointerTool, HoldKeysNeedAKeyAboveAndNoModifier) {
    ToolSheet s;
    KeyCell* key = s.key(2, 0, 10);
    // No key at or above frame 5: nothing.
    s.key_down(XSheetPointerTool::key_b);
    s.click(s.at(2, 0, 5));
    EXPECT_EQ(s.undo_label(), KRVString(""));
    s.key_up(XSheetPointerTool::key_b, shift);
    EXPECT_FALSE(s.tool()->inq_b_held()) << "a release clears whatever else is held";
    // With a modifier the key is not a hold key.
    s.key_down(XSheetPointerTool::key_h, shift);
    EXPECT_FALSE(s.tool()->inq_h_held());
    // Since h with shift is not taken as a hold key, the click does what it does without one: it
    // selects the key above, on 10, and changes no length.
    s.click(s.at(2, 0, 14));
    EXPECT_TRUE(selected(key));
    EXPECT_EQ(s.undo_label(), KRVString(""));
}

TEST(XSheetPointerTool, AHoldLineDragStopsBeforeTheNextKey) {
    // In a drag the hold ends on the row under the pointer: row 16 gives 16 - 10 = 6. The key on
    // 20 limits it to 20 - 10 - 1 = 9, and a row above the key gives 0.
    struct Case {
        int to_row;
        int length;
    } cases[] = {{16, 6}, {30, 9}, {4, 0}};
    for (const Case& c : cases) {
        ToolSheet s;
        KeyCell* key = s.key(2, 0, 10);
        s.key(2, 0, 20);
        key->set_target_interp_len(3);
        // The length was changed directly on the key, so the bounds are worked out again before
        // the handle is looked for on row 13, which is 10 + 3.
        s.display->set_bounds();
        ASSERT_EQ(key->inq_interp_len(), 3);
        s.drag(hold_handle(s, 13), s.at(2, 0, c.to_row));
        EXPECT_EQ(key->inq_interp_len(), c.length) << c.to_row;
        EXPECT_EQ(s.undo_label(), KRVString("change hold length")) << c.to_row;
        s.mngr.undo();
        // The target length is checked here, as it is the value that was set; the length in effect
        // can also be limited by the next key.
        EXPECT_EQ(key->inq_target_interp_len(), 3) << c.to_row;
    }
}

TEST(XSheetPointerTool, AHoldLineDragBackToItsStartRecordsNothing) {
    ToolSheet s;
    KeyCell* key = s.key(2, 0, 10);
    s.key(2, 0, 20);
    key->set_target_interp_len(3);
    s.display->set_bounds();
    s.down(hold_handle(s, 13));
    EXPECT_EQ(s.tool()->inq_cursor(),
              KRVCreateCursor::inq_cursor(XSheetPointerTool::cursor_move_hold));
    // The drag first goes to a length of 7 and then back to 3. What counts is the length at the
    // release: it equals the one at the press, so no step is recorded.
    s.drag_to(s.at(2, 0, 17));
    s.drag_to(s.at(2, 0, 13));
    s.up(s.at(2, 0, 13));
    EXPECT_EQ(s.undo_label(), KRVString(""));
    EXPECT_EQ(key->inq_interp_len(), 3);
}

TEST(XSheetPointerTool, DragStateChangesAsThePointerMovesNotWhenPainted) {
    ToolSheet s;
    KeyCell* key = s.key(2, 0, 10);
    s.key(2, 0, 20);
    key->set_target_interp_len(3);
    s.display->set_bounds();
    s.down(hold_handle(s, 13));
    s.drag_to(s.at(2, 0, 16));
    // Row 16 less the key's row 10 is 6, already known although nothing has been painted since the
    // pointer moved.
    EXPECT_EQ(s.tool()->inq_hold_length(), 6) << "known before any painting";
    // Painting twice must give the same number of items and leave the length alone. If painting
    // advanced the drag, the second pass would differ.
    RecordingPainter first;
    s.canvas->display(first, s.canvas->inq_area());
    RecordingPainter second;
    s.canvas->display(second, s.canvas->inq_area());
    EXPECT_EQ(first.inq_items().size(), second.inq_items().size());
    EXPECT_EQ(s.tool()->inq_hold_length(), 6);
    s.up(s.at(2, 0, 16));
    EXPECT_EQ(key->inq_interp_len(), 6);
    // The old hold line is drawn dimmed (grey 0.5) only while dragging.
    EXPECT_TRUE(has_dimmed_stroke(first));
    RecordingPainter after;
    s.canvas->display(after, s.canvas->inq_area());
    EXPECT_FALSE(has_dimmed_stroke(after));
}

TEST(XSheetPointerTool, ACellDragMovesByTheLargestOffsetPermitted) {
    struct Case {
        int to_row;
        std::vector<int> frames;
        bool recorded;
    } cases[] = {
        {12, {11, 12}, true},  // 12 is taken: one row down
        {20, {12, 20}, true},
        {8, {8, 12}, true},
        {10, {10, 12}, false},
    };
    for (const Case& c : cases) {
        ToolSheet s;
        s.key(2, 0, 10);
        s.key(2, 0, 12);
        // The click selects the key, so the press that follows lands on a selected cell and starts
        // a move without meta.
        s.click(s.at(2, 0, 10));
        s.down(s.at(2, 0, 10));
        EXPECT_TRUE(s.tool()->inq_is_moving());
        s.drag_to(s.at(2, 0, c.to_row));
        s.up(s.at(2, 0, c.to_row));
        // The list is in frame order, so the key moved from 10 to 20 appears after the one on 12.
        EXPECT_EQ(frames_of_pointer_tool(s.track(2, 0)), c.frames) << c.to_row;
        EXPECT_EQ(s.undo_label(), KRVString(c.recorded ? "move cells" : "")) << c.to_row;
        if (c.recorded) {
            s.mngr.undo();
            EXPECT_EQ(frames_of_pointer_tool(s.track(2, 0)), (std::vector<int>{10, 12}))
                << c.to_row;
        }
    }
}

TEST(XSheetPointerTool, AHeaderDragOutAndBackIsOneStepThatUndoes) {
    ToolSheet s;
    const std::vector<SubColumn*> before = order_of(s);
    const Vector2 home = s.header_of(2, 0);
    // Left of the column's first track: back to the front.
    const Vector2 front(s.track_display(2, 0)->inq_bounds().inq_min().x - 1.0, home.y);
    DisplayColumn* column = s.column_display(2);
    // Remembers the display that stands first, to tell whether the shown order changes during the
    // drag and returns.
    DisplaySubColumn* first_shown =
        static_cast<DisplaySubColumn*>(column->inq_sub_column_list().inq_at(0));
    s.click(home);
    // The header was selected by the click before, so this press starts moving the columns, as the
    // cursor shows.
    s.down(home);
    EXPECT_EQ(s.tool()->inq_cursor(),
              KRVCreateCursor::inq_cursor(XSheetPointerTool::cursor_move_columns));
    s.drag_to(s.header_of(2, 2));
    EXPECT_NE(column->inq_sub_column_list().inq_at(0), first_shown)
        << "reordered as the pointer moves";
    s.drag_to(front);
    EXPECT_EQ(column->inq_sub_column_list().inq_at(0), first_shown);
    s.up(front);
    // Unlike a hold line brought back to its start, a header drag that ends in the old order is
    // still recorded. Undoing it must leave that order as it is and use up exactly one step.
    EXPECT_EQ(s.undo_label(), KRVString("move columns"));
    EXPECT_EQ(order_of(s), before);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(order_of(s), before);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));

    // Out only: undo puts the order back, redo the new one.
    s.click(home);
    s.drag(home, s.header_of(2, 2));
    // The first half could not tell a working undo from one that does nothing, as both orders were
    // equal. Here they differ, so undo and redo each have something to show.
    const std::vector<SubColumn*> after = order_of(s);
    EXPECT_NE(after, before);
    EXPECT_EQ(s.undo_label(), KRVString("move columns"));
    s.mngr.undo();
    EXPECT_EQ(order_of(s), before);
    s.mngr.redo();
    EXPECT_EQ(order_of(s), after);
}

TEST(XSheetPointerTool, ABandSelectsWholeCellsAndShiftToggles) {
    ToolSheet s;
    KeyCell* a = s.key(2, 0, 6);
    KeyCell* b = s.key(2, 1, 8);
    KeyCell* outside = s.key(2, 2, 9);
    // From inside a cell's row to inside another's: both rows are covered.
    s.drag(s.at(2, 0, 4), s.at(2, 1, 9));
    EXPECT_TRUE(selected(a));
    EXPECT_TRUE(selected(b));
    EXPECT_FALSE(selected(outside));
    EXPECT_TRUE(s.tool()->inq_band_box().is_empty()) << "gone at the release";
    // Shift toggles what the band covers.
    s.drag(s.at(2, 1, 7), s.at(2, 2, 10), shift);
    EXPECT_TRUE(selected(a));
    EXPECT_FALSE(selected(b));
    EXPECT_TRUE(selected(outside));
}

TEST(XSheetPointerTool, ABandFromACellWithdrawsTheCellsOwnSelection) {
    ToolSheet s;
    KeyCell* a = s.key(2, 0, 6);
    s.down(s.at(2, 0, 6));
    ASSERT_TRUE(selected(a));
    // The band runs from row 6 up to row 3 of the next track. It still covers the key it started
    // on, so the selection that is withdrawn now returns at the release.
    s.drag_to(s.at(2, 1, 3));
    EXPECT_FALSE(selected(a)) << "shown unselected while the band moves";
    EXPECT_FALSE(s.tool()->inq_band_box().is_empty());
    // The band is drawn in grey over the sheet while dragging.
    RecordingPainter painter;
    s.canvas->display(painter, s.canvas->inq_area());
    bool grey = false;
    // The band is recognised by a filled rectangle with red and blue at 0.6; one such item in the
    // whole painting is enough.
    for (const auto& item : painter.inq_items()) {
        grey = grey || (item.kind == RecordingPainter::RectFill && item.colour.inq_red() == 0.6 &&
                        item.colour.inq_blue() == 0.6);
    }
    EXPECT_TRUE(grey);
    s.up(s.at(2, 1, 3));
    EXPECT_TRUE(selected(a)) << "the band covers it";
}

TEST(XSheetPointerTool, DoubleClicksMakeAKeyOrEditTheCell) {
    ToolSheet s;
    // One double-click on an empty frame of the notes track does both things: it makes the key and
    // opens the editor on it.
    s.double_click(s.at(1, 0, 5));
    KeyCell* made = notes_key(s, 5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(s.undo_label(), KRVString("create key"));
    EXPECT_TRUE(s.editor->is_editing());
    // Ends the editing before the next double-click, so that the editor found open below was
    // opened by that one.
    s.editor->finish(0);

    KeyCell* note = make_note(s, 9, "nine");
    s.double_click(s.at(1, 0, 9));
    EXPECT_EQ(s.editor->inq_cell(), note->inq_display_cell());
    EXPECT_TRUE(s.editor->is_editing());
    EXPECT_EQ(s.editor->inq_text(), KRVString("nine"));
    EXPECT_EQ(s.undo_label(), KRVString("create key")) << "no key made on a key";
    s.editor->finish(0);
}

TEST(XSheetPointerTool, WithoutASheetOnTheCanvasNothingHappens) {
    GraphicCanvas_PBC canvas;
    PointerToolkit toolkit;
    toolkit.set_canvas(&canvas);
    toolkit.activate_tool(XSheetPointerTool::kId);
    KRVMouseEvent down(KRVMouseEvent::MouseDown, Vector2(5, 5), 0, 1, 0, &canvas);
    // The events go through the canvas as usual, although no sheet was put on it, so the tool has
    // to cope with finding none.
    canvas.mouse_down(&down);
    KRVMouseEvent up(KRVMouseEvent::MouseUp, Vector2(5, 5), 0, 1, 0, &canvas);
    canvas.mouse_up(&up);
    EXPECT_EQ(XSheetPointerTool::display_xsheet_of(&canvas), nullptr);
    // Takes the toolkit off the local canvas before both go out of scope.
    toolkit.set_canvas(nullptr);
}
