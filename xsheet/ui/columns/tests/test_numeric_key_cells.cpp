// The numeric key display: what each display type draws on the key row and
// the rows below it (through a recording painter), ratioed keys, and typing
// numbers in place through the pointer tool and the cell editor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "xsheet/ui/columns/tests/NumericKeyTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

// Repaints the whole canvas into an emptied recorder, so a test can paint several times with one
// painter and read only the latest picture.
void paint_numeric_key_cells(NumericToolSheet& s, RecordingPainter& painter) {
    painter.clear();
    s.canvas->display(painter, s.canvas->inq_area());
}

// Each channel is compared on its own with a small tolerance, so a tinted colour of the same
// brightness does not pass for grey.
bool near_grey(const KRVColour& c, double grey) {
    return std::fabs(c.inq_red() - grey) < 1e-6 && std::fabs(c.inq_green() - grey) < 1e-6 &&
           std::fabs(c.inq_blue() - grey) < 1e-6;
}

// The colours of the filled rectangles inside the key row of display that
// are not the selection fill (the key box).
std::vector<KRVColour> key_box_colours(const RecordingPainter& painter,
                                       const DisplaySubColumn* display, int row) {
    const KRVRectangle r = display->inq_bounds_for_row(row);
    const double left = display->inq_top_point().x;
    const double right = left + display->inq_width();
    std::vector<KRVColour> out;
    for (const auto& item : painter.inq_items()) {
        if (item.kind != RecordingPainter::RectFill || item.bounds.is_empty()) {
            continue;
        }
        // A rectangle belongs to the row if its centre does, so one that touches or slightly
        // crosses the row's edge is still judged by where most of it lies.
        const Vector2 c = (item.bounds.inq_min() + item.bounds.inq_max()) / 2.0;
        const bool inside = c.y > r.inq_bottom() && c.y < r.inq_top() && c.x > left && c.x < right;
        // Key boxes are a few units smaller than the row.
        if (inside && item.bounds.inq_max().y - item.bounds.inq_min().y < r.inq_height() - 2.0) {
            // Colours keep the order of painting. Callers read front(), which is the first box
            // drawn in the row.
            out.push_back(item.colour);
        }
    }
    return out;
}

}  // namespace

TEST(NumericKeyDisplay, EachDisplayTypeDrawsItsParts) {
    struct Case {
        int type;
        Texts key_row;
        bool mark;
        int inbetween_texts;
    };
    // The tens digit is 1 throughout, so no increments are drawn. By the hundreds digit, 1 draws
    // numbers, box and inbetweens, 2 drops the box, 3 leaves only the box, and 4 leaves only the
    // key's numbers. A units digit of 2, as in 112, takes the inbetween numbers away.
    const Case cases[] = {
        {111, {"1.00", "2.00"}, true, 2},  {311, {}, true, 0},
        {211, {"1.00", "2.00"}, false, 2}, {411, {"1.00", "2.00"}, false, 0},
        {112, {"1.00", "2.00"}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(2);
        s.key_at(track, 2, {1.0, 2.0});
        // The second key makes row 4 a row between keys. With two elements it holds two texts when
        // inbetweens are shown and none otherwise.
        s.key_at(track, 6, {5.0, 6.0});
        DisplayNumericSubColumn* d = NumericToolSheet::numeric_display(track);
        ASSERT_NE(d, nullptr);
        d->set_display_type(c.type);
        s.refresh();
        RecordingPainter painter;
        paint_numeric_key_cells(s, painter);
        EXPECT_EQ(texts_in_row(painter, d, 2), c.key_row);
        EXPECT_EQ(!key_box_colours(painter, d, 2).empty(), c.mark);
        EXPECT_EQ(static_cast<int>(texts_in_row(painter, d, 4).size()), c.inbetween_texts);
    }
}

TEST(NumericKeyDisplay, IncrementsShowInMarksAndTheFirstKeysBoxStaysEmpty) {
    struct Case {
        int type;
        Texts first_key;
        Texts second_key;
    };
    // A tens digit of 2 counts from the previous key in square brackets: 5.00 after 1.00 gives
    // 4.00. A 3 counts from the previous frame in round brackets. The first key has nothing before
    // it, so its brackets are drawn with no number between them.
    for (const Case& c : {Case{121, {"1.00", "[", "]"}, {"5.00", "[", "4.00", "]"}},
                          Case{231, {"1.00", "(", ")"}, {"5.00", "(", "", ")"}}}) {
        SCOPED_TRACE(c.type);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(1);
        s.key_at(track, 2, {1.0});
        s.key_at(track, 6, {5.0});
        DisplayNumericSubColumn* d = NumericToolSheet::numeric_display(track);
        d->set_display_type(c.type);
        s.refresh();
        // A copy, because the empty text at index 2 of the 231 case is a slot that is filled in
        // below; its number depends on how the track interpolates and is not written out in the
        // table.
        Texts second = c.second_key;
        if (c.type == 231) {
            // From the previous frame: the key's value minus the value shown
            // on frame 5.
            KRVString step = d->inq_numeric_sub_column()->inq_unit_handler()->delta_x_to_units(
                5.0 - track->inq_element(0, 5), true);
            // The unit handler may pad the number, so the blanks are stripped before it is
            // compared with the painted text.
            second[2] = step.strip_whitespace().str();
        }
        RecordingPainter painter;
        paint_numeric_key_cells(s, painter);
        EXPECT_EQ(texts_in_row(painter, d, 2), c.first_key);
        EXPECT_EQ(texts_in_row(painter, d, 6), second);
        // The marks repeat on the rows between the keys.
        const Texts between = texts_in_row(painter, d, 3);
        // The track has one element, so a row between the keys holds exactly one opening bracket.
        EXPECT_EQ(std::count(between.begin(), between.end(), c.type == 121 ? "[" : "("), 1);
    }
}

TEST(NumericKeyDisplay, SampledInbetweensShowEverySecondRow) {
    NumericToolSheet s;
    NumericSubColumn* track = s.add_track(1);
    KeyCell* key = s.key_at(track, 2, {0.0});
    s.key_at(track, 8, {60.0});
    // The rate is set on the upper key and governs the rows down to the next one. Counting by twos
    // from row 2, rows 4 and 6 show a number while 3, 5 and 7 do not.
    key->set_sample_rate(2);
    s.refresh();
    DisplayNumericSubColumn* d = NumericToolSheet::numeric_display(track);
    RecordingPainter painter;
    paint_numeric_key_cells(s, painter);
    for (int row = 3; row <= 7; ++row) {
        SCOPED_TRACE(row);
        const bool sample = (row - 2) % 2 == 0;
        EXPECT_EQ(texts_in_row(painter, d, row).size(), sample ? 1U : 0U);
    }
    // Between samples the value box shows a line piece.
    const KRVRectangle r = d->inq_bounds_for_row(3);
    // The piece is looked for by shape and place, not by drawing kind: something other than text
    // that crosses the middle of the value box within one unit, is less than 10 units wide and
    // overlaps row 3.
    const double middle = d->inq_top_point().x + d->inq_value_width() / 2.0;
    bool piece = false;
    for (const auto& item : painter.inq_items()) {
        // An arrow: every piece here comes just before a sample.
        piece = piece ||
                (item.kind != RecordingPainter::Text && item.bounds.inq_min().x <= middle + 1.0 &&
                 item.bounds.inq_max().x >= middle - 1.0 &&
                 item.bounds.inq_max().x - item.bounds.inq_min().x < 10.0 &&
                 item.bounds.inq_max().y > r.inq_bottom() && item.bounds.inq_min().y < r.inq_top());
    }
    EXPECT_TRUE(piece);
}

TEST(NumericKeyDisplay, RatioedKeyShowsRIsGreyUnlessSelectedAndValuesOnEveryRow) {
    NumericToolSheet s;
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 2, {3.0});
    s.key_at(track, 6, {7.0});
    // The flag is set on the model key, so the sheet is refreshed before painting.
    key->set_is_ratioed(true);
    s.refresh();
    DisplayNumericSubColumn* d = NumericToolSheet::numeric_display(track);

    RecordingPainter painter;
    paint_numeric_key_cells(s, painter);
    const Texts row = texts_in_row(painter, d, 2);
    // The row also holds the key's number, so the R is searched for among the texts instead of
    // being expected at a fixed place.
    EXPECT_NE(std::find(row.begin(), row.end(), "R"), row.end());
    std::vector<KRVColour> boxes = key_box_colours(painter, d, 2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(near_grey(boxes.front(), 0.5));

    DisplayNumericKeyCell* cell = NumericToolSheet::shown(key);
    // Selection wins over the ratio grey: the box's red goes from 0.5 to 1.0. It is switched off
    // again below so that the next painting shows an unselected key.
    cell->set_selected(true);
    paint_numeric_key_cells(s, painter);
    boxes = key_box_colours(painter, d, 2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_DOUBLE_EQ(boxes.front().inq_red(), 1.0) << "selected keys are highlighted";
    cell->set_selected(false);

    // Even a display of keys only shows a ratioed key's values below it.
    d->set_display_type(311);
    s.refresh();
    paint_numeric_key_cells(s, painter);
    // For a plain key, type 311 leaves these rows empty, as the table in the first display test
    // has it. The single text on each row therefore comes from the key being ratioed.
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(texts_in_row(painter, d, r).size(), 1U) << "row " << r;
    }
}

TEST(NumericKeyEditing, TypedTextIsOneNumberEditOrNothing) {
    struct Case {
        const char* typed;
        double value;
        bool recorded;
    };
    // The key starts at 1.0. Blanks around a number are ignored, an empty or unreadable text
    // leaves the value, and 1e12 is cut to 1e10 and still counts as a change. Typing the value
    // already there records no step.
    const Case cases[] = {
        {"12.5", 12.5, true}, {" 7 ", 7.0, true},
        {"1.00", 1.0, false},                        // the value shown, typed again
        {"abc", 1.0, false},                         // no number: refused
        {"", 1.0, false},     {"1e12", 1e10, true},  // beyond the track's limit: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(1);
        NumericKeyCell* key = s.key_at(track, 3, {1.0});
        s.double_click(NumericToolSheet::number_point(key, 0));
        ASSERT_TRUE(s.editor->is_editing());
        EXPECT_EQ(s.editor->inq_text(), KRVString("1.00"));
        s.editor->set_text(c.typed);
        // Ending with Enter applies the text and opens the editor again on the same key, which is
        // why is_editing is still true below.
        s.editor->finish(CellTextEditor_PBC::end_enter);
        EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), c.value);
        EXPECT_EQ(s.mngr.can_undo(nullptr), c.recorded);
        // Enter reopens the editor on the number as it now stands.
        EXPECT_TRUE(s.editor->is_editing());
        KRVString shown = s.editor->inq_text();
        // Compared as a number, since the editor's text is formatted and may carry blanks.
        EXPECT_DOUBLE_EQ(std::stod(shown.strip_whitespace().str()), c.value);
        if (c.recorded) {
            EXPECT_EQ(s.undo_label(), KRVString("number edit"));
            // Enter left the editor open, so it is ended before undoing. Its text is unchanged,
            // and the single undo that then empties the list shows that this second ending added
            // no step.
            s.editor->finish(0);
            ASSERT_TRUE(s.mngr.undo());
            EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 1.0);
            EXPECT_FALSE(s.mngr.can_undo(nullptr)) << "one step";
        }
    }
}

TEST(NumericKeyEditing, TypedIncrementsCountFromThePreviousFrameOrKey) {
    for (int type : {131, 121}) {
        SCOPED_TRACE(type);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(1);
        s.key_at(track, 1, {0.0});
        NumericKeyCell* key = s.key_at(track, 5, {10.0});
        s.key_at(track, 9, {20.0});
        NumericToolSheet::numeric_display(track)->set_display_type(type);
        s.refresh();
        // Type 131 counts from the value on frame 4, type 121 from the previous key, which is 0.0,
        // so typing 2 there gives 2.0. The frame value is read before the edit because moving the
        // key on frame 5 also changes the interpolated value on frame 4.
        const double base = type == 131 ? track->inq_element(0, 4) : 0.0;
        // The last argument asks for the point of the increment instead of the value, so the click
        // opens that part of the cell. The check on inq_edit_part below confirms it.
        s.double_click(NumericToolSheet::number_point(key, 0, true));
        ASSERT_TRUE(s.editor->is_editing());
        EXPECT_EQ(NumericToolSheet::shown(key)->inq_edit_part(),
                  type == 131 ? DisplayNumericKeyCell::edit_frame_increment
                              : DisplayNumericKeyCell::edit_key_increment);
        s.editor->set_text("2");
        s.editor->finish(CellTextEditor_PBC::end_enter);
        // A tolerance is used because the base for type 131 is interpolated.
        EXPECT_NEAR(NumericToolSheet::value_of(key), base + 2.0, 1e-9);
        EXPECT_EQ(s.undo_label(), KRVString("number edit"));
    }
}

TEST(NumericKeyEditing, IncrementOnTheFirstKeyIsDropped) {
    NumericToolSheet s;
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 2, {4.0});
    NumericToolSheet::numeric_display(track)->set_display_type(121);
    s.refresh();
    // The editor does open on the first key's empty increment. What is typed is then dropped,
    // since there is no earlier key to add it to: the value stays 4.0 and no step is recorded.
    s.double_click(NumericToolSheet::number_point(key, 0, true));
    ASSERT_TRUE(s.editor->is_editing());
    s.editor->set_text("3");
    s.editor->finish(CellTextEditor_PBC::end_enter);
    EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 4.0);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(NumericKeyEditing, TabAndShiftTabWalkTheNumbersAndWrapRoundTheKeys) {
    struct Case {
        int elements;
        int from_key;  // index into keys
        int from_element;
        int end_code;
        int to_key;
        int to_element;
    };
    const int tab = CellTextEditor_PBC::end_tab;
    const int back = CellTextEditor_PBC::end_back_tab;
    // Tab goes through the numbers of a key before it moves to the next key, and back-tab does the
    // reverse, entering the previous key at its last number. So with two elements, key 1 number 1
    // tabs to key 2 number 0, and key 1 number 0 goes back to key 0 number 1.
    const Case cases[] = {
        {1, 2, 0, tab, 0, 0},                          // last key wraps to the first
        {1, 0, 0, back, 2, 0},                         // first key wraps to the last
        {1, 0, 0, tab, 1, 0},  {2, 1, 0, tab, 1, 1},   // the next number of the same key
        {2, 1, 1, tab, 2, 0},  {2, 1, 0, back, 0, 1},  // the last number of the previous key
        {2, 1, 1, back, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elements << " " << c.from_key << "." << c.from_element
                                        << " " << c.end_code);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(c.elements);
        std::vector<NumericKeyCell*> keys;
        for (int frame : {2, 6, 10}) {
            std::vector<double> values = {1.0 * frame, 2.0 * frame};
            // The values are written for two elements and cut down to the number the track has.
            values.resize(c.elements);
            keys.push_back(s.key_at(track, frame, values));
        }
        s.double_click(NumericToolSheet::number_point(keys[c.from_key], c.from_element));
        ASSERT_TRUE(s.editor->is_editing());
        ASSERT_EQ(NumericToolSheet::shown(keys[c.from_key])->inq_edit_element(), c.from_element);
        // Nothing was typed, so this ending only moves the editor.
        s.editor->finish(c.end_code);
        DisplayNumericKeyCell* target = NumericToolSheet::shown(keys[c.to_key]);
        EXPECT_EQ(s.editor->inq_cell(), target);
        EXPECT_TRUE(s.editor->is_editing());
        EXPECT_EQ(target->inq_edit_element(), c.to_element);
        EXPECT_EQ(target->inq_edit_part(), DisplayNumericKeyCell::edit_value);
        // Key k stands on frame 4k + 2 and its element e holds (e + 1) times that frame, so each
        // number tells where the editor landed. Going back from key 1 to key 0, element 1, must
        // show 2 * 2 = 4.
        const double shown_value = (c.to_element + 1.0) * (c.to_key * 4 + 2);
        KRVString text = s.editor->inq_text();
        EXPECT_DOUBLE_EQ(std::stod(text.strip_whitespace().str()), shown_value);
    }
}

TEST(NumericKeyEditing, RatioedKeysAndKeysOnlyDisplaysOpenNoEditor) {
    for (bool ratioed : {true, false}) {
        SCOPED_TRACE(ratioed);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(1);
        NumericKeyCell* key = s.key_at(track, 3, {1.0});
        // The point is taken while the key still shows its number. The same spot is clicked after
        // the change, so only the new state can keep the editor shut.
        const Vector2 at = NumericToolSheet::number_point(key, 0);
        if (ratioed) {
            key->set_is_ratioed(true);
        } else {
            NumericToolSheet::numeric_display(track)->set_display_type(311);
        }
        s.refresh();
        s.double_click(at);
        EXPECT_FALSE(s.editor->is_editing());
    }
}

TEST(NumericKeyEditing, EditWithoutAClickTakesTheFirstNumberAndMovesWithTheCell) {
    NumericToolSheet s(60);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 6, {1.0});
    NumericKeyCell* key = s.key_at(track, 12, {2.0});
    DisplayNumericKeyCell* cell = NumericToolSheet::shown(key);
    // No event is passed, so there is no click position to choose a number by and the cell falls
    // back on its first value.
    ASSERT_TRUE(cell->start_text_edit(nullptr));
    EXPECT_EQ(s.editor->inq_text(), KRVString("2.00"));
    KRVRectangle r = cell->inq_text_edit_rectangle();
    EXPECT_DOUBLE_EQ(r.inq_width(), cell->inq_numeric_display()->inq_value_width());
    EXPECT_TRUE(cell->inq_bounds().inq_rectangle().is_inside(r.inq_centre()));

    // The sheet is scrolled and laid out again with the editor still open. The rectangle is then
    // asked for anew, because r is a copy of the place before scrolling.
    s.display->set_first_shown_row(5);
    s.display->set_bounds();
    r = cell->inq_text_edit_rectangle();
    EXPECT_TRUE(cell->inq_bounds().inq_rectangle().is_inside(r.inq_centre()))
        << "the number scrolled with its key";
    s.editor->finish(0);
}

TEST(NumericKeyEditing, TabOnTheOnlyKeyStaysOnIt) {
    // With one key and one number, the wrap in either direction comes back to the same cell. The
    // typed 5 must be applied on the way, and the cell must end up selected and open.
    for (int code : {CellTextEditor_PBC::end_tab, CellTextEditor_PBC::end_back_tab}) {
        SCOPED_TRACE(code);
        NumericToolSheet s;
        NumericSubColumn* track = s.add_track(1);
        NumericKeyCell* key = s.key_at(track, 4, {3.0});
        s.double_click(NumericToolSheet::number_point(key, 0));
        ASSERT_TRUE(s.editor->is_editing());
        s.editor->set_text("5");
        s.editor->finish(code);
        EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 5.0);
        EXPECT_TRUE(s.editor->is_editing());
        EXPECT_EQ(s.editor->inq_cell(), NumericToolSheet::shown(key));
        EXPECT_TRUE(NumericToolSheet::shown(key)->is_selected());
    }
}
