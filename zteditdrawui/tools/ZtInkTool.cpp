/*
 * Directs Fill Paint's picking to the toolkit's current ink layer and decides which old colour may
 * give way to which new one.
 */
#include "zteditdrawui/tools/ZtInkTool.h"

#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtInkTool::ZtInkTool(ZtDrawToolkit* toolkit) : ZtInkTool(toolkit, ZtDrawToolkit::ink) {
    set_tool_cursor(61);
}

ZtInkTool::ZtInkTool(ZtDrawToolkit* toolkit, int id) : ZtFillPaintTool(toolkit, id) {}

int ZtInkTool::inq_pick_layer() const {
    return (inq_toolkit() ? inq_toolkit()->inq_curr_ink_index() : 0) + 1;
}

bool ZtInkTool::inq_may_recolour(const TemplateColour& old, const TemplateColour& now) const {
    if (old == now) {
        return false;
    }
    if (!inq_toolkit() || !inq_toolkit()->inq_ink_protected(old)) {
        return true;
    }
    // Over a protected colour, a template colour of index 255 passes, while one of index 12 is
    // refused.
    return now == system_colour(2) || (now.inq_template() && now.inq_index() == 255);
}
