/*
 * Turns mouse gestures on the exposure sheet into selecting, moving cells, reordering columns and
 * changing hold lengths. mouse_down clears the gesture state, finds what was pressed and picks a
 * mode, m_moving or m_band, which stays fixed until the next press. mouse_dragged updates only a
 * pending result (m_hold_length, m_row_offset or m_band_box) that draw_self previews, and mouse_up
 * applies it. Column order is the exception: it changes during the drag itself. The b and h keys,
 * tracked by key_down and key_up, make a press set a hold length at once instead.
 */
#include "xsheet/ui/XSheetPointerTool.h"

#include <algorithm>
#include <vector>

#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "scene/KRVScene.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/ColumnOrderEvt.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// The grey of the rubber band.
constexpr double band_grey = 0.6;

}  // namespace

XSheetPointerTool::XSheetPointerTool(Toolkit_PBC* toolkit) : GraphicTool(kId, toolkit) {
    set_cursor(KRVCreateCursor::inq_cursor(cursor_rest));
}

XSheetPointerTool::~XSheetPointerTool() = default;

// Asks the window first and falls back to scanning the canvas's graphics, so a canvas whose window
// is of another type, or has no sheet yet, can still supply one. Null means there is no sheet, and
// the mouse handlers then do nothing.
DisplayXSheet* XSheetPointerTool::display_xsheet_of(GraphicCanvas_PBC* canvas) {
    if (!canvas) {
        return nullptr;
    }
    if (auto* window = dynamic_cast<XSheetWindow_PBC*>(canvas->inq_window())) {
        if (DisplayXSheet* sheet = window->inq_display_xsheet()) {
            return sheet;
        }
    }
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g; g = g->inq_next()) {
        if (auto* sheet = dynamic_cast<DisplayXSheet*>(g)) {
            return sheet;
        }
    }
    return nullptr;
}

// ---- Pressing

void XSheetPointerTool::mouse_down(const KRVMouseEvent* event) {
    // All state of the last gesture is cleared before the sheet is tested, so a press without a
    // sheet leaves no old mode or cell pointer behind for the later events.
    m_canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    m_sheet = display_xsheet_of(m_canvas);
    m_moving = false;
    m_band = false;
    m_press_selected = false;
    m_press_toggled = false;
    m_toggle_withdrawn = false;
    m_not_moved_yet = true;
    m_order_recorded = false;
    m_dragging = false;
    m_band_box = BoundingBox();
    m_redraw_box = BoundingBox();
    m_pressed_cell = nullptr;
    m_direct = false;
    m_hold_cell = nullptr;
    m_row_offset = 0;
    if (!m_sheet) {
        return;
    }
    // The first click of a double-click may have scrolled the sheet (its row
    // was only partly shown): the second one is taken where that row went.
    m_gesture_shift = Vector2(0.0, 0.0);
    // With a row height of 16 and one row scrolled by the first click, the second click is read 16
    // units further along y. The shift is kept for the whole gesture, since the drag and release
    // points need the same correction as the press.
    if (event->inq_is_double_click() && m_rows_scrolled_by_click != 0) {
        m_gesture_shift = Vector2(0.0, m_rows_scrolled_by_click * m_sheet->inq_row_height());
    }
    m_rows_scrolled_by_click = 0;
    m_press_point = event->inq_location() + m_gesture_shift;
    m_current_point = m_press_point;
    m_shift = event->inq_shift();
    m_press_slot = m_sheet->inq_slot_containing(m_press_point);

    // A press with b or h held ends here with neither mode set, so a drag that follows changes
    // nothing.
    if (m_b_held || m_h_held) {
        press_with_hold_key(event);
        return;
    }

    // The cell pressed, or the nearest key above an empty frame.
    BaseDisplayCell* slot_cell = m_press_slot.inq_disp_cell();
    BaseDisplayCell* cell = slot_cell;
    DisplaySubColumn* sub = m_press_slot.inq_disp_sub_column();
    if (!cell && sub && sub->inq_sub_column() && m_press_slot.inq_frame() >= 1) {
        BaseCell* key = sub->inq_sub_column()->inq_key_cell_list()->find_cell_at_or_before(
            m_press_slot.inq_frame());
        // A key without a display cell cannot be selected, so the search goes on upwards to one
        // that has it.
        for (; key && !cell; key = key->inq_prev()) {
            cell = key->inq_display_cell();
        }
    }
    if (cell && !cell->is_selectable()) {
        cell = nullptr;
    }
    m_pressed_cell = cell;
    // False when the cell was only found above an empty frame. Such a cell can be selected by the
    // press, but a drag does not move it.
    m_direct = cell && cell == slot_cell;
    const bool double_click = event->inq_is_double_click();

    // The hold control is tested before the selection rules, so grabbing it starts a drag without
    // changing what is selected.
    m_hold_cell = m_sheet->inq_chose_hold_control(m_press_point);
    if (m_hold_cell) {
        m_moving = true;
        KeyCell* key = m_hold_cell->inq_key();
        m_start_hold_length = key ? key->inq_interp_len() : 0;
        m_hold_length = m_start_hold_length;
    } else if (!cell || (double_click && !m_direct)) {
        if (!double_click) {
            if (!m_shift) {
                deselect_all();
            }
            m_band = true;
        } else if (sub) {
            deselect_all();
            // The double-click may have put a cell in the empty frame, so the slot is looked up
            // again and the panels are shown for whatever is there now.
            sub->handle_double_click(m_press_slot.inq_frame(), m_press_point);
            m_press_slot = m_sheet->inq_slot_containing(m_press_point);
            if (BaseDisplayCell* made = m_press_slot.inq_disp_cell()) {
                made->display_default_panels();
                m_redraw_box.add(made->inq_affected_bounds());
            }
        }
    } else if (event->inq_alt() || event->inq_control()) {
        if (DisplaySubColumn* own = cell->inq_disp_sub_column()) {
            if (event->inq_alt()) {
                own->do_alt_select_from_cell(cell);
            } else {
                own->do_command_select_from_cell(cell);
            }
        }
        add_selection_area();
    } else {
        const bool m = event->inq_meta();
        if (!cell->is_selected() || !cell->is_editable()) {
            if (!m_shift) {
                deselect_all();
            }
            cell->set_selected(true);
            m_canvas->add_selection(cell);
            m_redraw_box.add(cell->inq_affected_bounds());
            // Pressing an unselected cell and dragging draws a band; with the meta key down the
            // same drag moves the cell at once. Without meta, moving takes a second press on the
            // cell now selected.
            m_band = !m;
            m_moving = m;
            m_press_toggled = true;
            m_press_selected = true;
        } else if (m_shift) {
            // A shift press on an empty frame below a selected key leaves that key selected; only
            // a press on the cell itself takes it out.
            if (m_direct) {
                cell->set_selected(false);
                m_canvas->remove_selection(cell);
                m_redraw_box.add(cell->inq_affected_bounds());
                m_band = !m;
                m_moving = m;
                m_press_toggled = true;
            }
        } else if (double_click) {
            if (m_direct) {
                cell->do_double_click(m_press_point);
                cell->display_default_panels();
                m_redraw_box.add(cell->inq_affected_bounds());
            }
        } else {
            m_moving = true;
        }
    }

    if (m_moving) {
        if (m_hold_cell) {
            set_cursor_type(cursor_move_hold);
        } else if (m_direct) {
            set_cursor_type(m_pressed_cell->inq_only_move_horiz() ? cursor_move_columns
                                                                  : cursor_move_cells);
        }
        m_canvas->change_cursor();
    }
    if (!m_redraw_box.is_empty()) {
        m_canvas->need_redraw(m_redraw_box);
    }
    // The canvas scrolls by itself only in directions the drag can use: down the rows for holds
    // and cells, sideways for columns, both for a band. mouse_up turns both back on.
    const bool vert =
        m_hold_cell || (m_pressed_cell && m_pressed_cell->inq_only_move_vert()) || m_band;
    const bool horiz = (m_pressed_cell && m_pressed_cell->inq_only_move_horiz()) || m_band;
    m_canvas->set_autoscroll(horiz, vert);
}

void XSheetPointerTool::press_with_hold_key(const KRVMouseEvent*) {
    DisplaySubColumn* sub = m_press_slot.inq_disp_sub_column();
    if (!sub || !sub->inq_sub_column()) {
        return;
    }
    const int frame = sub->inq_row_containing(m_press_point);
    BaseCell* key = sub->inq_sub_column()->inq_key_cell_list()->find_cell_at_or_before(frame);
    if (!key || !key->is_a_key()) {
        return;
    }
    auto* display = dynamic_cast<DisplayKeyCell*>(key->inq_display_cell());
    if (!display) {
        return;
    }
    int length = -1;
    if (m_b_held) {
        // The hold stops just above the frame pressed.
        length = frame - key->inq_number();
        if (length > 0) {
            --length;
        }
    }
    display->move_hold_line(length);
    m_canvas->need_redraw();
}

void XSheetPointerTool::deselect_all() {
    // The redraw area has to be gathered while the old selection still exists. The method also
    // reads m_press_slot, so the press must have been located before it is called.
    add_selection_area();
    // The first sub-column of the first column keeps its own selection:
    // the frames picked for the window's frame list.
    DisplayColumn* first = m_sheet->inq_first_column();
    DisplaySubColumn* picks = nullptr;
    if (first && first->inq_sub_column_list().count() > 0) {
        picks = static_cast<DisplaySubColumn*>(first->inq_sub_column_list().inq_at(0));
    }
    if (!picks || !picks->inq_sub_column()) {
        m_canvas->unselect_all();
        return;
    }
    std::vector<BaseDisplayCell*> picked;
    for (BaseCell* key = picks->inq_sub_column()->inq_key_cell_list()->inq_first_cell(); key;
         key = key->inq_next()) {
        BaseDisplayCell* d = key->inq_display_cell();
        if (d && d->is_selected()) {
            picked.push_back(d);
        }
    }
    // A press within that first sub-column replaces its picks only and leaves the selection in the
    // other columns alone.
    if (m_press_slot.inq_disp_sub_column() == picks && m_press_slot.inq_frame() > 0) {
        for (BaseDisplayCell* d : picked) {
            d->set_selected(false);
            m_canvas->remove_selection(d);
        }
        return;
    }
    // The picks were noted beforehand because this clears them along with the rest; they are then
    // selected again, both on the cell and in the canvas's list.
    m_canvas->unselect_all();
    for (BaseDisplayCell* d : picked) {
        d->set_selected(true);
        m_canvas->add_selection(d);
    }
}

void XSheetPointerTool::add_selection_area() {
    for (DisplayGraphic* g : m_canvas->inq_selection()) {
        m_redraw_box.add(g->inq_affected_bounds());
    }
}

void XSheetPointerTool::set_cursor_type(int type) {
    set_cursor(KRVCreateCursor::inq_cursor(type));
}

int XSheetPointerTool::row_at(const Vector2& point) const {
    // Rows depend on height alone: a pointer beside the sheet still names
    // the row it is level with.
    Vector2 p = point;
    BoundingBox b = m_sheet->inq_bounds();
    if (!b.is_empty()) {
        p.x = (b.inq_min().x + b.inq_max().x) / 2.0;
    }
    return m_sheet->inq_row_containing(p);
}

bool XSheetPointerTool::moves_columns() const {
    return m_pressed_cell && m_pressed_cell->inq_only_move_horiz();
}

bool XSheetPointerTool::moves_cells() const {
    return m_pressed_cell && m_pressed_cell->inq_only_move_vert();
}

// ---- Dragging

void XSheetPointerTool::mouse_dragged(const KRVMouseEvent* event) {
    if (!m_sheet) {
        return;
    }
    m_current_point = event->inq_location() + m_gesture_shift;
    // A drag that began on an empty frame below a selected key has m_moving set but m_direct
    // false, and falls through both branches without effect.
    if (m_moving && (m_hold_cell || m_direct)) {
        m_dragging = true;
        if (m_hold_cell) {
            drag_hold_line();
        } else if (moves_columns()) {
            drag_columns();
        } else if (moves_cells()) {
            drag_cells();
        }
        m_canvas->need_redraw();
    } else if (m_band) {
        m_dragging = true;
        drag_band();
        m_canvas->need_redraw();
    }
    GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
}

void XSheetPointerTool::drag_hold_line() {
    KeyCell* key = m_hold_cell->inq_key();
    if (!key) {
        return;
    }
    const int key_frame = key->inq_number();
    // The hold may reach the frame before the next key: with keys at 10 and 20 the row is kept
    // within 10 to 19 and the length within 0 to 9. The max keeps the upper limit from falling
    // below the lower one, which std::clamp requires.
    const int last = std::max(key_frame, m_hold_cell->inq_next_key_number() - 1);
    const int row = std::clamp(row_at(m_current_point), key_frame, last);
    const int length = row - key_frame;
    if (length != m_hold_length) {
        m_not_moved_yet = false;
        m_hold_length = length;
    }
}

void XSheetPointerTool::drag_columns() {
    DisplaySubColumn* sub = m_pressed_cell->inq_disp_sub_column();
    DisplayColumn* column = sub ? sub->inq_container() : nullptr;
    if (!column) {
        return;
    }
    // The order before the drag is taken before the first move changes it.
    ColumnOrderEvt* before = m_order_recorded ? nullptr : new ColumnOrderEvt(column, false);
    // Each step reorders the live column, so the earlier order can be captured only until the
    // first successful move. That one event is recorded once per drag, and finish_drag adds its
    // counterpart with the final order.
    if (column->move_sub_column_to(sub, m_current_point)) {
        m_not_moved_yet = false;
        if (before) {
            m_order_recorded = true;
            if (XSheet* xsheet = m_sheet->inq_xsheet()) {
                xsheet->add_change_event(before);
                // The event now belongs to the sheet's record; clearing the pointer keeps the
                // delete below from destroying it. Events made for steps that moved nothing are
                // deleted there.
                before = nullptr;
            }
        }
    }
    delete before;
}

void XSheetPointerTool::drag_cells() {
    int r = row_at(m_current_point);
    const int first = m_sheet->inq_first_shown_row();
    if (r < first) {
        // Over the header: the rows scrolled out above the first shown one.
        r = r + first - 1;
    }
    // The cells stay in place until release, so the distance is measured from the pressed cell's
    // original row on each drag event. The loops step back towards 0 until the sheet accepts a
    // distance: if 5 and 4 are refused and 3 is allowed, the offset is 3. If nothing fits it is 0.
    const int wanted = r - m_pressed_cell->inq_row();
    int found = 0;
    if (wanted > 0) {
        for (int d = wanted; d > 0; --d) {
            if (m_sheet->can_move_cells_vertically_by(d)) {
                found = d;
                break;
            }
        }
    } else {
        for (int d = wanted; d < 0; ++d) {
            if (m_sheet->can_move_cells_vertically_by(d)) {
                found = d;
                break;
            }
        }
    }
    m_not_moved_yet = false;
    m_row_offset = found;
}

void XSheetPointerTool::drag_band() {
    BoundingBox box;
    // Each end of the band takes in the bounds of the whole row slot it lies in, or just the point
    // when it is outside the sub-columns, so the band snaps to cells and covers the pressed slot
    // whichever way it is dragged.
    DisplayXSheetSlot here = m_sheet->inq_slot_containing(m_current_point);
    if (DisplaySubColumn* sub = here.inq_disp_sub_column()) {
        box.add(sub->inq_bounds_for_row(here.inq_frame()));
    } else {
        box.add(m_current_point);
    }
    if (DisplaySubColumn* sub = m_press_slot.inq_disp_sub_column()) {
        box.add(sub->inq_bounds_for_row(m_press_slot.inq_frame()));
    } else {
        box.add(m_press_point);
    }
    m_band_box = box;
    withdraw_toggle();
}

// A press changes its cell's selection at once, before it is known whether a band will follow. The
// first band drag puts the cell back as it was: one selected by the press is unselected, one
// removed by a shift press is selected again. m_toggle_withdrawn keeps this to once per gesture.
void XSheetPointerTool::withdraw_toggle() {
    if (!m_press_toggled || m_toggle_withdrawn || !m_pressed_cell) {
        return;
    }
    m_toggle_withdrawn = true;
    const bool was_selected = !m_press_selected;
    m_pressed_cell->set_selected(was_selected);
    if (was_selected) {
        m_canvas->add_selection(m_pressed_cell);
    } else {
        m_canvas->remove_selection(m_pressed_cell);
    }
    m_canvas->need_redraw(m_pressed_cell->inq_affected_bounds());
}

// ---- Releasing

void XSheetPointerTool::mouse_up(const KRVMouseEvent* event) {
    if (!m_sheet) {
        return;
    }
    m_current_point = event->inq_location() + m_gesture_shift;
    m_dragging = false;
    if (m_moving) {
        finish_drag();
    } else if (m_band) {
        finish_band();
    }
    DisplayXSheetSlot release = m_sheet->inq_slot_containing(m_current_point);
    const int frame = release.inq_frame();
    // Press and release in the same slot count as a click and make that frame current. Frames
    // outside 1 to the scene length are left out, so the header and the rows past the end do not
    // change the current frame.
    if (release.inq_disp_sub_column() == m_press_slot.inq_disp_sub_column() &&
        frame == m_press_slot.inq_frame() && frame > 0 && frame <= m_sheet->inq_scene_length()) {
        const int first_shown = m_sheet->inq_first_shown_row();
        m_sheet->set_current(frame, release.inq_disp_sub_column(), true);
        // Making the slot current may scroll the sheet. If the first shown row goes from 11 to 12,
        // the 1 kept here lets mouse_down correct the second half of a double-click.
        m_rows_scrolled_by_click = m_sheet->inq_first_shown_row() - first_shown;
        XSheet* xsheet = m_sheet->inq_xsheet();
        KRVScene* scene = xsheet ? xsheet->inq_scene() : nullptr;
        if (UIKRVScene* ui = scene ? scene->inq_ui_scene() : nullptr) {
            ui->set_current_frame(frame, false, true);
        }
    }
    m_band_box = BoundingBox();
    if (m_moving) {
        set_cursor_type(cursor_rest);
        m_canvas->change_cursor();
    }
    m_canvas->set_autoscroll(true, true);
}

void XSheetPointerTool::finish_drag() {
    // A press that never became a move leaves no change event and no undo step.
    if (m_not_moved_yet) {
        return;
    }
    XSheet* xsheet = m_sheet->inq_xsheet();
    if (m_hold_cell) {
        // A drag back to where it started changes nothing: no empty step.
        if (m_hold_length != m_start_hold_length) {
            m_hold_cell->move_hold_line(m_hold_length);
        }
        m_canvas->need_redraw();
    } else if (moves_columns()) {
        DisplaySubColumn* sub = m_pressed_cell->inq_disp_sub_column();
        DisplayColumn* column = sub ? sub->inq_container() : nullptr;
        if (!column) {
            return;
        }
        if (xsheet) {
            xsheet->add_change_event(new ColumnOrderEvt(column, true));
            xsheet->end_change("move columns");
        }
        m_canvas->need_redraw();
        // Runs after the order event has been recorded and its change ended.
        column->match_column_lists();
    } else if (moves_cells()) {
        // The area is measured once before the move and once after it, because both the rows the
        // cells leave and those they arrive in need redrawing.
        BoundingBox old_area = m_canvas->inq_selection_bounds();
        for (DisplayGraphic* g : m_canvas->inq_selection()) {
            old_area.add(g->inq_affected_bounds());
        }
        if (m_row_offset != 0) {
            m_sheet->move_cells_vertically_by(m_row_offset);
            if (xsheet) {
                xsheet->end_change("move cells");
            }
        }
        m_sheet->set_bounds();
        BoundingBox new_area = m_canvas->inq_selection_bounds();
        for (DisplayGraphic* g : m_canvas->inq_selection()) {
            new_area.add(g->inq_affected_bounds());
        }
        m_canvas->need_redraw(old_area);
        m_canvas->need_redraw(new_area);
    }
}

void XSheetPointerTool::finish_band() {
    // The box is filled only by dragging, so a plain click ends here and keeps the selection the
    // press made.
    if (m_band_box.is_empty()) {
        return;
    }
    // The second argument is true for a shift press that removed a cell or hit an empty slot, and
    // false for one that selected a cell or for a press without shift.
    m_sheet->do_bb_select(m_band_box.inq_rectangle(), m_shift && !m_press_selected);
    BoundingBox area = m_band_box;
    for (DisplayGraphic* g : m_canvas->inq_selection()) {
        area.add(g->inq_affected_bounds());
    }
    m_canvas->need_redraw(area);
}

// ---- Keys

bool XSheetPointerTool::key_down(const KRVKeyEvent* event) {
    // Pressing counts only with no modifiers down, so shortcuts using b or h do not arm the hold
    // gesture. The flags are read in mouse_down, so a key pressed in the middle of a drag affects
    // only the next press.
    if (event->inq_modifiers() == 0) {
        if (event->inq_key_code() == key_b) {
            m_b_held = true;
        } else if (event->inq_key_code() == key_h) {
            m_h_held = true;
        }
    }
    return false;
}

bool XSheetPointerTool::key_up(const KRVKeyEvent* event) {
    // Released is released, whatever else is held by then.
    if (event->inq_key_code() == key_b) {
        m_b_held = false;
    } else if (event->inq_key_code() == key_h) {
        m_h_held = false;
    }
    return false;
}

// ---- Drawing

void XSheetPointerTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!m_dragging || !m_sheet || !painter) {
        return;
    }
    if (m_moving && (m_hold_cell || m_direct)) {
        if (m_not_moved_yet) {
            return;
        }
        if (m_hold_cell) {
            // The starting state is drawn dimmed with the pending one over it, here for the hold
            // line and below for the cells. A column drag needs no preview, since the columns
            // themselves have already moved.
            m_hold_cell->draw_hold_line_moved(painter, KRVDrawDimmed, m_start_hold_length);
            m_hold_cell->draw_hold_line_moved(painter, KRVDrawNormal, m_hold_length);
        } else if (moves_cells()) {
            painter->gsave();
            painter->clip_rect(m_canvas->inq_area());
            m_sheet->draw_cells_moved_vertically_by(painter, 0, KRVDrawDimmed);
            m_sheet->draw_cells_moved_vertically_by(painter, m_row_offset, KRVDrawNormal);
            painter->grestore();
        }
    } else if (m_band) {
        draw_band(painter);
    }
}

void XSheetPointerTool::draw_band(GraphicCanvasPainter_PBC* painter) {
    if (m_band_box.is_empty()) {
        return;
    }
    const KRVRectangle box = m_band_box.inq_rectangle();
    auto fill_grey = [painter](KRVRectangle r) {
        // Leaves 2 units free at the right edge, so a band 60 wide is filled for 58. Narrower than
        // 2 it is filled whole, as the cut would turn the rectangle inside out.
        if (r.inq_width() >= 2.0) {
            r.set_right(r.inq_right() - 2.0);
        }
        painter->setgray(band_grey);
        painter->rectfill(r);
    };
    painter->gsave();
    painter->clip_rect(box);
    // The sheet's layers are painted again inside the band with the grey between background and
    // grid, so that grid lines and cells stay readable on top of it.
    m_sheet->draw_background(painter, KRVDrawNormal, nullptr);
    fill_grey(box);
    m_sheet->draw_lower_grid(painter, KRVDrawNormal, nullptr);
    m_sheet->draw_top_grid(painter, KRVDrawNormal, nullptr);
    m_sheet->draw_foreground(painter, KRVDrawNormal, nullptr);
    painter->grestore();

    // The first column stays on top of the sheet: draw it again over the
    // band's height.
    DisplayColumn* first = m_sheet->inq_first_column();
    BoundingBox first_bounds = first ? first->inq_bounds() : BoundingBox();
    // A missing first column also gives an empty box, so this return covers the calls through
    // first further down.
    if (first_bounds.is_empty()) {
        return;
    }
    // The strip is set in from the column's edges: bounds from 0 to 40 give 3 to 39.
    const double left = first_bounds.inq_min().x + 3.0;
    const double right = first_bounds.inq_max().x - 1.0;
    if (right <= left) {
        return;
    }
    const KRVRectangle strip(Vector2(left, box.inq_bottom()), Vector2(right, box.inq_top()));
    painter->gsave();
    painter->clip_rect(strip);
    first->draw_background(painter, KRVDrawNormal, nullptr);
    const double band_left = std::max(left, box.inq_left());
    const double band_right = std::min(right, box.inq_right());
    // The strip is repainted even where the band does not reach it, but the grey goes only on the
    // overlap. For a strip from 3 to 39 and a band from 20 to 90, that is 20 to 39, less the 2
    // units fill_grey leaves free.
    if (band_right > band_left) {
        fill_grey(
            KRVRectangle(Vector2(band_left, box.inq_bottom()), Vector2(band_right, box.inq_top())));
    }
    first->draw_lower_grid(painter, KRVDrawNormal, nullptr);
    first->draw_top_grid(painter, KRVDrawNormal, nullptr);
    first->draw_foreground(painter, KRVDrawNormal, nullptr);
    painter->grestore();
}
