/*
 * Builds the pick map of a dragged box from the region layer's own smart fill and leaves picking,
 * outlining and the release to the base classes. The modifier flags are kept from press, drag and
 * modifier events, because the map builder reads them to decide whether colour 1 regions stay in.
 */
#include "zteditdrawui/tools/ZtSmartFillTool.h"

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int keep_colour_1_flag = 4;
constexpr zt_lcolour no_neighbour_colour = 1;

}  // namespace

ZtSmartFillTool::ZtSmartFillTool(ZtDrawToolkit* toolkit)
    : ZtFillPaintTool(toolkit, ZtDrawToolkit::smart_fill) {
    set_tool_cursor(64);
}

int ZtSmartFillTool::inq_pick_mode() const {
    // Until the drag threshold is passed there is no pick mode, which is how a click comes to
    // change nothing.
    return inq_moved() ? pick_smart_box : pick_none;
}

void ZtSmartFillTool::zttool_mouse_down(const KRVMouseEvent* event) {
    if (event) {
        m_flags = event->inq_modifiers();
    }
    ZtFillPaintTool::zttool_mouse_down(event);
}

void ZtSmartFillTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (event) {
        m_flags = event->inq_modifiers();
    }
    ZtFillPaintTool::zttool_mouse_dragged(event);
}

void ZtSmartFillTool::zttool_modifiers_changed(int flags) {
    ZtFillPaintTool::zttool_modifiers_changed(flags);
    // A change in other modifiers leaves the map valid, so they are merely stored. For this flag
    // the new value must be in m_flags before update(), since the rebuild reads it there.
    if ((flags & keep_colour_1_flag) != (m_flags & keep_colour_1_flag)) {
        m_flags = flags;
        // The box did not move, but the choice changed.
        force_repick();
        if (inq_button_down()) {
            update();
            redraw_now();
        }
    }
    m_flags = flags;
}

void ZtSmartFillTool::zttool_mouse_up() {
    // Both answers are taken before the base class handles the release, so the message speaks of
    // the pick as it stood when the button came up.
    const bool boxed = inq_moved();
    const bool found = inq_has_pick();
    ZtFillPaintTool::zttool_mouse_up();
    if (boxed && !found) {
        if (ZtDrawCanvas* canvas = inq_canvas()) {
            canvas->report_message("Smart Fill found nothing to fill");
        }
    }
}

std::unique_ptr<DrawRegionLColourMap> ZtSmartFillTool::build_pick_map(int mode, int layer) {
    if (mode == pick_smart_box) {
        return build_smart_fill_map(inq_box_bounds());
    }
    return ZtFillPaintTool::build_pick_map(mode, layer);
}

std::unique_ptr<DrawRegionLColourMap> ZtSmartFillTool::build_smart_fill_map(
    const BoundingBox& box) {
    ZtDrawCanvas* canvas = inq_canvas();
    IntRect rect;
    // An empty box, as left by a band without area, looks up no drawing and ends in the empty map
    // below.
    DisplayDraw* dd = canvas && !box.is_empty() ? canvas->canvas2displaydraw(box, &rect) : nullptr;
    const Drawing* d = dd ? dd->inq_draw4read() : nullptr;
    if (!d) {
        return std::make_unique<DrawRegionLColourMap>();
    }
    std::unique_ptr<DrawRegionLColourMap> map;
    if (d->inq_is_processed()) {
        if (const std::unique_ptr<RegionLyrROInterface> lyr = d->new_region_lyr_interface4read(0)) {
            map = lyr->smart_fill_map(rect);
        }
    }
    // An unprocessed drawing, a missing layer or a fill without a result still yields a map on the
    // drawing's templates, so the code below needs no null test.
    if (!map) {
        map = std::make_unique<DrawRegionLColourMap>(d->inq_templates_used());
    }
    if (!(m_flags & keep_colour_1_flag)) {
        // The search covers the whole drawing, not the box, so that no colour 1 entry of the map
        // is missed. The regions are listed first and deleted from the map afterwards.
        const IntRect whole(d->inq_height(), 0, 0, d->inq_width());
        if (const std::unique_ptr<DrawRegionList> left_out =
                map->get_regions(no_neighbour_colour, whole)) {
            for (int i = 0; i < left_out->size(); ++i) {
                map->delete_region(left_out->inq_region(i));
            }
        }
    }
    dd->finished_with_draw(&d);
    return map;
}
