/*
 * Lays out, draws and edits the numbers of a numeric key and of the frames it interpolates or
 * holds. The display type, split into digits, decides which slots a row has. Drawing and hit
 * testing walk those slots from the left with the same widths, so a change of layout must be made
 * in both. Editing has a fixed order: hit_test_edit_field stores the part, element and rectangle,
 * start_text_edit turns them into text, and have_finished_text_edit parses the answer and gives
 * the sheet an undoable event.
 */
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/GraphicWindow.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

namespace {

// Width keys are sizes, not positions, for the unit handler.
constexpr unsigned long width_key_type = 13;

// Cuts a box of width w off rect's left side.
KRVRectangle cut_left(KRVRectangle* rect, double w) {
    // The caller's rectangle shrinks with each cut, so repeated calls walk along the row: cutting
    // 30 from 0..100 returns 0..30 and leaves 30..100.
    KRVRectangle box = *rect;
    box.set_right(rect->inq_left() + w);
    rect->set_left(rect->inq_left() + w);
    return box;
}

// Splits a display type into its decimal digits: 121 gives shown 1, increment 2 and absolute 1. An
// increment of 2 stands for the difference from a key and is set in square brackets; 3 stands for
// the difference from the previous frame and is set in round ones.
struct TypeDigits {
    explicit TypeDigits(int type)
        : shown(type / 100), increment((type / 10) % 10), absolute(type % 10) {}
    bool shows_key_area() const { return shown == 1 || shown == 3; }
    bool has_increment() const { return increment == 2 || increment == 3; }
    const char* open_mark() const { return increment == 3 ? "(" : "["; }
    const char* close_mark() const { return increment == 3 ? ")" : "]"; }
    int shown;
    int increment;
    int absolute;
};

}  // namespace

DisplayNumericKeyCell::DisplayNumericKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : DisplayKeyCell(key, display, row) {}

DisplayNumericKeyCell::~DisplayNumericKeyCell() = default;

NumericKeyCell* DisplayNumericKeyCell::inq_numeric_key() const {
    return dynamic_cast<NumericKeyCell*>(m_cell);
}

DisplayNumericSubColumn* DisplayNumericKeyCell::inq_numeric_display() const {
    return dynamic_cast<DisplayNumericSubColumn*>(m_display);
}

NumericSubColumn* DisplayNumericKeyCell::inq_numeric_sub_column() const {
    DisplayNumericSubColumn* display = inq_numeric_display();
    return display ? display->inq_numeric_sub_column() : nullptr;
}

int DisplayNumericKeyCell::element_count() const {
    NumericSubColumn* track = inq_numeric_sub_column();
    // Without a track the cell counts as having one number, so the loops over elements still run
    // once.
    return track ? track->inq_order() : 1;
}

bool DisplayNumericKeyCell::position_flag() const {
    KeyCell* key = inq_key();
    // A cell without a key counts as a position; only an existing key of the width type turns the
    // flag off.
    return !(key && key->inq_type() == width_key_type);
}

double DisplayNumericKeyCell::key_element(int element) const {
    KeyCell* key = inq_key();
    auto* data = key ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    // Missing data and an element outside 0 to order - 1 read as 0.0, so the drawing code can ask
    // without checking.
    if (!data || element < 0 || element >= data->inq_order()) {
        return 0.0;
    }
    return data->inq_element(element);
}

KRVString DisplayNumericKeyCell::value_text(int element, double value) const {
    NumericSubColumn* track = inq_numeric_sub_column();
    KRVDefaultUnitHandler* units = track ? track->inq_unit_handler() : nullptr;
    // With no unit handler the number is printed with two decimals: 3.14159 becomes "3.14".
    if (!units) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return KRVString(buffer);
    }
    return track->is_y_column(element) ? units->y_to_units(value, position_flag())
                                       : units->x_to_units(value, position_flag());
}

KRVString DisplayNumericKeyCell::delta_text(int element, double value) const {
    NumericSubColumn* track = inq_numeric_sub_column();
    KRVDefaultUnitHandler* units = track ? track->inq_unit_handler() : nullptr;
    if (!units) {
        return value_text(element, value);
    }
    // Differences go through the handler's delta conversions and not the ones for values, so use
    // this method for increments and value_text for absolute numbers.
    return track->is_y_column(element) ? units->delta_y_to_units(value, position_flag())
                                       : units->delta_x_to_units(value, position_flag());
}

// ---- Key row

void DisplayNumericKeyCell::draw_cell_foreground(GraphicCanvasPainter_PBC* painter,
                                                 const KRVRectangle& rect, KRVDrawState state,
                                                 const Vector2* offset) {
    DisplayNumericSubColumn* display = inq_numeric_display();
    NumericKeyCell* key = inq_numeric_key();
    if (!display || !key) {
        DisplayKeyCell::draw_cell_foreground(painter, rect, state, offset);
        return;
    }
    const TypeDigits type(display->inq_display_type());
    const double w = display->inq_value_width();
    const double b = display->inq_bracket_width();
    // r is what remains of the row after each cut. With slots 40 wide and brackets 6 wide, an
    // element with an increment uses 40 + 6 + 40 + 6 = 92, and what is left after the last element
    // is the key area.
    KRVRectangle r = rect;
    if (type.shown == 3) {
        draw_key_in_rect(painter, r, state, is_selected(), offset);
    } else {
        const bool has_prev = key->inq_prev_key() != nullptr;
        for (int e = 0; e < element_count(); ++e) {
            draw_key_value(painter, cut_left(&r, w), state, offset, e);
            if (!type.has_increment()) {
                continue;
            }
            draw_text(painter, cut_left(&r, b), KRVString(type.open_mark()), KRVDrawDimmed, offset);
            const KRVRectangle increment = cut_left(&r, w);
            // The first key has nothing to differ from: its brackets are drawn with a blank
            // between them, which keeps the columns aligned.
            if (has_prev) {
                const double d = type.increment == 2 ? key->inq_difference_from_previous_key(e)
                                                     : key->inq_difference_from_previous_frame(e);
                draw_text(painter, increment, delta_text(e, d), state, offset);
            }
            draw_text(painter, cut_left(&r, b), KRVString(type.close_mark()), KRVDrawDimmed,
                      offset);
        }
        if (type.shown == 1) {
            draw_key_in_rect(painter, r, state, is_selected(), offset);
        }
    }
    // By now r has lost the value slots, so the ring goes round the key area; for a shown digit of
    // 3 nothing was cut and it goes round the whole cell.
    draw_ring(painter, r, offset);
}

void DisplayNumericKeyCell::draw_key_value(GraphicCanvasPainter_PBC* painter,
                                           const KRVRectangle& rect, KRVDrawState state,
                                           const Vector2* offset, int element) {
    draw_text(painter, rect, value_text(element, key_element(element)), state, offset);
}

void DisplayNumericKeyCell::draw_key_values(GraphicCanvasPainter_PBC* painter,
                                            const KRVRectangle& rect, KRVDrawState state,
                                            const Vector2* offset) {
    DisplayNumericSubColumn* display = inq_numeric_display();
    const double w = display ? display->inq_value_width() : rect.inq_width();
    KRVRectangle r = rect;
    // Slots follow each other here without room for brackets, unlike in draw_cell_foreground.
    for (int e = 0; e < element_count(); ++e) {
        draw_key_value(painter, cut_left(&r, w), state, offset, e);
    }
}

void DisplayNumericKeyCell::draw_data_values(GraphicCanvasPainter_PBC* painter,
                                             BaseNumericCellData* data, const KRVRectangle& rect,
                                             KRVDrawState, const Vector2* offset) {
    if (!data) {
        return;
    }
    DisplayNumericSubColumn* display = inq_numeric_display();
    const double w = display ? display->inq_value_width() : rect.inq_width();
    KRVRectangle r = rect;
    // The data may have fewer elements than the track, or more; the smaller count keeps both the
    // slots and the reads in range.
    for (int e = 0; e < std::min(element_count(), data->inq_order()); ++e) {
        draw_text(painter, cut_left(&r, w), value_text(e, data->inq_element(e)), KRVDrawDimmed,
                  offset);
    }
}

void DisplayNumericKeyCell::draw_key_in_rect(GraphicCanvasPainter_PBC* painter,
                                             const KRVRectangle& rect, KRVDrawState state,
                                             bool highlight, const Vector2* offset) {
    DisplayKeyCell::draw_key_in_rect(painter, rect, state, highlight, offset);
    NumericKeyCell* key = inq_numeric_key();
    if (key && key->inq_is_ratioed()) {
        draw_text(painter, rect, KRVString("R"), state, offset);
    }
}

KRVColour DisplayNumericKeyCell::inq_colour_for_key(KRVDrawState state, bool highlight) const {
    NumericKeyCell* key = inq_numeric_key();
    // A ratioed key is dimmed unless it is highlighted, so a selected one keeps the highlight
    // colour.
    if (key && key->inq_is_ratioed() && !highlight) {
        state = KRVDrawDimmed;
    }
    return DisplayKeyCell::inq_colour_for_key(state, highlight);
}

// ---- Inbetween rows

bool DisplayNumericKeyCell::row_in_box(int row, const KRVRectangle& box, KRVRectangle* out) const {
    // Takes the height from the row and the sides from the box. A row that merely touches the box
    // does not count: with a box from 0 to 100, a row from 100 to 112 is refused. out is written
    // only when the result is true.
    KRVRectangle r = m_display->inq_bounds_for_row(row);
    if (r.inq_top() <= box.inq_bottom() || r.inq_bottom() >= box.inq_top()) {
        return false;
    }
    r.set_left(box.inq_left());
    r.set_right(box.inq_right());
    *out = r;
    return true;
}

void DisplayNumericKeyCell::draw_inbetween_in_rect(GraphicCanvasPainter_PBC* painter,
                                                   const KRVRectangle& rect, KRVDrawState state,
                                                   const Vector2* offset) {
    DisplayNumericSubColumn* display = inq_numeric_display();
    NumericKeyCell* key = inq_numeric_key();
    if (!display || !key) {
        DisplayKeyCell::draw_inbetween_in_rect(painter, rect, state, offset);
        return;
    }
    // Ratioed keys are settled before the display type is looked at, since their values come from
    // the track and use a simpler layout.
    if (key->inq_is_ratioed()) {
        draw_ratioed_values(painter, rect, state, offset);
        return;
    }
    const TypeDigits type(display->inq_display_type());
    if (type.shown == 3 || type.shown == 4) {
        DisplayKeyCell::draw_inbetween_in_rect(painter, rect, state, offset);
        return;
    }
    const double w = display->inq_value_width();
    const double b = display->inq_bracket_width();
    KRVRectangle r = rect;
    for (int e = 0; e < element_count(); ++e) {
        const KRVRectangle value = cut_left(&r, w);
        // The absolute digit governs the numbers alone. Hold marks are drawn in the slot either
        // way, and they appear only for a held key.
        if (type.absolute == 1) {
            draw_inbetween_values(painter, value, state, offset, e);
        }
        draw_hold_marks(painter, value);
        if (!type.has_increment()) {
            continue;
        }
        draw_inbetween_marks(painter, cut_left(&r, b), offset, type.open_mark());
        const KRVRectangle increment = cut_left(&r, w);
        draw_inbetween_increments(painter, increment, offset, e, type.increment == 3);
        draw_hold_marks(painter, increment);
        draw_inbetween_marks(painter, cut_left(&r, b), offset, type.close_mark());
    }
    // The cuts above have left just the key area in r, and the base class draws its own inbetween
    // marks there.
    if (type.shown == 1) {
        DisplayKeyCell::draw_inbetween_in_rect(painter, r, state, offset);
    }
}

void DisplayNumericKeyCell::draw_inbetween_marks(GraphicCanvasPainter_PBC* painter,
                                                 const KRVRectangle& box, const Vector2* offset,
                                                 const char* mark) {
    // The key is used unchecked here and in draw_inbetween_increments and draw_hold_marks:
    // draw_inbetween_in_rect has already made sure of it.
    KeyCell* key = inq_key();
    if (key->inq_mode() == interp_hold) {
        return;
    }
    const KRVString text(mark);
    KRVRectangle row;
    for (int i = 1; i <= key->inq_interp_len(); ++i) {
        if (row_in_box(m_row + i, box, &row)) {
            draw_text(painter, row, text, KRVDrawDimmed, offset);
        }
    }
}

void DisplayNumericKeyCell::draw_inbetween_increments(GraphicCanvasPainter_PBC* painter,
                                                      const KRVRectangle& box,
                                                      const Vector2* offset, int element,
                                                      bool from_frame) {
    NumericKeyCell* key = inq_numeric_key();
    if (key->inq_mode() == interp_hold) {
        return;
    }
    const int frame = key->inq_number();
    KRVRectangle row;
    for (int i = 1; i <= key->inq_interp_len(); ++i) {
        if (!row_in_box(m_row + i, box, &row)) {
            continue;
        }
        // For a value that grows by 2 a frame from a key at frame 10, frame 12 shows 2 when
        // counted from the previous frame and 4 when counted from this key.
        const double d = from_frame ? key->inq_difference_from_previous_frame(element, frame + i)
                                    : key->inq_difference_from_this_key(element, frame + i);
        draw_text(painter, row, delta_text(element, d), KRVDrawDimmed, offset);
    }
}

void DisplayNumericKeyCell::draw_inbetween_values(GraphicCanvasPainter_PBC* painter,
                                                  const KRVRectangle& rect, KRVDrawState,
                                                  const Vector2* offset, int element) {
    KeyCell* key = inq_key();
    if (!key || !m_display || key->inq_mode() == interp_hold) {
        return;
    }
    const int frame = key->inq_number();
    const int length = key->inq_interp_len();
    // The rate is a divisor below, so it is kept at 1 or more.
    const int rate = std::max(1, key->inq_sample_rate());
    const int scene_length = m_display->inq_scene_length();
    KRVRectangle row;
    for (int i = 1; i <= length; ++i) {
        if (!row_in_box(m_row + i, rect, &row)) {
            continue;
        }
        // Only sampled rows show a number. With a rate of 3 and a length of 7, rows 3 and 6 have
        // numbers and rows 1, 2, 4, 5 and 7 have lines.
        if (i % rate == 0) {
            BaseCell* cell = key->inq_cell(frame + i);
            auto* data = cell ? dynamic_cast<BaseNumericCellData*>(cell->inq_data()) : nullptr;
            if (data && element < data->inq_order()) {
                draw_text(painter, row, value_text(element, data->inq_element(element)),
                          KRVDrawDimmed, offset);
            }
        } else {
            // A line ends where the next row has a number or the interpolation stops: in the
            // example above that is at rows 2, 5 and 7.
            draw_hold_mark(painter, row, (i + 1) % rate == 0 || i == length,
                           frame + i == scene_length);
        }
    }
}

void DisplayNumericKeyCell::draw_hold_marks(GraphicCanvasPainter_PBC* painter,
                                            const KRVRectangle& box) {
    KeyCell* key = inq_key();
    // This is the counterpart of draw_inbetween_values, which returns for a held key, so the two
    // can share a slot without drawing over each other.
    if (key->inq_mode() != interp_hold) {
        return;
    }
    const int frame = key->inq_number();
    const int length = key->inq_interp_len();
    const int first_shown = m_display->inq_first_shown_row();
    const int scene_length = m_display->inq_scene_length();
    KRVRectangle row;
    for (int i = 1; i <= length; ++i) {
        // The comparison includes equality, so the first shown row gets no mark either.
        if (m_row + i <= first_shown) {
            continue;
        }
        if (row_in_box(m_row + i, box, &row)) {
            draw_hold_mark(painter, row, i == length, frame + i == scene_length);
        }
    }
}

void DisplayNumericKeyCell::draw_hold_mark(GraphicCanvasPainter_PBC* painter,
                                           const KRVRectangle& rect, bool last, bool scene_end) {
    painter->setcolour(inq_colour_for_key(m_on_screen ? KRVDrawNormal : KRVDrawDimmed, false));
    const double x = (rect.inq_left() + rect.inq_right()) / 2.0;
    const Vector2 from(x, rect.inq_top());
    Vector2 to(x, rect.inq_bottom());
    if (last || scene_end) {
        to.y += 2.0;
    }
    // The end of the scene wins over the end of the hold: a hold that reaches the last frame gets
    // the end line and not the arrow.
    if (scene_end && m_display) {
        m_display->draw_end_line(painter, from, to);
    } else if (last && m_display) {
        m_display->draw_arrow_line(painter, from, to);
    } else {
        painter->newpath();
        painter->moveto(from);
        painter->lineto(to);
        painter->stroke();
    }
}

void DisplayNumericKeyCell::draw_ratioed_values(GraphicCanvasPainter_PBC* painter,
                                                const KRVRectangle&, KRVDrawState state,
                                                const Vector2*) {
    KeyCell* key = inq_key();
    DisplayNumericSubColumn* display = inq_numeric_display();
    NumericSubColumn* track = inq_numeric_sub_column();
    if (!key || !display || !track) {
        return;
    }
    const InterpMode mode = key->inq_mode();
    // Other interpolation modes draw no numbers for a ratioed key.
    if (mode != interp_inbetween && mode != interp_hold) {
        return;
    }
    painter->setcolour(inq_colour_for_key(state, false));
    // A key scrolled off the top starts at the first visible row: with the key on row 10, a length
    // of 5 and row 13 shown first, rows 13 to 15 are drawn.
    const int first = m_on_screen ? m_row + 1 : display->inq_first_shown_row();
    const int last = m_row + key->inq_interp_len();
    // If the first visible row is at or before the key, the key lies below the view; if it is past
    // last, the whole stretch has scrolled away. Neither leaves rows to draw.
    if (first <= m_row || first > last) {
        return;
    }
    // The width must be refitted before it is read, or the boxes below would use the old slot
    // width.
    display->update_value_width();
    const double w = display->inq_value_width();
    const int scene_length = track->inq_scene_length();
    for (int f = first; f <= last; ++f) {
        // f serves both as a row and as the frame asked of the track, so it has to stay within 1
        // to the scene length.
        if (f < 1 || f > scene_length) {
            continue;
        }
        const KRVRectangle row = display->inq_bounds_for_row(f);
        for (int e = 0; e < element_count(); ++e) {
            KRVRectangle box = row;
            box.set_left(row.inq_left() + e * w);
            box.set_right(box.inq_left() + w);
            display->draw_value_text(painter, box, 1, value_text(e, track->inq_element(e, f)));
        }
    }
}

// ---- Editing

void DisplayNumericKeyCell::set_edit_field(int part, int element) {
    // The stored rectangle is left as it was, so a later start_text_edit keeps using the one from
    // the last hit.
    m_edit_part = part;
    m_edit_element = element;
}

// Finds the number under point and stores what the text edit needs. It walks the slots as
// draw_cell_foreground does: with slots of 40 and brackets of 6 from left edge 0, the value is 0
// to 40, the increment answers from 40 to 86 and the next element starts at 92. A miss returns
// false and leaves the earlier result standing, except that a shown digit of 3 clears the part.
bool DisplayNumericKeyCell::hit_test_edit_field(const Vector2& point) {
    DisplayNumericSubColumn* display = inq_numeric_display();
    if (!display) {
        return false;
    }
    const TypeDigits type(display->inq_display_type());
    if (type.shown == 3) {
        m_edit_part = edit_nothing;
        return false;
    }
    const double w = display->inq_value_width();
    const double b = display->inq_bracket_width();
    KRVRectangle r = inq_bounds().inq_rectangle();
    const double right = r.inq_right();
    for (int e = 0; e < element_count(); ++e) {
        const KRVRectangle value = cut_left(&r, w);
        if (value.is_inside(point)) {
            m_edit_part = edit_value;
            m_edit_rect = value;
            // The cell's corner is kept with the rectangle so that inq_text_edit_rectangle can
            // follow the cell if it moves.
            m_edit_origin = inq_bounds().inq_rectangle().inq_bottom_left();
            m_edit_element = e;
            return true;
        }
        if (!type.has_increment()) {
            continue;
        }
        KRVRectangle increment = r;
        increment.set_right(r.inq_left() + b + w);
        if (increment.is_inside(point)) {
            m_edit_part = type.increment == 3 ? edit_frame_increment : edit_key_increment;
            // The hit area takes in the opening bracket. The rectangle for editing starts after it
            // and runs to the cell's right edge, which gives the text more room than the slot.
            m_edit_rect = increment;
            m_edit_rect.set_left(increment.inq_left() + b);
            m_edit_rect.set_right(right);
            m_edit_origin = inq_bounds().inq_rectangle().inq_bottom_left();
            m_edit_element = e;
            return true;
        }
        r.set_left(r.inq_left() + b + w + b);
    }
    return false;
}

bool DisplayNumericKeyCell::do_double_click(const Vector2& point) {
    NumericSubColumn* track = inq_numeric_sub_column();
    NumericKeyCell* key = inq_numeric_key();
    // The hit test comes last because it changes the edit fields; a path column or a ratioed key
    // is turned away before that happens.
    if (!track || !key || track->is_path_column() || key->inq_is_ratioed() ||
        !hit_test_edit_field(point)) {
        return false;
    }
    return start_text_edit(nullptr);
}

bool DisplayNumericKeyCell::start_text_edit(const KRVString*) {
    m_pending_text.reset();
    NumericKeyCell* key = inq_numeric_key();
    if (!key) {
        return false;
    }
    // An edit started without a hit test (a key just made, say) takes the
    // first number.
    if (m_edit_rect.is_empty() && m_edit_part != edit_nothing) {
        m_edit_element = 0;
        // A point 1 in from the bottom-left corner lies in the first value slot, so the ordinary
        // hit test fills in the part, rectangle and origin.
        if (!hit_test_edit_field(inq_bounds().inq_rectangle().inq_bottom_left() +
                                 Vector2(1.0, 1.0))) {
            return false;
        }
    }
    KRVString text;
    switch (m_edit_part) {
        case edit_value:
            text = value_text(m_edit_element, key_element(m_edit_element));
            break;
        case edit_frame_increment:
            text =
                delta_text(m_edit_element, key->inq_difference_from_previous_frame(m_edit_element));
            break;
        case edit_key_increment:
            text =
                delta_text(m_edit_element, key->inq_difference_from_previous_key(m_edit_element));
            break;
        default:
            // With edit_nothing there is no number to type over, so no edit starts.
            return false;
    }
    text.strip_whitespace();
    // The text is kept in a member because the base class is given a pointer to it; it must
    // outlast this call and is freed when the edit finishes or another one starts.
    m_pending_text = std::make_unique<KRVString>(text);
    return BaseDisplayCell::start_text_edit(m_pending_text.get());
}

void DisplayNumericKeyCell::have_finished_text_edit(const KRVString& new_text) {
    if (!m_display) {
        return;
    }
    // Cleared before the checks below, so a dropped edit does not leave the cell marked as being
    // edited.
    m_editing = false;
    NumericKeyCell* key = inq_numeric_key();
    NumericSubColumn* track = inq_numeric_sub_column();
    XSheet* xsheet = inq_xsheet();
    // The sheet takes the step; without one (a key not shown in a sheet) the
    // edit is dropped.
    if (key && track && xsheet && m_edit_element >= 0 && m_edit_element < element_count()) {
        const int e = m_edit_element;
        const bool y = track->is_y_column(e);
        KRVDefaultUnitHandler* units = track->inq_unit_handler();
        const double old_value = key_element(e);
        // Starting from the old value means that a branch which sets nothing ends as no change in
        // the comparison below.
        double new_value = old_value;
        double d = 0.0;
        // Text that does not parse leaves the value as it was.
        auto parse = [&](double* out, bool delta) {
            if (!units) {
                char* end = nullptr;
                KRVString stripped = new_text;
                const std::string s = stripped.strip_whitespace().str();
                const double v = std::strtod(s.c_str(), &end);
                // The whole trimmed text has to be one finite number: "12.5" is taken, while
                // "12a", an empty text and "inf" are refused. out is written only on success.
                if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) {
                    return false;
                }
                *out = v;
                return true;
            }
            if (delta) {
                return y ? units->delta_y_to_internal(new_text, *out, position_flag())
                         : units->delta_x_to_internal(new_text, *out, position_flag());
            }
            return y ? units->y_to_internal(new_text, *out, position_flag())
                     : units->x_to_internal(new_text, *out, position_flag());
        };
        // The first key has no previous one, so an edit of its increment falls through both
        // increment branches: the value stays and no message claims that the text was bad.
        KeyCell* prev = key->inq_prev_key();
        bool refused = false;
        if (m_edit_part == edit_value) {
            double v = old_value;
            if (parse(&v, false)) {
                new_value = v;
            } else {
                refused = true;
            }
        } else if (m_edit_part == edit_frame_increment && prev) {
            if (parse(&d, true)) {
                // The value moves by as much as the increment was changed: with a value of 10 and
                // a frame increment of 2, typing 5 gives 5 - 2 + 10 = 13.
                new_value = d - key->inq_difference_from_previous_frame(e) + old_value;
            } else {
                refused = true;
            }
        } else if (m_edit_part == edit_key_increment && prev) {
            auto* data = dynamic_cast<BaseNumericCellData*>(prev->inq_data());
            if (data && e < data->inq_order()) {
                if (parse(&d, true)) {
                    // Here the typed number counts from the previous key: a previous value of 8
                    // and a typed 5 give 13, whatever this key held before.
                    new_value = data->inq_element(e) + d;
                } else {
                    refused = true;
                }
            }
        }
        // The number put back on screen would otherwise look like the edit
        // was taken: the window's status line says why it was not.
        if (GraphicWindow* window =
                inq_canvas() != nullptr ? inq_canvas()->inq_window() : nullptr) {
            KRVString stripped = new_text;
            // An edit that is not refused sets an empty message, so an earlier refusal does not
            // stay on the status line.
            window->set_message(refused ? KRVString("\"") + stripped.strip_whitespace() +
                                              KRVString("\" is not a number: the value stays ") +
                                              value_text(e, old_value) + KRVString(".")
                                        : KRVString());
        }
        // A difference this small counts as no change and puts no step in the history.
        if (std::fabs(old_value - new_value) > 1e-9) {
            auto* evt = new NumericValueChangeEvt(this, old_value, new_value, e);
            // The event is applied first and then handed to the sheet, which closes it as one undo
            // step.
            evt->toggle();
            xsheet->add_change_event(evt);
            xsheet->end_change("number edit");
        }
    }
    m_pending_text.reset();
}

// Moves the edit to the next number for a direction of 1 or more, to the previous one when
// negative, and starts it again in place for 0. Steps inside the cell come from a hit test one
// slot away from the centre of the present rectangle; past the last or first number the
// neighbouring key takes over.
bool DisplayNumericKeyCell::move_to_editing_next_cell(int direction) {
    DisplayNumericSubColumn* display = inq_numeric_display();
    KeyCell* key = inq_key();
    if (!display || !key) {
        return false;
    }
    const int n = element_count();
    const double w = display->inq_value_width();
    const double k = display->inq_key_area_width();
    const double b = display->inq_bracket_width();
    const Vector2 centre = inq_text_edit_rectangle().inq_centre();
    const KRVRectangle bounds = inq_bounds().inq_rectangle();
    int e = m_edit_element;
    KeyCell* target = key;
    if (direction >= 1) {
        // Tells whether the last element still has its increment to the right. With one element,
        // slots of 40, brackets of 6 and a key area of 20, the cell is 112 wide. From the value's
        // centre at 20, 20 + 66 = 86 is inside, so e steps back and the same element is tested at
        // 60, its increment. From the increment, centred at 79, 145 is outside and the next key
        // follows.
        if (e == n - 1 && bounds.is_inside(centre + Vector2(k + b + w, 0.0))) {
            --e;
        }
        if (e < n - 1) {
            m_edit_element = e < 0 ? 0 : e + 1;
            hit_test_edit_field(centre + Vector2(w, 0.0));
        } else {
            m_edit_element = 0;
            target = key->inq_next_key();
            // After the last key the edit goes round to the first one of the track.
            if (!target && m_display->inq_sub_column()) {
                target = static_cast<KeyCell*>(
                    m_display->inq_sub_column()->inq_key_cell_list()->inq_first_cell());
            }
            auto* shown =
                target ? dynamic_cast<DisplayNumericKeyCell*>(target->inq_display_cell()) : nullptr;
            // The target may have no numeric display; the move is then given up before any other
            // cell's edit fields are touched.
            if (!shown) {
                return false;
            }
            // The edit fields belong to the target cell, which will run its own start_text_edit,
            // so the hit test is made on it and not on this cell.
            shown->m_edit_element = 0;
            shown->hit_test_edit_field(shown->inq_bounds().inq_rectangle().inq_bottom_left() +
                                       Vector2(1.0, 1.0));
        }
    } else if (direction < 0) {
        // The mirror of the forward test: in the same 112 wide cell the increment's centre at 79
        // gives 79 - 46 = 33, which is inside, so e steps up and the test at 39 finds the value of
        // the same element.
        if (e == 0 && bounds.is_inside(centre - Vector2(w + b, 0.0))) {
            ++e;
        }
        if (e > 0) {
            m_edit_element = e > n - 1 ? n - 1 : e - 1;
            hit_test_edit_field(centre - Vector2(w, 0.0));
        } else {
            m_edit_element = 0;
            target = key->inq_prev_key();
            // Before the first key the edit goes round to the last one.
            if (!target && m_display->inq_sub_column()) {
                target = static_cast<KeyCell*>(
                    m_display->inq_sub_column()->inq_key_cell_list()->inq_last_cell());
            }
            auto* shown =
                target ? dynamic_cast<DisplayNumericKeyCell*>(target->inq_display_cell()) : nullptr;
            if (!shown) {
                return false;
            }
            shown->m_edit_element = n - 1;
            // Entering from the right must skip the key area and the closing bracket: in the 112
            // wide cell the point lies at 112 - (3 + 20 + 6) = 83, inside the increment.
            shown->hit_test_edit_field(shown->inq_bounds().inq_rectangle().inq_bottom_right() +
                                       Vector2(-(3.0 + k + b), 1.0));
        }
    } else {
        hit_test_edit_field(centre);
    }
    return move_to_editing_cell(target);
}

int DisplayNumericKeyCell::inq_text_alignment() const {
    return 2;
}

KRVRectangle DisplayNumericKeyCell::inq_text_edit_rectangle() const {
    KRVRectangle r = m_edit_rect;
    // Shifts the stored rectangle by as much as the cell has moved since the hit: a corner that
    // went from (100, 200) to (100, 188) takes the rectangle down by 12.
    r.move_by(inq_bounds().inq_rectangle().inq_bottom_left() - m_edit_origin);
    return r;
}

KeyCellSubInspector* DisplayNumericKeyCell::inq_sub_inspector() const {
    return NumericKeyCellSubInspector::inq_inspector();
}
