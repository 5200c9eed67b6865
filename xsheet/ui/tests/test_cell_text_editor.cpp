// The in-place cell text editor: how an edit ends and moves on, the text
// limit and following the sheet as it scrolls. The line edit on a Qt view
// is tested with the window's tools (test_xsheet_window_tools.cpp).

#include <gtest/gtest.h>

#include "xsheet/model/CellData.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

namespace {

// An editor that records where its control goes.
class PlacedEditor : public CellTextEditor_PBC {
  public:
    using CellTextEditor_PBC::CellTextEditor_PBC;
    // The text is ignored; the tests here read the placement and whether the control is up.
    void open_control(const PixelRect& r, const KRVString&) override {
        last = r;
        shown = true;
    }
    void move_control(const PixelRect& r) override { last = r; }
    void close_control() override { shown = false; }

    // The rectangle of the latest open or move. Closing leaves it as it was, so read it together
    // with shown.
    PixelRect last;
    bool shown = false;
};

}  // namespace

TEST(CellTextEditor, TextsAreCutTo254CharactersNeverInsideOne) {
    // One character in two bytes of UTF-8, which makes a limit in bytes and a limit in characters
    // give different results.
    const std::string e_acute = "\xC3\xA9";
    std::string many_accents;
    for (int i = 0; i < 300; ++i) {
        many_accents += e_acute;
    }
    // The limit counts characters: 300 accents take 600 bytes and are cut to 254 of them, 508
    // bytes. In the last case 253 letters and one accent make 254 characters in 255 bytes, so the
    // accent stays whole and the b goes.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {std::string(254, 'a'), std::string(254, 'a')},
        {std::string(300, 'a'), std::string(254, 'a')},
        {many_accents, many_accents.substr(0, 254 * 2)},
        {std::string(253, 'a') + e_acute + "b", std::string(253, 'a') + e_acute},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellTextEditor_PBC::cut_text(KRVString(c.in)).str(), c.out) << c.in.size();
    }
}

TEST(CellTextEditor, DoubleClickTypeAndEnterMakeTwoStepsThatUndoToTheEmptyFrame) {
    ToolSheet s;
    // One double-click on an empty frame both makes the key, as an undo step of its own, and opens
    // the editor on the new cell.
    s.double_click(s.at(1, 0, 5));
    KeyCell* key = notes_key(s, 5);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(s.undo_label(), KRVString("create key"));
    EXPECT_TRUE(s.editor->is_editing());
    EXPECT_EQ(s.editor->inq_cell(), key->inq_display_cell());

    s.editor->set_text("abc");
    // Enter applies the text to the key at once, which records the second step, although the
    // editor stays open.
    s.editor->finish(CellTextEditor_PBC::end_enter);
    EXPECT_EQ(text_of(key), KRVString("abc"));
    EXPECT_EQ(s.undo_label(), KRVString("edit cell text"));
    // Enter stays on the cell.
    EXPECT_TRUE(s.editor->is_editing());
    EXPECT_EQ(s.editor->inq_cell(), key->inq_display_cell());

    // What undo does first: the edit ends, applied, and nothing stays bound.
    s.editor->finish(0);
    EXPECT_EQ(s.editor->inq_cell(), nullptr);
    EXPECT_FALSE(s.editor->is_editing());
    ASSERT_TRUE(s.mngr.undo());
    // The first undo takes back the text alone: the key still stands at frame 5, now empty. It is
    // looked up again by frame here, and after the second undo neither a key nor a display cell is
    // left there.
    EXPECT_EQ(text_of(notes_key(s, 5)), KRVString(""));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(notes_key(s, 5), nullptr);
    EXPECT_EQ(s.track_display(1)->inq_cell_at(5), nullptr);
}

TEST(CellTextEditor, EndCodesMoveTheEditOrEndIt) {
    struct Case {
        int code;
        int frame;  // the frame then edited, 0 when the edit ended
    } cases[] = {
        {CellTextEditor_PBC::end_enter, 9},
        {CellTextEditor_PBC::end_tab, 12},
        {CellTextEditor_PBC::end_back_tab, 5},
        {0, 0},
        {42, 9},  // any other code but 0 stays on the cell
    };
    // A fresh sheet for each case, with the edit starting on the middle one of the keys at 5, 9
    // and 12. Tab and back tab go to the neighbouring key, not the neighbouring frame, so 9 leads
    // to 12 or to 5.
    for (const Case& c : cases) {
        ToolSheet s;
        make_note(s, 5, "five");
        KeyCell* nine = make_note(s, 9, "nine");
        make_note(s, 12, "twelve");
        BaseDisplayCell* cell = nine->inq_display_cell();
        ASSERT_TRUE(cell->start_text_edit(nullptr));
        s.editor->set_text("new");
        s.editor->finish(c.code);
        EXPECT_EQ(text_of(nine), KRVString("new")) << c.code;
        // The cell at 9 may still report an open edit just in the cases that stay on frame 9.
        EXPECT_FALSE(cell->inq_is_editing_text() && c.frame != 9) << c.code;
        if (c.frame == 0) {
            EXPECT_EQ(s.editor->inq_cell(), nullptr) << c.code;
            EXPECT_FALSE(s.editor->is_editing()) << c.code;
        } else {
            KeyCell* now = notes_key(s, c.frame);
            EXPECT_EQ(s.editor->inq_cell(), now->inq_display_cell()) << c.code;
            EXPECT_TRUE(s.editor->is_editing()) << c.code;
            // The editor takes up the text of the cell it lands on: "twelve" after a tab, but
            // "new" after Enter, since the typed text was applied before the cell was opened
            // again.
            EXPECT_EQ(s.editor->inq_text(), text_of(now)) << c.code;
            EXPECT_TRUE(now->inq_display_cell()->is_selected()) << c.code;
        }
    }
}

TEST(CellTextEditor, TheLastKeyTabsToTheFirstAndTheFirstBackToTheLast) {
    ToolSheet s;
    KeyCell* first = make_note(s, 3, "a");
    KeyCell* last = make_note(s, 30, "b");
    ASSERT_TRUE(last->inq_display_cell()->start_text_edit(nullptr));
    // With keys at 3 and 30 alone, a tab from 30 has no later key and wraps to 3; the back tab
    // from 3 wraps the other way.
    s.editor->finish(CellTextEditor_PBC::end_tab);
    EXPECT_EQ(s.editor->inq_cell(), first->inq_display_cell());
    s.editor->finish(CellTextEditor_PBC::end_back_tab);
    EXPECT_EQ(s.editor->inq_cell(), last->inq_display_cell());
}

TEST(CellTextEditor, ALongTextKeeps254Characters) {
    ToolSheet s;
    KeyCell* key = make_note(s, 7, "");
    ASSERT_TRUE(key->inq_display_cell()->start_text_edit(nullptr));
    s.editor->set_text(std::string(300, 'x'));
    // The editor is given all 300 characters; what reaches the key when the edit ends is the first
    // 254.
    s.editor->finish(0);
    EXPECT_EQ(text_of(key).str(), std::string(254, 'x'));
}

TEST(CellTextEditor, TakingTheTextKeepsTheCellBoundButClosed) {
    ToolSheet s;
    PlacedEditor editor(s.canvas.get());
    // The recording editor stands in for the sheet's own one until the end of the test.
    s.display->set_cell_editor(&editor);
    KeyCell* key = make_note(s, 6, "six");
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_TRUE(cell->start_text_edit(nullptr));
    editor.set_text("typed");
    // Taking the text applies it to the key and closes the control, but keeps the cell, unlike
    // finish(0), which also lets the cell go.
    EXPECT_EQ(editor.take_text(), KRVString("typed"));
    EXPECT_EQ(text_of(key), KRVString("typed"));
    EXPECT_FALSE(editor.shown);
    EXPECT_FALSE(editor.is_editing());
    EXPECT_EQ(editor.inq_cell(), cell);
    EXPECT_FALSE(cell->inq_is_editing_text());
    // Closed: commands go elsewhere, a relayout does not reopen it, a
    // second take changes nothing.
    EXPECT_FALSE(editor.edit_command(XSheetCellEditor::EditCommand::paste));
    cell->set_bounds();
    EXPECT_FALSE(editor.is_editing());
    editor.set_text("later");
    EXPECT_EQ(editor.take_text(), KRVString("later"));
    EXPECT_EQ(text_of(key), KRVString("typed"));
    // The editor is closed already; this releases the cell that take_text left bound.
    editor.finish(0);
    EXPECT_EQ(editor.inq_cell(), nullptr);
    // The local editor is destroyed before the sheet, so the display gets its former editor back
    // first and is not left with a pointer to a dead one.
    s.display->set_cell_editor(s.editor.get());
}

TEST(CellTextEditor, OpeningAnotherCellFirstAppliesTheOpenEdit) {
    ToolSheet s;
    KeyCell* a = make_note(s, 5, "a");
    KeyCell* b = make_note(s, 9, "b");
    ASSERT_TRUE(a->inq_display_cell()->start_text_edit(nullptr));
    s.editor->set_text("typed for a");
    ASSERT_TRUE(b->inq_display_cell()->start_text_edit(nullptr));
    // The order matters: the text typed for a is applied to a before the editor loads b, so
    // neither key receives the other's text.
    EXPECT_EQ(text_of(a), KRVString("typed for a"));
    EXPECT_FALSE(a->inq_display_cell()->inq_is_editing_text());
    EXPECT_EQ(s.editor->inq_cell(), b->inq_display_cell());
    EXPECT_EQ(s.editor->inq_text(), KRVString("b"));
    EXPECT_TRUE(s.editor->is_editing());
}

TEST(CellTextEditor, AnOpenEditorFollowsItsCellAsTheSheetScrolls) {
    ToolSheet s(200);
    PlacedEditor editor(s.canvas.get());
    s.display->set_cell_editor(&editor);
    KeyCell* key = make_note(s, 6, "six");
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_TRUE(cell->start_text_edit(nullptr));
    // Sheet y grows upwards and pixel y downwards from the canvas top, so a pixel top is this
    // height less the rectangle's upper edge.
    const double height = s.canvas->inq_s_area().inq_height();
    KRVRectangle r = cell->inq_text_edit_rectangle();
    // Opened over the cell widened by one unit left, below and above.
    EXPECT_EQ(editor.last.left, static_cast<int>(r.inq_left() - 1.0));
    EXPECT_EQ(editor.last.top, static_cast<int>(height - (r.inq_top() + 1.0)));
    EXPECT_EQ(editor.last.height, static_cast<int>(r.inq_height() + 2.0));

    // Three steps in this order: choose the first shown row, lay the cells out again, then let the
    // editor read its cell's new place. Without the layout it would follow the old bounds.
    s.display->set_first_shown_row(20);
    s.display->set_bounds();
    editor.follow_scroll();
    EXPECT_TRUE(editor.is_editing());
    // A negative lower edge means the control lies wholly above the canvas. It stays open there,
    // ready to come back when row 1 is shown again.
    EXPECT_LT(editor.last.top + editor.last.height, 0) << "moved off the canvas";

    s.display->set_first_shown_row(1);
    s.display->set_bounds();
    editor.follow_scroll();
    r = cell->inq_text_edit_rectangle();
    // Following the scroll uses the cell's rectangle as it is, without the one unit of margin
    // added when the editor opened.
    EXPECT_EQ(editor.last.left, static_cast<int>(r.inq_left()));
    EXPECT_EQ(editor.last.top, static_cast<int>(height - r.inq_top()));
    EXPECT_EQ(editor.last.width, static_cast<int>(r.inq_right()) - static_cast<int>(r.inq_left()));
    editor.finish(0);
    s.display->set_cell_editor(s.editor.get());
}

TEST(CellTextEditor, PixelRectanglesFollowTheHorizontalOriginAndTruncate) {
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(400.0, 300.0));
    canvas.set_zoom_xy(30.0, 0.0);
    CellTextEditor_PBC editor(&canvas);
    // The origin of 30 is taken off x: 40.7 gives 10 and 100.2 gives 70. With a height of 300, y
    // 200.9 gives 99 and 183.2 gives 116. Each edge is truncated before the subtraction, so the
    // width is 60, where truncating the width of 59.5 itself would give 59.
    auto px = editor.inq_pixel_rect(KRVRectangle(Vector2(40.7, 183.2), Vector2(100.2, 200.9)));
    EXPECT_EQ(px.left, 10);
    EXPECT_EQ(px.top, 99);
    EXPECT_EQ(px.width, 70 - 10);
    EXPECT_EQ(px.height, 116 - 99);
    CellTextEditor_PBC nowhere(nullptr);
    // With no canvas there is nothing to measure against, and the rectangle comes back with no
    // width.
    EXPECT_EQ(nowhere.inq_pixel_rect(KRVRectangle(Vector2(0, 0), Vector2(10, 10))).width, 0);
}
