/*
 * Turns the pointer's offset from the press into a zoom. The press stores the starting zoom, and a
 * drag works out its result from that value, so rounding does not build up from one event to the
 * next.
 */
#include "zteditdrawui/tools/ZtSlideZoomTool.h"

#include <algorithm>
#include <cmath>

#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtSlideZoomTool::ZtSlideZoomTool(ZtDrawToolkit* toolkit)
    : ZtTool(toolkit, ZtDrawToolkit::slide_zoom), m_start_zoom(1.0) {
    set_tool_cursor(67);
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        m_start_zoom = canvas->inq_zoom();
    }
}

double ZtSlideZoomTool::zoom_factor(const Vector2& offset) {
    // An offset of (30, 70) gives 2^-1 = 0.5, and (-150, -50) gives 2^2 = 4.
    return std::exp2(-(offset.x + offset.y) / 100.0);
}

void ZtSlideZoomTool::zttool_mouse_down(const KRVMouseEvent*) {
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        m_start_zoom = canvas->inq_zoom();
    }
    m_pushed = false;
}

void ZtSlideZoomTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas || !event) {
        return;
    }
    const Vector2 press = inq_press_screen_point();
    const Vector2 offset = canvas->canvas2screen(event->inq_location()) - press;
    const double f = zoom_factor(offset);
    const double z = std::clamp(m_start_zoom.x * f, ZTCAN_MAX_ZOOM_OUT, ZTCAN_MAX_ZOOM_IN);
    // A NaN compares false with both limits and so passes the clamp; it is stopped here.
    if (!std::isfinite(z) || !(z > 0)) {
        return;
    }
    // About the canvas point under the press position with the view of
    // this moment, which stays where it is on screen.
    const Vector2 about = canvas->screen2canvas(press);
    // Solves (about - origin) * z = press: at zoom 2 and press (200, 100) the origin is about -
    // (100, 50).
    const Vector2 origin = about - press / z;
    canvas->set_zoom(Zoom2(ScaleVector2(z), origin), !m_pushed);
    m_pushed = true;
}
