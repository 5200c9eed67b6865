/*
 * Zooms out on mouse release, using the event's canvas or else the tool's own; with neither,
 * nothing happens.
 */
#include "platform/panelkit/ZoomOutGTool.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVMouseEvent.h"

ZoomOutGTool::ZoomOutGTool(Toolkit_PBC* toolkit) : GraphicTool(kId, toolkit) {
    // The cursor number, 18, is separate from the tool id, 17.
    set_cursor(KRVCreateCursor::inq_cursor(18));
}

ZoomOutGTool::~ZoomOutGTool() = default;

void ZoomOutGTool::mouse_up(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = event->inq_canvas() ? event->inq_canvas() : inq_canvas();
    if (canvas) {
        canvas->cmd_zoomout();
    }
}
