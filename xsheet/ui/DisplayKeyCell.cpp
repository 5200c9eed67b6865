/*
 * Draws a key with the hold or inbetween line that runs down from it and the blanked rows beside
 * it, and previews and applies changes of its hold length. set_bounds works out the line's box,
 * which drawing, the refresh area and the hold preview then read, so layout has to come first. The
 * same two blank-row tests serve drawing and the refresh area, which keeps both in step. Selection
 * changes go on to the key selection list, and a new hold length goes to the xsheet as a change
 * event.
 */
#include "xsheet/ui/DisplayKeyCell.h"

#include <algorithm>

#include "app/OrvaneApp_PBC.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/splineui/FairingDisplayer.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/HoldLengthEvt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/KeyCellTimingInspector_qt.h"
#include "xsheet/ui/XSheetUIHelpers.h"

namespace {

// Frame-number keys mark the frames picked for the window's frame list,
// not a selection of keys to edit.
constexpr unsigned long frame_number_type = 7;

}  // namespace

DisplayKeyCell::DisplayKeyCell(KeyCell* key, DisplaySubColumn* display, int row)
    : BaseDisplayCell(key, display, row) {}

DisplayKeyCell::~DisplayKeyCell() {
    // Report the unselection while this is still a key display.
    if (is_selected()) {
        // Called from the base destructor, the virtual call would no longer reach the override in
        // this class, which is the one that tells the key selection list.
        set_selected(false);
    }
}

KeyCell* DisplayKeyCell::inq_key() const {
    // The constructor accepts only a KeyCell, which is what the unchecked cast relies on.
    return static_cast<KeyCell*>(m_cell);
}

void DisplayKeyCell::set_bounds() {
    // Read before the base layout, so the test at the end has both the earlier on-screen state and
    // the present one.
    const bool was_above = !m_on_screen;
    BaseDisplayCell::set_bounds();
    // Emptied before the early return, so a display without a key or sub-column keeps no line box
    // from an earlier layout.
    m_inbetween_box.set_empty();
    KeyCell* key = inq_key();
    if (!key || !m_display) {
        return;
    }
    int first_shown = m_display->inq_first_shown_row();
    // The line starts on the row below an on-screen key, or on the first shown row for an
    // off-screen one. A key on row 10 with length 5 covers rows 11 to 15; scrolled so that row 13
    // shows first, it covers 13 to 15.
    int first = m_on_screen ? m_row + 1 : first_shown;
    int last = m_row + key->inq_interp_len();
    if (KeyCell* next = key->inq_next_key()) {
        BaseDisplayCell* next_display = next->inq_display_cell();
        if (next_display &&
            (next_display->inq_row() <= 0 || next_display->inq_row() < first_shown)) {
            // The next key is itself above the view, so none of this line can show. Ending the
            // range before it starts leaves the box empty.
            last = first - 1;
        }
    }
    if (last >= first) {
        KRVRectangle a = m_display->inq_bounds_for_row(first);
        KRVRectangle b = m_display->inq_bounds_for_row(last);
        m_inbetween_box.add(a.inq_top_left());
        // y grows upwards, so this pulls the corner in 2 units from the right edge and 1 unit up
        // from the bottom edge.
        m_inbetween_box.add(b.inq_bottom_right() + Vector2(-2.0, 1.0));
    }
    // A key above the view draws only the part of its inbetween line below
    // the first shown row, fitted to what shows: rows moved by a scroll do
    // not carry that line's new shape.
    if ((was_above || !m_on_screen) && !m_inbetween_box.is_empty()) {
        if (DisplayXSheet* sheet = m_display->inq_display_xsheet()) {
            sheet->scroll_reshaped(m_inbetween_box);
        }
    }
}

BoundingBox DisplayKeyCell::inq_affected_bounds() const {
    BoundingBox box = inq_bounds();
    if (!m_inbetween_box.is_empty()) {
        box.add(m_inbetween_box);
    }
    if (!box.is_empty()) {
        box = BoundingBox(box.inq_min() - Vector2(0.0, 1.0), box.inq_max());
    }
    KeyCell* key = inq_key();
    KeyCell* prev = key ? key->inq_prev_key() : nullptr;
    // The previous key's line runs down towards this key, so its box belongs to the affected area
    // too. The dynamic_cast gives null for a missing display as well as for one of another class.
    if (prev) {
        if (auto* prev_display = dynamic_cast<DisplayKeyCell*>(prev->inq_display_cell())) {
            const BoundingBox& prev_box = prev_display->inq_inbetween_rect();
            if (!prev_box.is_empty()) {
                box.add(prev_box);
            }
        }
    }
    int first = 0;
    int last = 0;
    // Adding the far end of the blank run is enough, because a bounding box also spans the rows
    // between that end and what it already holds.
    if (m_display && inq_blank_above(&first, &last)) {
        box.add(m_display->inq_bounds_for_row(first));
    }
    if (m_display && inq_blank_below(&first, &last)) {
        box.add(m_display->inq_bounds_for_row(last));
    }
    return box;
}

void DisplayKeyCell::draw_cell_foreground(GraphicCanvasPainter_PBC* painter,
                                          const KRVRectangle& rect, KRVDrawState state,
                                          const Vector2* offset) {
    BaseDisplayCell::draw_cell_foreground(painter, rect, state, offset);
}

void DisplayKeyCell::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                     const Vector2* offset) {
    // The on-screen flag and the line box used below come from layout, so it is brought up to date
    // first.
    ensure_laid_out();
    KRVRectangle clip = xsui::painter_clip(painter);
    if (m_on_screen) {
        BaseDisplayCell::draw_foreground(painter, state, offset);
    }
    // This does not depend on the key being on screen, so a line still shows after its key has
    // scrolled off. With an offset the line is left out, while the blanked rows are still drawn.
    if (!m_inbetween_box.is_empty() && xsui::meets(clip, m_inbetween_box) && !offset) {
        draw_inbetween_in_rect(painter, m_inbetween_box.inq_rectangle(), state, offset);
    }
    if (!m_display) {
        return;
    }
    int first = 0;
    int last = 0;
    if (inq_blank_above(&first, &last)) {
        m_display->draw_blanking(painter, clip, first, last, state);
    }
    if (inq_blank_below(&first, &last)) {
        m_display->draw_blanking(painter, clip, first, last, state);
    }
}

void DisplayKeyCell::set_selected(bool selected) {
    // Kept because the base call overwrites the state, and the list should hear only of real
    // changes. Frame-number keys take the new state too but never reach the list.
    bool was = is_selected();
    BaseDisplayCell::set_selected(selected);
    KeyCell* key = inq_key();
    if (was == selected || !key || !m_display || key->inq_type() == frame_number_type) {
        return;
    }
    if (KeyCellSelectionList* list = m_display->inq_key_selection_list()) {
        if (selected) {
            list->object_selected(key);
        } else {
            list->object_unselected(key);
        }
    }
}

bool DisplayKeyCell::is_editable() const {
    return true;
}

bool DisplayKeyCell::is_movable() const {
    return true;
}

bool DisplayKeyCell::inq_only_move_vert() const {
    return true;
}

void DisplayKeyCell::display_default_panels() {
    // Plain keys offer no inspector of their own; a key that has one (a
    // number, a colour, a drawing) is edited there, so it comes forward.
    OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
    if (app != nullptr && inq_sub_inspector() != nullptr) {
        app->orderfront_inspector_window();
    }
}

void DisplayKeyCell::draw_key_in_rect(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                      KRVDrawState state, bool highlight, const Vector2*) {
    KRVColour colour = inq_colour_for_key(state, highlight);
    painter->setcolour(colour);
    // Leaves a margin of 2 on the left, top and bottom and 3 on the right: a 20 by 12 cell gets a
    // 15 by 8 block.
    painter->rectfill(rect.inq_left() + 2.0, rect.inq_bottom() + 2.0, rect.inq_width() - 5.0,
                      rect.inq_height() - 4.0);
    // A key with void data gets a white bar across the middle of its block. The key colour is set
    // again afterwards, so the painter ends with the same colour either way.
    if (inq_cell_data_is_void()) {
        double y = (rect.inq_bottom() + rect.inq_top()) / 2.0;
        painter->setgray(1.0);
        painter->newpath();
        painter->moveto(rect.inq_left() + 6.0, y);
        painter->lineto(rect.inq_right() - 5.0, y);
        painter->stroke();
        painter->setcolour(colour);
    }
}

KRVColour DisplayKeyCell::inq_colour_for_key(KRVDrawState state, bool highlight) const {
    if (highlight) {
        return state == KRVDrawDimmed ? KRVColour(0.5, 0.0, 0.0) : KRVColour(1.0, 0.0, 0.0);
    }
    // Dimming darkens a highlighted key from full to half red, but lightens a plain one from black
    // to mid grey.
    return KRVColour(state == KRVDrawDimmed ? 0.5 : 0.0);
}

void DisplayKeyCell::draw_inbetween_in_rect(GraphicCanvasPainter_PBC* painter,
                                            const KRVRectangle& rect, KRVDrawState state,
                                            const Vector2*) {
    KeyCell* key = inq_key();
    if (!key || !m_display) {
        return;
    }
    painter->setcolour(inq_colour_for_key(state, false));
    InterpMode mode = key->inq_mode();
    int first_shown = m_display->inq_first_shown_row();
    if (mode == interp_hold && key->inq_interp_len() != 0) {
        double mx = (rect.inq_left() + rect.inq_right()) / 2.0;
        Vector2 from(mx, rect.inq_top());
        Vector2 to(mx, rect.inq_bottom());
        if (!m_on_screen) {
            // The key scrolled off: repeat its text, dimmed, in the first
            // visible row.
            m_on_screen = true;
            draw_text(painter, m_display->inq_bounds_for_row(first_shown), KRVDrawDimmed, nullptr);
            // The flag must drop back to false here, since set_bounds reads it as the earlier
            // state at the next layout.
            m_on_screen = false;
            painter->setcolour(inq_colour_for_key(state, false));
            // The line starts one row lower to clear the repeated text. With rows 12 high and a
            // box of 15, only 3 units remain, less than 5, so no line is drawn.
            from.y -= m_display->inq_row_height();
            if (from.y - to.y < 5.0) {
                return;
            }
        }
        if (inq_draw_arrow()) {
            m_display->draw_arrow_line(painter, from, to);
        } else if (inq_draw_bottom_line()) {
            m_display->draw_end_line(painter, from, to);
        } else {
            painter->newpath();
            painter->moveto(from);
            painter->lineto(to);
            painter->stroke();
        }
    } else if (mode == interp_inbetween && key->inq_next_key()) {
        Fairing* curve = key->inq_fairing();
        if (!curve) {
            return;
        }
        // Part of the curve lies above the view. For a key on row 10 with length 5 and row 13
        // shown first, 15 >= 13 holds and the last part is drawn from step 3. If the curve ends
        // above the first shown row, nothing is drawn.
        if (!m_on_screen && first_shown > m_row + 1) {
            if (m_row + key->inq_interp_len() >= first_shown) {
                FairingDisplayer::draw_last_part(curve, rect, inq_canvas(), first_shown - m_row,
                                                 true, key->is_increasing());
            }
        } else {
            FairingDisplayer::draw_self(curve, rect, inq_canvas(), true, key->is_increasing());
        }
    }
}

bool DisplayKeyCell::inq_draw_bottom_line() const {
    KeyCell* key = inq_key();
    // True when the hold ends exactly on the scene's last frame. In a scene of 24, key 20 with
    // length 4 gets the end line; with length 3 it reaches 23 and gets the arrow instead.
    return key && m_display && key->inq_mode() == interp_hold &&
           key->inq_number() + key->inq_interp_len() == m_display->inq_scene_length();
}

bool DisplayKeyCell::inq_draw_arrow() const {
    KeyCell* key = inq_key();
    return key && key->inq_mode() == interp_hold && !inq_draw_bottom_line();
}

bool DisplayKeyCell::inq_chose_hold_control(const Vector2& point) const {
    KeyCell* key = inq_key();
    if (!key || !m_display || !is_selectable() || !is_editable() || !is_movable() ||
        key->inq_mode() != interp_hold) {
        return false;
    }
    KRVRectangle r = m_display->inq_bounds_for_row(m_row + key->inq_interp_len());
    // The grab zone straddles the bottom edge of the hold's last row. With that edge at y 100, a
    // point at 105 hits and one at 95 misses.
    double above = point.y - r.inq_bottom();
    return above > -5.0 && above <= 5.0;
}

bool DisplayKeyCell::inq_blank_above(int* first, int* last) const {
    KeyCell* key = inq_key();
    // Only the first key of a sub-column blanks the rows above it. On row 8 with row 3 shown
    // first, it yields rows 3 to 7. On a false return first and last are left unset.
    if (!key || !m_display || key->inq_prev_key() || m_row == 1) {
        return false;
    }
    int first_shown = m_display->inq_first_shown_row();
    if (m_row <= first_shown) {
        return false;
    }
    *first = first_shown;
    *last = m_row - 1;
    return true;
}

bool DisplayKeyCell::inq_blank_below(int* first, int* last) const {
    KeyCell* key = inq_key();
    if (!key || !m_display) {
        return false;
    }
    KeyCell* next = key->inq_next_key();
    // The blank run ends just before the next key, or at the scene's end without one. A key on row
    // 5 with length 2 and a next key at 12 gives rows 8 to 11, or 10 to 11 when row 10 shows
    // first.
    int end = next ? next->inq_number() - 1 : m_display->inq_scene_length();
    int first_shown = m_display->inq_first_shown_row();
    if (m_row + key->inq_interp_len() < end && first_shown < end) {
        *first = std::max(m_row + key->inq_interp_len() + 1, first_shown);
        *last = end;
        return true;
    }
    return false;
}

void DisplayKeyCell::draw_hold_line_moved(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                          int length) {
    KeyCell* key = inq_key();
    if (!key || !m_display) {
        return;
    }
    ensure_laid_out();
    int saved = key->inq_interp_len();
    // The drawing code reads the length from the key, so the key carries the trial length during
    // the preview. It has to be put back below, or the preview would change the model.
    key->set_interp_len(length);
    KRVRectangle start = m_inbetween_box.is_empty() ? m_display->inq_bounds_for_row(m_row + 1)
                                                    : m_inbetween_box.inq_rectangle();
    KRVRectangle end = m_display->inq_bounds_for_row(m_row + length);
    KRVRectangle rect = start;
    // Keeps the bottom edge from rising above the top, so dragging the end up past the key cannot
    // turn the rectangle upside down.
    rect.set_bottom(std::min(end.inq_bottom(), start.inq_top()));
    draw_inbetween_in_rect(painter, rect, state, nullptr);
    key->set_interp_len(saved);
}

void DisplayKeyCell::move_hold_line(int length) {
    KeyCell* key = inq_key();
    if (!key) {
        return;
    }
    auto* evt = new HoldLengthEvt(this, key->inq_interp_len(), length);
    // The event is toggled whether or not there is an xsheet. With one, the event is handed over
    // to it; without one, it is deleted here.
    evt->toggle();
    if (XSheet* xsheet = inq_xsheet()) {
        xsheet->add_change_event(evt);
        xsheet->end_change("change hold length");
    } else {
        delete evt;
    }
}

int DisplayKeyCell::inq_next_key_number() const {
    KeyCell* key = inq_key();
    KeyCell* next = key ? key->inq_next_key() : nullptr;
    if (next) {
        return next->inq_number();
    }
    // The last key answers one past the scene's end, as if a key stood there: 25 for a scene of
    // 24.
    return (m_display ? m_display->inq_scene_length() : 0) + 1;
}

KeyCellSubInspector* DisplayKeyCell::inq_sub_inspector() const {
    // Null makes display_default_panels leave the inspector window alone.
    return nullptr;
}

KeyCellSubInspector* DisplayKeyCell::inq_timing_inspector() const {
    KeyCell* key = inq_key();
    // Only a key that can be inbetweened gets the inspector with the editor; other keys, and a
    // missing key, get the compact one.
    if (key != nullptr && key->can_set_mode(interp_inbetween)) {
        return KeyCellTimingInspector::inq_with_editor();
    }
    return KeyCellTimingInspector::inq_compact();
}
