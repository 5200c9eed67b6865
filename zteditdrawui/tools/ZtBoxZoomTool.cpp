/*
 * Hands the dragged box, still in canvas units, to the canvas's own zoom, and does nothing without
 * a canvas.
 */
#include "zteditdrawui/tools/ZtBoxZoomTool.h"

#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtBoxZoomTool::ZtBoxZoomTool(ZtDrawToolkit* toolkit) : ZtBoxTool(toolkit, ZtDrawToolkit::box_zoom) {
    set_tool_cursor(7);
}

void ZtBoxZoomTool::box_selected(const KRVRectangle& box) {
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        canvas->zoom_rect_to_win(box, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, false);
    }
}
