// Drawing the sheet with a recording painter, and the cells' use of the
// in-place text editor.

#include <gtest/gtest.h>

#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/CellData.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// An editor that records what the cells ask of it; finishing hands the
// typed text back as the editor on screen does.
class RecordingEditor : public XSheetCellEditor {
  public:
    void set_cell(BaseDisplayCell* cell) override { bound = cell; }
    BaseDisplayCell* inq_cell() const override { return bound; }
    void set_text(const KRVString& t) override { text = t; }
    void start_edit(const KRVRectangle& r) override {
        open = true;
        rect = r;
    }
    void place(const KRVRectangle& r) override { rect = r; }
    // Hands typed to the bound cell, or text when typed is null, so an edit in which nothing was
    // typed gives back what the editor held. The argument is ignored.
    void finish(int) override {
        // The binding is copied and cleared before the cell is called, so anything the cell asks
        // of the editor during that call finds it closed and unbound. A second finish then hands
        // over nothing.
        BaseDisplayCell* cell = bound;
        bound = nullptr;
        open = false;
        if (cell) {
            cell->have_finished_text_edit(typed.is_null() ? text : typed);
        }
    }
    KRVString take_text() override { return typed; }

    BaseDisplayCell* bound = nullptr;
    KRVString text;
    KRVString typed;
    KRVRectangle rect;
    bool open = false;
};

// Exact comparison works here because 0.0 and 1.0 have exact floating-point values.
bool is_red(const KRVColour& c) {
    return c.inq_red() == 1.0 && c.inq_green() == 0.0 && c.inq_blue() == 0.0;
}

}  // namespace

TEST(DisplayDrawing, TheCurrentRowIsOutlinedExceptWhilePrinting) {
    for (bool printing : {false, true}) {
        ShownSheet s(30, 2, 1);
        s.display->set_current_row(4, false);
        // The current row is 4 in both passes, so the printing flag is the sole difference between
        // them.
        s.display->set_is_printing(printing);
        RecordingPainter painter;
        s.canvas->display(painter, s.canvas->inq_area());
        int outlines = 0;
        for (const auto& item : painter.inq_items()) {
            if (item.kind == RecordingPainter::RectStroke && is_red(item.colour)) {
                ++outlines;
                KRVRectangle row = s.column_display(0)->inq_bounds_for_row(4);
                // Y grows upwards, so the outline's lower edge lies one unit inside the row's
                // bottom.
                EXPECT_DOUBLE_EQ(item.bounds.inq_min().y, row.inq_bottom() + 1.0);
            }
        }
        // The sheet has two columns, yet one outline is expected: it is drawn once for the row and
        // not once per column.
        EXPECT_EQ(outlines, printing ? 0 : 1) << printing;
    }
}

TEST(DisplayEditing, CellsOpenTheEditorAndApplyWhatWasTyped) {
    ShownSheet s(30, 1, 1);
    RecordingEditor editor;
    s.display->set_cell_editor(&editor);
    KeyCell* key = s.track(0)->make_key(6);
    key->set_data(key->create_data());
    key->inq_data()->set_string("old");
    KeyCell* next = s.track(0)->make_key(9);
    next->set_data(next->create_data());
    next->inq_data()->set_string("next");
    s.display->install_contents();
    // The display cell is fetched after install_contents, once both keys have their data.
    BaseDisplayCell* cell = key->inq_display_cell();

    ASSERT_TRUE(cell->do_double_click(Vector2()));
    EXPECT_TRUE(editor.open);
    EXPECT_EQ(editor.bound, cell);
    EXPECT_EQ(editor.text, KRVString("old"));
    KRVRectangle bounds = cell->inq_bounds().inq_rectangle();
    // Left minus 1 and top plus 1 both move the corner outwards, so the editor's box starts one
    // unit outside the cell.
    EXPECT_DOUBLE_EQ(editor.rect.inq_left(), bounds.inq_left() - 1.0);
    EXPECT_DOUBLE_EQ(editor.rect.inq_top(), bounds.inq_top() + 1.0);

    // Unselecting the cell being edited closes the editor and applies it.
    cell->set_selected(true);
    // With typed set, finish passes "new" on instead of the "old" it was opened with.
    editor.typed = "new";
    cell->set_selected(false);
    EXPECT_FALSE(editor.open);
    EXPECT_FALSE(cell->inq_is_editing_text());
    EXPECT_EQ(*key->inq_data()->inq_string(), KRVString("new"));
    // The label shows that the edit was recorded as an undoable step and not just written into the
    // key.
    EXPECT_EQ(s.undo_label(), KRVString("edit cell text"));

    // Moving on edits the next cell and selects it instead.
    editor.typed = KRVString();
    // A null typed makes finish fall back on text, so "new" is not handed over a second time by
    // way of typed.
    cell->set_selected(true);
    ASSERT_TRUE(cell->start_text_edit(nullptr));
    // Frames 7 and 8 hold no key, so a step of 1 from frame 6 lands on the key at 9: it counts
    // keys, not frames.
    EXPECT_TRUE(cell->move_to_editing_next_cell(1));
    EXPECT_EQ(editor.bound, next->inq_display_cell());
    EXPECT_TRUE(next->inq_display_cell()->is_selected());
    EXPECT_FALSE(cell->is_selected());
    // The editor is declared after the sheet and is therefore destroyed first; detaching it keeps
    // the display from being left with its address.
    s.display->set_cell_editor(nullptr);
}

TEST(DisplayEditing, WithoutAnEditorNothingIsEdited) {
    ShownSheet s(30, 1, 1);
    KeyCell* key = s.track(0)->make_key(6);
    key->set_data(key->create_data());
    key->inq_data()->set_string("text");
    s.display->install_contents();
    // The key has data and text like those in the test above, but no editor was set, so the start
    // is refused.
    EXPECT_FALSE(key->inq_display_cell()->start_text_edit(nullptr));
}
