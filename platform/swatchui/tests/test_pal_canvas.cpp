// The portable palette canvas: layout, drawing, picking and selecting,
// keys, and editing by its flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/swatchui/PalCanvas_PBC.h"

namespace {

// Seven colours laid out in five columns: indices 0 to 4 fill row 0, 5 and 6 start row 1, and
// cells (1, 2) to (1, 4) stay empty. The tests rely on those empty cells. Coat and Line are both
// black, so colour alone does not tell them apart.
MemoryModel seven(ChangeMngr* undo = nullptr) {
    return make_model({{0, "Skin", true, false, kRed},
                       {1, "Hair", true, false, kGreen},
                       {2, "Eyes", true, false, kBlue},
                       {3, "Coat", true, false, kBlack},
                       {4, "Shoe", true, false, kWhite},
                       {5, "Belt", true, false, kMagenta},
                       {6, "Line", false, true, kBlack}},
                      5, undo);
}

// A canvas ready for clicking, with a size, a palette, all editing flags on and multiple selection
// allowed; tests switch off what they want to see refused. The manager and the palette are
// borrowed, so each test declares them before the Canvas and they outlive it.
struct Canvas {
    explicit Canvas(CurrLColManager* manager, PalPalette* palette) : canvas(manager) {
        canvas.init();
        canvas.resized(Vector2(700, 200));
        canvas.set_palette(palette);
        canvas.set_editable_flags(true, true, true);
        canvas.set_multiple_selection_allowed(true);
    }
    // A press (and release) in the middle of the cell.
    void click(int row, int column, int modifiers = 0, int clicks = 1) {
        // The position comes from the canvas's own layout, so the tests do not depend on cell
        // sizes. A double-click is sent as one press with a click count of 2, not as two presses.
        Vector2 at = canvas.inq_cell_rect(row, column).inq_centre();
        KRVMouseEvent down(KRVMouseEvent::MouseDown, at, modifiers, clicks);
        canvas.mouse_down(&down);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, at, modifiers, clicks);
        canvas.mouse_up(&up);
    }
    PalCanvas_PBC canvas;
};

}  // namespace

TEST(PalCanvas, SevenColoursInFiveColumnsDrawTwoRowsOfSwatchesAndNames) {
    CurrLColManager manager;
    MemoryModel m = seven();
    Canvas c(&manager, m.palette.get());
    EXPECT_EQ(c.canvas.inq_number_columns(), 5);
    EXPECT_EQ(c.canvas.inq_num_rows(), 2);

    RecordingPainter painter;
    c.canvas.display(painter, c.canvas.inq_area());
    int swatches = 0;
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        // Only fills narrower than 30 count as swatches, which leaves out wider fills such as one
        // across the whole area.
        swatches += item.kind == RecordingPainter::RectFill &&
                    item.bounds.inq_max().x - item.bounds.inq_min().x < 30;
    }
    EXPECT_EQ(swatches, 7);
    std::vector<KRVString> texts = painter.inq_texts();
    EXPECT_EQ(texts.size(), 7u);
    // Each swatch is filled in its colour, in its cell: Line (index 6) is in
    // row 1, column 1.
    const KRVRectangle cell = c.canvas.inq_cell_rect(1, 1);
    int in_cell = 0;
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        // The centre of the fill must lie in the cell, because Coat in row 0 is painted black as
        // well; without that condition two swatches would match.
        if (item.kind == RecordingPainter::RectFill && item.colour == kBlack &&
            cell.is_inside(
                Vector2::interpolate(item.bounds.inq_min(), item.bounds.inq_max(), 0.5))) {
            ++in_cell;
        }
    }
    EXPECT_EQ(in_cell, 1);

    // Names and shortcuts on two lines; the top-left shortcut is "10".
    c.canvas.set_shortcut_top_left(1, 0);
    c.canvas.set_va_display(PalCanvas_PBC::ShowNames | PalCanvas_PBC::ShowShortcuts);
    c.canvas.set_rows_text(2);
    painter.clear();
    c.canvas.display(painter, c.canvas.inq_area());
    texts = painter.inq_texts();
    // Seven names and seven shortcuts make 14 texts.
    EXPECT_EQ(texts.size(), 14u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), KRVString("10")), texts.end());
    // Shortcuts count on from the top-left one: with "10" at (0, 0), the cell one row down and one
    // column right, Line at (1, 1), reads "21".
    EXPECT_NE(std::find(texts.begin(), texts.end(), KRVString("21")), texts.end());

    // No text at all: swatches only, and narrower columns.
    const double wide = c.canvas.inq_width_for_one_column();
    c.canvas.set_rows_text(0);
    painter.clear();
    c.canvas.display(painter, c.canvas.inq_area());
    EXPECT_TRUE(painter.inq_texts().empty());
    EXPECT_LT(c.canvas.inq_width_for_one_column(), wide);

    // Another number of columns reflows the grid in reading order.
    c.canvas.set_number_columns(3);
    // Seven colours in three columns need three rows, and index 6 is 2 * 3 + 0, so it lands in row
    // 2, column 0.
    EXPECT_EQ(c.canvas.inq_num_rows(), 3);
    EXPECT_EQ(c.canvas.inq_index_at(2, 0), 6);
}

TEST(PalCanvas, AClickMakesTheColourCurrentInTheActiveGroupOnly) {
    CurrLColManager manager;
    MemoryModel m = seven();
    Canvas a(&manager, m.palette.get());
    Canvas b(&manager, m.palette.get());
    // Two canvases show one palette through one manager; separate selection groups are what keeps
    // their selections apart, so the rest of the test depends on this.
    ASSERT_NE(a.canvas.selection_group, b.canvas.selection_group);

    a.click(0, 2);
    EXPECT_EQ(manager.inq_currlcol(), TemplateColour(m.tmpl.get(), 2));
    EXPECT_EQ(manager.inq_active_group(), a.canvas.selection_group);
    EXPECT_EQ(a.canvas.inq_selected_colours().inq_indices(), std::vector<int>{2});
    EXPECT_TRUE(b.canvas.inq_selected_colours().empty());

    b.click(1, 0);
    EXPECT_EQ(manager.inq_currlcol(), TemplateColour(m.tmpl.get(), 5));
    EXPECT_EQ(manager.inq_active_group(), b.canvas.selection_group);
    // The current colour and the active group have moved to b, yet a keeps its own selection of 2.
    EXPECT_EQ(a.canvas.inq_selected_colours().inq_indices(), std::vector<int>{2});
    EXPECT_EQ(b.canvas.inq_selected_colours().inq_indices(), std::vector<int>{5});

    // An empty cell deselects (the behaviour flag), and unselect clears all.
    a.click(1, 4);
    // Cell (1, 4) lies past the last colour, so the click hits no colour and a's selection of 2
    // goes.
    EXPECT_TRUE(a.canvas.inq_selected_colours().empty());
    manager.unselect();
    EXPECT_TRUE(b.canvas.inq_selected_colours().empty());
}

// Each case starts from index 1 at (0, 1) and then clicks index 6 at (1, 1), with a fresh manager,
// model and canvas so that no selection carries over. Shift takes the run 1 to 6 across the row
// break, whereas Control adds just 6. Without multiple selection both act like a plain click.
TEST(PalCanvas, ShiftExtendsAndControlTogglesOnlyWithMultipleSelection) {
    struct Case {
        const char* what;
        bool multiple;
        int modifiers;
        std::vector<int> expected;  // after clicking 1, then (1, 1) with modifiers
    };
    const Case cases[] = {
        {"plain click replaces", true, 0, {6}},
        {"shift extends in reading order", true, KRVEvent::ShiftMask, {1, 2, 3, 4, 5, 6}},
        {"control toggles one in", true, KRVEvent::ControlMask, {1, 6}},
        {"shift without multiple replaces", false, KRVEvent::ShiftMask, {6}},
        {"control without multiple replaces", false, KRVEvent::ControlMask, {6}},
    };
    for (const Case& k : cases) {
        CurrLColManager manager;
        MemoryModel m = seven();
        Canvas c(&manager, m.palette.get());
        // Overrides the value set by the Canvas constructor, and has to come before the first
        // click.
        c.canvas.set_multiple_selection_allowed(k.multiple);
        c.click(0, 1);
        const int before = c.canvas.inq_change_count();
        c.click(1, 1, k.modifiers);
        EXPECT_EQ(c.canvas.inq_selected_colours().inq_indices(), k.expected) << k.what;
        // The change count must rise in each case, whether the selection was replaced or extended.
        EXPECT_GT(c.canvas.inq_change_count(), before) << k.what;
    }
    // Control on a selected colour takes it out again.
    CurrLColManager manager;
    MemoryModel m = seven();
    Canvas c(&manager, m.palette.get());
    c.click(0, 1);
    c.click(0, 3, KRVEvent::ControlMask);
    // The selection was {1, 3}; toggling 1 a second time leaves {3}.
    c.click(0, 1, KRVEvent::ControlMask);
    EXPECT_EQ(c.canvas.inq_selected_colours().inq_indices(), std::vector<int>{3});
}

// Sends one key to a canvas with indices 0 and 3 selected and checks that do_key_down reports the
// key as handled exactly when the colours go. Codes 60 and 61 remove only with no modifier held;
// each modifier is tried with one of them, and another key checks that not every key deletes.
TEST(PalCanvas, DeleteAndBackspaceWithoutModifiersRemoveTheSelection) {
    struct Case {
        int key;
        int modifiers;
        bool removes;
    };
    const Case cases[] = {
        {60, 0, true},
        {61, 0, true},
        {60, KRVEvent::ShiftMask, false},
        {61, KRVEvent::ControlMask, false},
        {60, KRVEvent::AltMask, false},
        {KRVKeyEvent::KeyA, 0, false},
    };
    for (const Case& k : cases) {
        ChangeMngr undo(10);
        CurrLColManager manager;
        // The model is rebuilt for each case, since a removal would otherwise leave the next case
        // without its colours. It joins the undo manager so that the removal can be taken back.
        MemoryModel m = seven(&undo);
        Canvas c(&manager, m.palette.get());
        c.click(0, 0);
        c.click(0, 3, KRVEvent::ControlMask);
        KRVKeyEvent key(k.key, k.modifiers);
        EXPECT_EQ(c.canvas.do_key_down(key), k.removes) << k.key << " " << k.modifiers;
        // A removed colour has no mapping, so the null test must agree with the expected outcome.
        EXPECT_EQ(m.palette->inq_mapping(0) == nullptr, k.removes) << k.key;
        EXPECT_EQ(m.palette->inq_mapping(3) == nullptr, k.removes) << k.key;
        // Index 1 was never selected and must survive in all cases.
        EXPECT_NE(m.palette->inq_mapping(1), nullptr);
        if (k.removes) {
            KRVString label;
            ASSERT_TRUE(undo.can_undo(&label));
            EXPECT_EQ(label, KRVString("Delete Colours"));
            // One undo brings back both colours, which shows that the whole selection is removed
            // as a single step.
            undo.undo();
            EXPECT_NE(m.palette->inq_mapping(0), nullptr);
            EXPECT_NE(m.palette->inq_mapping(3), nullptr);
        }
    }
}

// Walks one canvas through changing flags, so the steps depend on each other: every drag starts
// from the arrangement that the previous one left.
TEST(PalCanvas, EditingFollowsTheThreeFlags) {
    ChangeMngr undo(10);
    CurrLColManager manager;
    MemoryModel m = seven(&undo);
    Canvas c(&manager, m.palette.get());

    // Without the palette flag nothing is removed.
    c.canvas.set_editable_flags(false, false, false);
    // Selects index 0 first, so that the refusal below comes from the flags and not from an empty
    // selection.
    c.click(0, 0);
    EXPECT_FALSE(c.canvas.remove_lcol_selection());
    EXPECT_NE(m.palette->inq_mapping(0), nullptr);

    // Dragging needs the arrangement flag; it swaps with the colour there.
    auto drag = [&](int r0, int c0, int r1, int c1) {
        // A drag is just a press in one cell and a release in another; no move event is sent
        // between them.
        KRVMouseEvent down(KRVMouseEvent::MouseDown, c.canvas.inq_cell_rect(r0, c0).inq_centre());
        c.canvas.mouse_down(&down);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, c.canvas.inq_cell_rect(r1, c1).inq_centre());
        c.canvas.mouse_up(&up);
    };
    drag(0, 0, 0, 1);
    // With the flags all off the drag changes nothing, and index 0 stays in its cell.
    EXPECT_EQ(c.canvas.inq_index_at(0, 0), 0);
    c.canvas.set_editable_flags(false, false, true);
    drag(0, 0, 0, 1);
    // Indices 0 and 1 have traded cells, so the drop exchanges the two and overwrites neither.
    EXPECT_EQ(c.canvas.inq_index_at(0, 1), 0);
    EXPECT_EQ(c.canvas.inq_index_at(0, 0), 1);
    drag(0, 1, 1, 3);
    // The target (1, 3) was empty, so index 0 simply moves there, and the grid keeps its two rows.
    EXPECT_EQ(c.canvas.inq_index_at(1, 3), 0);
    EXPECT_EQ(c.canvas.inq_num_rows(), 2);
    undo.undo();
    // Only the second drag is undone: index 0 returns to (0, 1), where the first drag had put it,
    // so each drag is an undo step of its own.
    EXPECT_EQ(c.canvas.inq_index_at(0, 1), 0);

    // A double-click on an empty cell makes a colour only with the template flag.
    c.click(1, 4, 0, 2);
    // Only the arrangement flag is on at this point, so the double-click must leave the seven
    // colours as they are.
    EXPECT_EQ(m.tmpl->inq_num_colours(), 7);
    c.canvas.set_editable_flags(true, true, true);
    c.click(1, 4, 0, 2);
    EXPECT_EQ(m.tmpl->inq_num_colours(), 8);
    // The index of the new colour is read back from the cell that was clicked, which also checks
    // that it was placed there.
    const int made = c.canvas.inq_index_at(1, 4);
    ASSERT_GE(made, 0);
    ASSERT_NE(m.palette->inq_mapping(made), nullptr);
    // The new colour has a mapping in the palette as well as an entry in the template, and it
    // starts out white.
    EXPECT_EQ(m.palette->inq_mapping(made)->getOldColour(), kWhite);
}
