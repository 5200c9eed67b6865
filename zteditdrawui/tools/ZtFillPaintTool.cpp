/*
 * Steers the region pick through a press: the press updates the pick and freezes it, a drag thaws
 * and updates it, and the release lets the base class act before thawing. It also supplies the
 * rules of the pick: its mode and layer, which regions are outlined and which colour changes a box
 * may make.
 */
#include "zteditdrawui/tools/ZtFillPaintTool.h"

#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int threshold = 15;

}  // namespace

ZtFillPaintTool::ZtFillPaintTool(ZtDrawToolkit* toolkit)
    : ZtFillPaintTool(toolkit, ZtDrawToolkit::fill_paint) {
    set_tool_cursor(60);
}

ZtFillPaintTool::ZtFillPaintTool(ZtDrawToolkit* toolkit, int id) : ZtRegionPickTool(toolkit, id) {
    m_uses_rubber_band = true;
}

int ZtFillPaintTool::inq_pick_mode() const {
    return inq_moved() ? pick_box : pick_point;
}

int ZtFillPaintTool::inq_pick_layer() const {
    return 0;
}

int ZtFillPaintTool::inq_drag_threshold() const {
    return threshold;
}

void ZtFillPaintTool::zttool_mouse_down(const KRVMouseEvent* event) {
    ZtRegionPickTool::zttool_mouse_down(event);
    // A press that came without pointer motion before it (a tablet tap)
    // still freezes the pick of the press point.
    update();
    set_pick_frozen(true);
}

void ZtFillPaintTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    ZtRegionPickTool::zttool_mouse_dragged(event);
    set_pick_frozen(false);
    update();
    redraw_overlay();
    redraw_now();
}

void ZtFillPaintTool::zttool_mouse_up() {
    // Runs while a click's pick is still frozen; thawed earlier, the pick could move to the point
    // of release.
    ZtRegionPickTool::zttool_mouse_up();
    redraw_overlay();
    redraw_now();
    set_pick_frozen(false);
}

bool ZtFillPaintTool::inq_highlight_region(const RegionLyrROInterface* layer, zt_region r) const {
    if (!layer || layer->region_colour(r) != system_colour(1)) {
        return true;
    }
    const IntRect b = layer->region_bounds(r);
    // Half-open bounds: the last pixel column is x2 - 1.
    const int w = layer->inq_width();
    const int h = layer->inq_height();
    // Each comparison adds 0 or 1. In a drawing 100 by 80, bounds of x 0 to 100 and y 10 to 20
    // touch left and right: 2, so no outline.
    const int edges = (b.x2 - 1 >= w - 1) + (b.y2 - 1 >= h - 1) + (b.y1 <= 0) + (b.x1 <= 0);
    return edges <= 1;
}

bool ZtFillPaintTool::inq_may_recolour(const TemplateColour& old, const TemplateColour& now) const {
    const TemplateColour unpainted = system_colour(0);
    return old != now && (old == unpainted || now == unpainted);
}
