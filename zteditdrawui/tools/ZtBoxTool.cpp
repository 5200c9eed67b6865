/*
 * Follows a rubber band drag to its release and passes the finished box to the derived tool.
 */
#include "zteditdrawui/tools/ZtBoxTool.h"

ZtBoxTool::ZtBoxTool(ZtDrawToolkit* toolkit, int id) : ZtTool(toolkit, id) {
    m_uses_rubber_band = true;
}

void ZtBoxTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    ZtTool::zttool_mouse_dragged(event);
    redraw_now();
}

void ZtBoxTool::zttool_mouse_up() {
    // Read first, because the base release ends the drag.
    const BoundingBox box = inq_box_bounds();
    ZtTool::zttool_mouse_up();
    if (!box.is_empty()) {
        box_selected(box.inq_rectangle());
    }
    redraw_now();
}
