/*
 * Turns a press, drag and release into one zoom request, sent to the canvas on release. The band
 * keeps the press point and the rectangle, while m_dragged tells a drag from a click. Drags and
 * releases without an active band are ignored.
 */
#include "platform/panelkit/ZoomInGTool.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVMouseEvent.h"

ZoomInGTool::ZoomInGTool(bool push, Toolkit_PBC* toolkit)
    : GraphicTool(kId, toolkit), m_push(push) {
    set_cursor(KRVCreateCursor::inq_cursor(10));
}

ZoomInGTool::~ZoomInGTool() = default;

void ZoomInGTool::mouse_down(const KRVMouseEvent* event) {
    m_band = VBoundingBox(event->inq_canvas() ? event->inq_canvas() : inq_canvas());
    m_band.mouse_down(event->inq_location());
    m_dragged = false;
}

void ZoomInGTool::mouse_dragged(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    if (!m_band.inq_is_active() || !canvas) {
        return;
    }
    // Small jitters during a click are not a drag.
    if (!m_dragged && event->inq_location().distance2_to(m_band.inq_start()) <=
                          canvas->inq_selection_distance2()) {
        return;
    }
    // Once set, the distance is no longer tested, so the band may shrink back towards its start
    // and still count as a drag.
    m_dragged = true;
    m_band.mouse_dragged(event->inq_location());
}

void ZoomInGTool::mouse_up(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    if (!m_band.inq_is_active()) {
        return;
    }
    // The band is ended before the canvas is checked, so it never stays active after a release. A
    // click ends at its start point, dropping the jitter.
    m_band.mouse_up(m_dragged ? event->inq_location() : m_band.inq_start());
    if (!canvas) {
        return;
    }
    // A drag that leaves an empty rectangle is handled as a click.
    if (m_dragged && !m_band.inq_rect().is_empty()) {
        canvas->zoom_to_canvas_rect(m_band.inq_rect(), m_push ? 1 : 0);
    } else if (event->inq_alt()) {
        canvas->cmd_zoomout();
    } else {
        canvas->zoom_about(m_band.inq_start(), 2.0, m_push);
    }
    m_dragged = false;
}

void ZoomInGTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    m_band.draw_self(painter);
}
