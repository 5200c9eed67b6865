/*
 * Makes a drag of the Ink tool pick by its box, overriding the pick mode and nothing else.
 */
#include "zteditdrawui/tools/ZtAreaInkOutsideTool.h"

#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtAreaInkOutsideTool::ZtAreaInkOutsideTool(ZtDrawToolkit* toolkit)
    : ZtInkTool(toolkit, ZtDrawToolkit::area_ink_outside) {
    set_tool_cursor(66);
}

int ZtAreaInkOutsideTool::inq_pick_mode() const {
    return inq_moved() ? pick_box_on_drawing : pick_none;
}
