/*
 * Translates between bar positions from 0 to 1 and offsets of the exposure sheet. A user's move
 * enters at did_scroll, which passes it to do_horiz_scroll, a pan of the canvas origin, or to
 * do_vert_scroll, a move of the sheet's rows, and then redraws at once. In the other direction
 * setup_scrollbars reads the sheet and canvas sizes and sets both sliders. Calls to
 * set_scroll_bars pass a size ratio and a position for one axis and -1 for the other.
 * m_horiz_position carries the horizontal position from one setup to the next.
 */
#include "xsheet/ui/XSheetScrollHandler.h"

#include <algorithm>

#include "platform/panelkit/RedrawController.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// Empty bounds count as width 0, which setup_scrollbars handles like a sheet that fits the view.
double width_of(const DisplayXSheet* sheet) {
    return sheet->inq_bounds().is_empty() ? 0.0 : sheet->inq_bounds().inq_rectangle().inq_width();
}

XSheetWindow_PBC* window_of(XSheetCanvas* canvas) {
    return dynamic_cast<XSheetWindow_PBC*>(canvas->inq_window());
}

}  // namespace

XSheetScrollHandler::XSheetScrollHandler(XSheetCanvas* canvas, ScrollBarHost* view, bool horizontal,
                                         bool vertical)
    : ScrollHandler(view, horizontal, vertical), m_canvas(canvas) {}

XSheetScrollHandler::~XSheetScrollHandler() = default;

void XSheetScrollHandler::set_needs_to_horiz_scroll_to(double target) {
    // The flag is needed beside the target because 0, the left edge, is itself a valid target.
    m_horiz_scroll_target = target;
    m_needs_horiz_scroll = true;
}

void XSheetScrollHandler::set_done_horiz_scroll() {
    m_horiz_scroll_target = 0.0;
    m_needs_horiz_scroll = false;
}

void XSheetScrollHandler::scroll_horiz_to_show(const KRVRectangle& r) {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    const KRVRectangle area = m_canvas->inq_area();
    if (r.inq_left() > area.inq_left() && r.inq_right() < area.inq_right()) {
        return;
    }
    // The target is a share of the width beyond the view. With a sheet 1000 wide, a view of 600, a
    // first column of 50 and r starting at 250, it is (250 - 50) / 400 = 0.5; the later pan of 200
    // puts r just right of the pinned column. A span of exactly 0 gives 0 instead of a division by
    // zero.
    const double span = width_of(sheet) - area.inq_width();
    if (span < 0.0) {
        return;
    }
    double target = span > 0.0 ? (r.inq_left() - sheet->inq_first_column_width()) / span : 0.0;
    set_needs_to_horiz_scroll_to(std::clamp(target, 0.0, 1.0));
}

void XSheetScrollHandler::do_vert_scroll(double position) {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    XSheetWindow_PBC* window = window_of(m_canvas);
    if (window != nullptr) {
        window->about_to_scroll();
    }
    sheet->perform_vertical_scroll(position);
    if (window != nullptr) {
        window->did_scroll();
    }
}

void XSheetScrollHandler::do_horiz_scroll(double position) {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    // Cleared before the early return below, so a pending pan counts as done even when the canvas
    // is already there.
    m_needs_horiz_scroll = false;
    const double visible = m_canvas->inq_area().inq_width();
    const double total = width_of(sheet);
    double offset = total > visible ? (total - visible) * position : 0.0;
    // Cut to whole units: 400 units of spare width at position 0.333 give 133.2, so 133.
    offset = static_cast<double>(static_cast<long long>(offset));
    const Vector2 origin = m_canvas->inq_zoom_xy();
    if (offset == origin.x) {
        return;
    }
    m_canvas->set_zoom_xy(offset, origin.y);
    m_canvas->pin_first_column();
    m_canvas->add_to_pending_redraw(m_canvas->inq_area());
    if (total > 0.0) {
        set_scroll_bars(visible / total, position, -1.0, -1.0);
    }
}

void XSheetScrollHandler::setup_scrollbars() {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    set_vert_slider(sheet->inq_vert_scroll_bar_position());
    const double visible = m_canvas->inq_area().inq_width();
    const double total = width_of(sheet);
    if (total > visible) {
        // A sheet that lost width (a column taken away, hidden or narrowed)
        // must not stay panned past its right edge.
        const double furthest = static_cast<double>(static_cast<long long>(total - visible));
        const Vector2 origin = m_canvas->inq_zoom_xy();
        // A sheet shrunk to 800 in a view of 600 has its furthest origin at 200; a canvas panned
        // to 350 comes back to 200 and the slider goes to its end.
        if (origin.x > furthest) {
            m_canvas->set_zoom_xy(furthest, origin.y);
            m_canvas->pin_first_column();
            m_canvas->add_to_pending_redraw(m_canvas->inq_area());
            m_horiz_position = 1.0;
        }
        set_horiz_slider(m_horiz_position);
        return;
    }
    set_horiz_slider(0.0);
    m_canvas->set_zoom_xy(0.0, m_canvas->inq_zoom_xy().y);
    m_canvas->pin_first_column();
    m_canvas->add_to_pending_redraw(m_canvas->inq_area());
}

void XSheetScrollHandler::set_vert_slider(double position) {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    const double total = sheet->inq_total_required_height();
    const double ratio = total > 0.0 ? m_canvas->inq_area().inq_height() / total : 1.0;
    if (ratio > 1.0) {
        set_scroll_bars(-1.0, -1.0, 1.0, 0.0);
    }
    // The bar counts from the bottom, so a position of 0.25 from the top is set as 0.75.
    set_scroll_bars(-1.0, -1.0, ratio, 1.0 - position);
}

void XSheetScrollHandler::set_horiz_slider(double position) {
    DisplayXSheet* sheet = m_canvas->inq_display_xsheet();
    if (sheet == nullptr) {
        return;
    }
    const double total = width_of(sheet);
    const double ratio = total > 0.0 ? m_canvas->inq_area().inq_width() / total : 1.0;
    if (ratio > 1.0) {
        set_scroll_bars(1.0, 0.0, -1.0, -1.0);
    }
    set_scroll_bars(ratio, position, -1.0, -1.0);
    m_horiz_position = position;
}

void XSheetScrollHandler::did_scroll(double horizontal, double vertical) {
    if (m_canvas->inq_display_xsheet() == nullptr) {
        return;
    }
    // A pending edit is applied before the sheet moves under it.
    if (XSheetCellEditor* editor = m_canvas->inq_cell_editor(); editor && editor->is_editing()) {
        editor->take_text();
    }
    // A negative value skips its axis. The position is stored even when do_horiz_scroll found the
    // canvas already in place.
    if (horizontal >= 0.0) {
        do_horiz_scroll(horizontal);
        m_horiz_position = horizontal;
        m_canvas->update();
        RedrawController::inq_redraw_controller()->redraw();
    }
    if (vertical >= 0.0) {
        do_vert_scroll(1.0 - vertical);
        m_vert_position = 1.0 - vertical;
        m_canvas->update();
        RedrawController::inq_redraw_controller()->redraw();
    }
}
