/*
 * Converts between the canvas's visible area and bar values from 0 to 1, in both directions.
 * canvas_view_changed turns area and extent into proportions and positions for the bars;
 * did_scroll turns a position back into a view origin and hands it to the canvas. Both measure
 * against inq_extent, which answers a frozen copy from doing_scroll until done_scroll, so each
 * doing_scroll needs its done_scroll.
 */
#include "platform/panelkit/ScrollDelegate.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/GraphicCanvas_PBC.h"

ScrollDelegate::ScrollDelegate(GraphicCanvas_PBC* canvas, ScrollBarHost* view, bool horizontal,
                               bool vertical)
    : ScrollHandler(view, horizontal, vertical), m_canvas(canvas) {}

ScrollDelegate::~ScrollDelegate() = default;

BoundingBox ScrollDelegate::inq_extent() const {
    if (m_holding) {
        return m_held_extent;
    }
    if (!m_canvas) {
        return BoundingBox();
    }
    BoundingBox extent = m_canvas->inq_scroll_extent();
    extent.add(m_canvas->inq_area());
    return extent;
}

namespace {

// Where the visible span [lo, lo + visible) lies in [start, start + whole):
// 0 at the start, 1 at the far end.
double position_in(double lo, double visible, double start, double whole) {
    double room = whole - visible;
    if (room <= 0) {
        return 0;
    }
    // A span of 50 starting at 30 in a whole from 0 to 200 has room 150 and position 30 / 150 =
    // 0.2; did_scroll reverses it as 0 + 0.2 * 150 = 30. The clamp matters while a held extent no
    // longer contains the visible area.
    return std::clamp((lo - start) / room, 0.0, 1.0);
}

double proportion_of(double visible, double whole) {
    if (whole <= 0) {
        return 1;
    }
    return std::clamp(visible / whole, 0.0, 1.0);
}

}  // namespace

void ScrollDelegate::canvas_view_changed(GraphicCanvas_PBC* canvas) {
    if (canvas != m_canvas || !m_canvas) {
        return;
    }
    BoundingBox extent = inq_extent();
    KRVRectangle area = m_canvas->inq_area();
    if (extent.is_empty()) {
        // With nothing to measure, both sliders fill their bars, at the left and at the top.
        set_scroll_bars(1, 0, 1, 1);
        return;
    }
    set_scroll_bars(
        proportion_of(area.inq_width(), extent.inq_width()),
        position_in(area.inq_left(), area.inq_width(), extent.inq_min().x, extent.inq_width()),
        proportion_of(area.inq_height(), extent.inq_height()),
        position_in(area.inq_bottom(), area.inq_height(), extent.inq_min().y, extent.inq_height()));
}

void ScrollDelegate::did_scroll(double h, double v) {
    if (!m_canvas) {
        return;
    }
    BoundingBox extent = inq_extent();
    if (extent.is_empty()) {
        return;
    }
    KRVRectangle area = m_canvas->inq_area();
    Vector2 origin = m_canvas->inq_zoom_xy();
    if (h >= 0) {
        double room = std::max(0.0, extent.inq_width() - area.inq_width());
        origin.x = extent.inq_min().x + std::min(h, 1.0) * room;
    }
    if (v >= 0) {
        double room = std::max(0.0, extent.inq_height() - area.inq_height());
        origin.y = extent.inq_min().y + std::min(v, 1.0) * room;
    }
    // Between the ends the view moves by whole pixels, so the canvas can
    // shift what is painted instead of painting it again.
    const Vector2 now = m_canvas->inq_zoom_xy();
    const double z = m_canvas->inq_zoom();
    // At zoom 2, going from 10 to 10.3 is 0.6 pixels, rounded to 1, so the origin becomes 10.5. At
    // exactly 0 or 1 the rounding is skipped, so the view reaches the very end of the extent.
    if (h > 0 && h < 1) {
        origin.x = now.x + std::round((origin.x - now.x) * z) / z;
    }
    if (v > 0 && v < 1) {
        origin.y = now.y + std::round((origin.y - now.y) * z) / z;
    }
    m_canvas->set_zoom_xy(origin.x, origin.y);
}

void ScrollDelegate::doing_scroll() {
    // The extent is read before m_holding is set; the other way round inq_extent would answer the
    // copy left from an earlier hold.
    m_held_extent = inq_extent();
    m_holding = true;
}

void ScrollDelegate::done_scroll() {
    // Cleared first, so that the bars are worked out again from the live extent.
    m_holding = false;
    canvas_view_changed(m_canvas);
}
