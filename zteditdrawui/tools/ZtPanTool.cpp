#include "zteditdrawui/tools/ZtPanTool.h"

#include "platform/panelkit/KRVMouseEvent.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtPanTool::ZtPanTool(ZtDrawToolkit* toolkit) : ZtTool(toolkit, ZtDrawToolkit::pan) {
    set_tool_cursor(8);
}

void ZtPanTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas || !event) {
        return;
    }
    // The previous pointer position taken through the present view: the
    // drawing point that was under it comes back under the pointer.
    const Vector2 d = event->inq_location() - canvas->screen2canvas(inq_last_screen_point());
    if (d.x != 0 || d.y != 0) {
        canvas->pan_image(d);
    }
}
