/*
 * Moves the canvas by the distance the mouse travelled between events. mouse_down notes the screen
 * position, each mouse_dragged turns the step since then into canvas units and pans by it, and
 * mouse_up puts the tool's cursor back.
 */
#include "platform/panelkit/PanGTool.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RedrawController.h"

namespace {

// The canvas named by the event wins over the tool's own; the result may be null, so callers test
// it.
GraphicCanvas_PBC* canvas_of(const GraphicTool* tool, const KRVMouseEvent* event) {
    return event->inq_canvas() ? event->inq_canvas() : tool->inq_canvas();
}

}  // namespace

PanGTool::PanGTool(Toolkit_PBC* toolkit) : GraphicTool(kId, toolkit) {
    set_cursor(KRVCreateCursor::inq_cursor(123));
}

PanGTool::~PanGTool() = default;

void PanGTool::mouse_down(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = canvas_of(this, event);
    if (!canvas) {
        return;
    }
    m_last_screen = canvas->canvas2screen(event->inq_location());
    canvas->set_cursor(KRVCreateCursor::inq_cursor(124));
}

void PanGTool::mouse_dragged(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = canvas_of(this, event);
    if (!canvas) {
        return;
    }
    // Converted before panning, while the event's canvas point still matches the view it is
    // converted with.
    Vector2 screen = canvas->canvas2screen(event->inq_location());
    // Screen pixels divided by zoom give canvas units: a 10 pixel step at zoom 2 pans by 5.
    Vector2 delta = (screen - m_last_screen) / canvas->inq_zoom();
    m_last_screen = screen;
    if (delta.x != 0 || delta.y != 0) {
        canvas->pan_image(delta);
        // The canvas may refuse to move; follow where the mouse is now on it.
        m_last_screen = screen;
        RedrawController::inq_redraw_controller()->redraw();
    }
}

void PanGTool::mouse_up(const KRVMouseEvent* event) {
    if (GraphicCanvas_PBC* canvas = canvas_of(this, event)) {
        // Ends the cursor 124 that mouse_down set for the drag.
        canvas->set_cursor(inq_cursor());
    }
}
