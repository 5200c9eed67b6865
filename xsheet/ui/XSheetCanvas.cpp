/*
 * Shows the sheet as a spreadsheet: the canvas origin stays at y 0 and vertical moves become a
 * change of the first shown row, while horizontal moves really pan the canvas and put the first
 * column back at the left. Wheel moves arrive in view_changed and drags held outside in the two
 * autoscroll methods, which share autoscroll_row and clamp_autoscroll_x. Layout and redraw
 * requests gather between frames and are carried out by update.
 */
#include "xsheet/ui/XSheetCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// An empty sheet counts as 0 wide, which makes the span in do_autoscroll negative or zero and
// leaves the slider alone.
double sheet_width(const DisplayXSheet* sheet) {
    return sheet->inq_bounds().is_empty() ? 0.0 : sheet->inq_bounds().inq_width();
}

}  // namespace

XSheetCanvas::XSheetCanvas() {
    // Whole-pixel moves keep what is already painted: scrolling repaints only
    // the band it uncovers (and the pinned first column). The sheet is never
    // zoomed.
    set_autoscroll_enabled(true);
    set_zoom_limits(1.0, 1.0);
}

XSheetCanvas::~XSheetCanvas() {
    // Cells that go with the display list may still end an edit.
    remove_all_graphics(true);
    m_display_xsheet = nullptr;
    m_cell_editor.reset();
}

void XSheetCanvas::set_display_xsheet(DisplayXSheet* sheet) {
    m_display_xsheet = sheet;
    if (sheet != nullptr) {
        // Rounded up, so 12.2 becomes 13: the tallest font still fits and rows stay whole units
        // high.
        sheet->set_row_height(static_cast<int>(std::ceil(sheet->inq_min_row_height())));
        // Both this setter and set_cell_editor hand the editor to the sheet, so the two may be
        // called in either order.
        sheet->set_cell_editor(m_cell_editor.get());
    }
}

void XSheetCanvas::set_scroll_handler(XSheetScrollHandler* handler) {
    m_xsheet_scroll_handler = handler;
    GraphicCanvas_PBC::set_scroll_handler(handler);
}

void XSheetCanvas::set_cell_editor(std::unique_ptr<XSheetCellEditor> editor) {
    if (m_display_xsheet != nullptr) {
        // The sheet gets the new editor before the move below destroys the old one, so it is not
        // left with a dangling pointer.
        m_display_xsheet->set_cell_editor(editor.get());
    }
    m_cell_editor = std::move(editor);
}

void XSheetCanvas::finish_text_edit() {
    if (m_cell_editor == nullptr) {
        return;
    }
    // Through the editor, not the cell: a closed editor never reads its
    // bound cell, which may be gone after a focus loss closed the edit.
    if (m_cell_editor->inq_cell() != nullptr) {
        // End code 0 unbinds the cell, so a second call finds no cell and does nothing.
        m_cell_editor->finish(0);
    }
}

void XSheetCanvas::add_to_pending_redraw(const KRVRectangle& area) {
    m_pending_redraw.add(area);
}

void XSheetCanvas::pin_first_column() {
    if (m_display_xsheet == nullptr) {
        return;
    }
    if (DisplayColumn* first = m_display_xsheet->inq_first_column()) {
        // The column stands one unit right of the visible edge. view_changed tests for the same
        // offset, so the two must change together.
        first->set_top_point(Vector2(inq_zoom_xy().x + 1.0, first->inq_top_point().y));
        first->recalc_column_positions_and_width();
    }
}

void XSheetCanvas::update() {
    auto* window = dynamic_cast<XSheetWindow_PBC*>(inq_window());
    // The new layout comes before the pan and the redraw below, and the whole area is queued so
    // that this same update repaints it.
    if (window != nullptr && window->inq_needs_column_size_recalc() &&
        m_display_xsheet != nullptr) {
        m_display_xsheet->recalc_column_positions_and_width();
        m_display_xsheet->set_bounds();
        window->clear_needs_column_size_recalc();
        add_to_pending_redraw(inq_area());
    }
    if (m_xsheet_scroll_handler != nullptr && m_xsheet_scroll_handler->inq_needs_horiz_scroll()) {
        const double target = m_xsheet_scroll_handler->inq_horiz_scroll_target();
        m_xsheet_scroll_handler->do_horiz_scroll(target);
        m_xsheet_scroll_handler->set_horiz_slider(target);
    }
    if (!m_pending_redraw.is_empty()) {
        // Copied and emptied before the request goes out, so an area added during that call is
        // kept for the next update.
        const BoundingBox pending = m_pending_redraw;
        m_pending_redraw.set_empty();
        need_redraw(pending);
    }
    GraphicCanvas_PBC::update();
}

void XSheetCanvas::display_primitives(const KRVRectangle& area) {
    if (m_display_xsheet == nullptr) {
        GraphicCanvas_PBC::display_primitives(area);
        return;
    }
    GraphicCanvasPainter_PBC* painter = inq_painter();
    // Saving and restoring the painter state keeps the sheet's drawing settings from reaching the
    // tool drawn afterwards.
    painter->gsave();
    m_display_xsheet->draw_self(area);
    painter->grestore();
    // Requests for displays already flagged are dropped until they have
    // been drawn once more.
    m_display_xsheet->did_update();
}

void XSheetCanvas::resize() {
    if (m_display_xsheet != nullptr) {
        // The bounds are set last because they depend on the column widths and positions worked
        // out just before.
        m_display_xsheet->fit_to_canvas();
        m_display_xsheet->recalc_column_positions_and_width();
        m_display_xsheet->set_bounds();
    }
    if (auto* window = dynamic_cast<XSheetWindow_PBC*>(inq_window())) {
        window->refresh_scroll_bars();
    }
}

void XSheetCanvas::view_changed() {
    GraphicCanvas_PBC::view_changed();
    if (m_in_view_change || m_display_xsheet == nullptr) {
        return;
    }
    // Keeps a nested call, should moving the view below lead to one, from counting the same move
    // twice.
    m_in_view_change = true;
    const Vector2 origin = inq_zoom_xy();
    if (origin.y != 0.0) {
        // Moving the view down shows later frames.
        m_vertical_rest -= origin.y;
        const double row_height = m_display_xsheet->inq_row_height();
        // The cast drops the fraction in both directions. With rows 16 high, a move to y -40 gives
        // 2 rows and a rest of 8; a further -10 makes 18, so one more row and a rest of 2.
        const int rows = static_cast<int>(m_vertical_rest / row_height);
        // The rows are taken off even if the clamp below cuts the scroll, so moves past an end do
        // not pile up.
        m_vertical_rest -= rows * row_height;
        set_zoom_xy(origin.x, 0.0);
        const int shown = m_display_xsheet->inq_first_shown_row();
        // The first row that brings the last footer line to the bottom: 100 frames, 2 footer lines
        // and 30 visible lines give 73, showing 73 to 102. A sheet shorter than the window gives
        // 1.
        const int last =
            std::max(m_display_xsheet->inq_scene_length() + m_display_xsheet->inq_footer_lines() -
                         m_display_xsheet->inq_vis_scroll_lines() + 1,
                     1);
        // Autoscroll has its own limit and may already have gone past last. With shown 90 and last
        // 73, the upper bound is 90: a step down stays put and a step up of 2 gives 88, without a
        // jump back to 73.
        const int first = std::clamp(shown + rows, 1, std::max(last, shown));
        if (first != shown) {
            auto* window = dynamic_cast<XSheetWindow_PBC*>(inq_window());
            if (window != nullptr) {
                window->about_to_scroll();
            }
            m_display_xsheet->vertical_scroll_to_line(first);
            if (window != nullptr) {
                window->did_scroll();
            }
            if (m_xsheet_scroll_handler != nullptr) {
                m_xsheet_scroll_handler->set_vert_slider(
                    m_display_xsheet->inq_vert_scroll_bar_position());
            }
        }
    }
    DisplayColumn* first_column = m_display_xsheet->inq_first_column();
    // A column already in place needs neither layout nor redraw, as after a purely vertical move.
    if (first_column != nullptr && first_column->inq_top_point().x != inq_zoom_xy().x + 1.0) {
        pin_first_column();
        need_redraw(first_column->inq_bounds());
    }
    m_in_view_change = false;
}

int XSheetCanvas::autoscroll_row(double delta_y) const {
    const int shown = m_display_xsheet->inq_first_shown_row();
    const int rows = static_cast<int>(delta_y / m_display_xsheet->inq_row_height() + 0.5);
    if (rows == 0) {
        return shown;
    }
    // Canvas y grows upwards, so a pointer above the area gives positive rows and an earlier first
    // row.
    int first = shown - rows;
    if (first > 0) {
        const int last = m_display_xsheet->inq_scene_length() - 10;
        if (first > last) {
            first = last;
        }
    }
    // Has to follow the cap above, which can itself fall below 1: a scene of 8 frames gives last
    // -2, corrected here to row 1.
    if (first <= 0) {
        first = 1;
    }
    return first;
}

// Cuts a pan so that the view stays within the sheet; a sheet no wider than the view does not pan.
// For a sheet from 0 to 1000 and a view from 600 to 900, a step of 150 would reach 1050, so 1000 -
// 600 - 300 = 100 is returned.
double XSheetCanvas::clamp_autoscroll_x(double delta_x) const {
    const KRVRectangle area = inq_area();
    const BoundingBox bounds = m_display_xsheet->inq_bounds();
    if (bounds.is_empty() || area.inq_width() >= bounds.inq_width()) {
        return 0.0;
    }
    const double origin = inq_zoom_xy().x;
    if (bounds.inq_min().x > area.inq_left() + delta_x) {
        return bounds.inq_min().x - origin;
    }
    if (bounds.inq_max().x < area.inq_right() + delta_x) {
        return bounds.inq_max().x - origin - area.inq_width();
    }
    return delta_x;
}

void XSheetCanvas::about_to_autoscroll(Vector2* delta) {
    if (delta == nullptr || m_display_xsheet == nullptr) {
        return;
    }
    const int first = autoscroll_row(delta->y);
    if (first != m_display_xsheet->inq_first_shown_row()) {
        m_display_xsheet->vertical_scroll_to_line(first);
    }
    // The sheet has already scrolled by rows, so no vertical move is left for the caller to apply
    // to the canvas.
    delta->y = 0.0;
    delta->x = clamp_autoscroll_x(delta->x);
}

bool XSheetCanvas::do_autoscroll(const KRVMouseEvent* event) {
    if (!inq_autoscroll_enabled() || event == nullptr || m_display_xsheet == nullptr) {
        return false;
    }
    KRVRectangle live = inq_area();
    const double rows_top =
        m_display_xsheet->inq_bounds_for_row(m_display_xsheet->inq_first_shown_row()).inq_top();
    // Lowers the top edge to the first shown row, so that a pointer over the header rows counts as
    // outside and scrolls up.
    if (rows_top < live.inq_top()) {
        live.set_top(rows_top);
    }
    const Vector2 p = event->inq_location();
    if (p.x >= live.inq_left() && p.x <= live.inq_right() && p.y >= live.inq_bottom() &&
        p.y <= live.inq_top()) {
        return false;
    }
    Vector2 delta(0.0, 0.0);
    if (inq_autoscroll_horizontal()) {
        if (p.x < live.inq_left()) {
            delta.x = p.x - live.inq_left();
        } else if (p.x > live.inq_right()) {
            delta.x = p.x - live.inq_right();
        }
    }
    if (inq_autoscroll_vertical()) {
        if (p.y < live.inq_bottom()) {
            delta.y = p.y - live.inq_bottom();
        } else if (p.y > live.inq_top()) {
            delta.y = p.y - live.inq_top();
        }
    }
    bool scrolled = false;
    // With vertical autoscroll off, delta.y is still 0 and the shown row comes back unchanged.
    const int first = autoscroll_row(delta.y);
    if (first != m_display_xsheet->inq_first_shown_row()) {
        m_display_xsheet->vertical_scroll_to_line(first);
        const double total = m_display_xsheet->inq_total_scroll_height();
        if (m_xsheet_scroll_handler != nullptr && total > 0.0) {
            m_xsheet_scroll_handler->set_vert_slider(m_display_xsheet->inq_row_height() * first /
                                                     total);
        }
        scrolled = true;
    }
    // Panning goes by whole units so that the painted pixels can be moved.
    const double dx = std::trunc(clamp_autoscroll_x(delta.x));
    if (dx != 0.0) {
        const Vector2 origin = inq_zoom_xy();
        set_zoom_xy(origin.x + dx, origin.y);
        m_display_xsheet->recalc_column_positions_and_width();
        if (DisplayColumn* column = m_display_xsheet->inq_first_column()) {
            // This column stands still while the others pan, so pixels moved with the view would
            // be wrong here.
            need_redraw(column->inq_bounds());
        }
        // The distance the view can travel: a sheet 1000 wide in a view of 200 gives 800, so an
        // origin of 200 puts the slider at 0.25.
        const double span = sheet_width(m_display_xsheet) - inq_area().inq_width();
        if (m_xsheet_scroll_handler != nullptr && span > 0.0) {
            m_xsheet_scroll_handler->set_horiz_slider(inq_zoom_xy().x / span);
        }
        scrolled = true;
    }
    return scrolled;
}
