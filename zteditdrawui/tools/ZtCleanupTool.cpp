/*
 * Finds and recolours dirt by walking between two layers of a drawing: paint regions lead to the
 * lines beside them, and accepted lines lead to further paint. inq_pick_mode chooses the kind of
 * pick and build_pick_map carries it out; dirt_search collects candidates, shrink_to_surrounded
 * drops those tied to other lines, and add_recolourable puts what may change into the map. A
 * release goes to ZtInkTool first, and ZtRegInk then acts only on a reg layer where nothing was
 * picked.
 */
#include "zteditdrawui/tools/ZtCleanupTool.h"

#include <vector>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtRegInk.h"

namespace {

constexpr int outside_box_flag = 4;

bool is_clear(const TemplateColour& c) {
    return c == SysTempCol::inq_system_colour(1);
}

}  // namespace

// The old colour is saved in the initialiser list, before the body sets "Clear"; saved any later,
// it would be "Clear" itself and the destructor would have nothing to bring back.
ZtCleanupTool::ZtCleanupTool(ZtDrawToolkit* toolkit)
    : ZtInkTool(toolkit, ZtDrawToolkit::cleanup), m_saved_colour(current_colour()) {
    set_tool_cursor(58);
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(1));
}

ZtCleanupTool::~ZtCleanupTool() {
    ZtDrawCanvas* canvas = inq_canvas();
    const LCol2VisAtt* shown = canvas ? canvas->inq_lcol2visatt() : nullptr;
    // Without a shown colour map the old template cannot be checked, so the current colour is left
    // as it is.
    if (!shown) {
        return;
    }
    std::unique_ptr<LCol2VisAtt> map = canvas->inq_lcol2visatt(*shown, 0);
    const PalTemplatesUsed* templates = map ? map->get_templates_used() : nullptr;
    if (templates && templates->inq_index(m_saved_colour.inq_template()) >= 0 &&
        is_clear(current_colour())) {
        CurrLColManager::inq_sysmanager()->set_currlcol(m_saved_colour);
    }
}

int ZtCleanupTool::inq_id() const {
    return ZtDrawToolkit::cleanup;
}

int ZtCleanupTool::inq_pick_mode() const {
    if (ink_index() > 0) {
        // A drag on a reg layer must pick nothing: zttool_mouse_up inks the reg lines in the box
        // only when there was no pick.
        return inq_moved() ? pick_none : pick_point;
    }
    if (!inq_moved()) {
        return pick_cleanup_point;
    }
    const int flags = inq_toolkit() ? inq_toolkit()->inq_modifier_flags() : 0;
    return (flags & outside_box_flag) ? pick_box_on_drawing : pick_cleanup_box;
}

std::unique_ptr<DrawRegionLColourMap> ZtCleanupTool::build_pick_map(int mode, int layer) {
    if (mode == pick_cleanup_point) {
        ZtDrawCanvas* canvas = inq_canvas();
        return cleanup_point_map(canvas ? canvas->inq_c_current_mouse_pos() : inq_last_point());
    }
    if (mode == pick_cleanup_box) {
        return cleanup_box_map(inq_box_bounds());
    }
    return ZtInkTool::build_pick_map(mode, layer);
}

int ZtCleanupTool::ink_index() const {
    return inq_toolkit() ? inq_toolkit()->inq_curr_ink_index() : 0;
}

RegionSet ZtCleanupTool::dirt_search(const DrawRegionList& list, const RegionLyrROInterface& paint,
                                     const RegionLyrROInterface& lines, const IntRect& bounds) {
    DrawRegionList work = list;
    RegionSet processed;
    RegionSet found;
    while (!work.is_empty()) {
        const zt_region r0 = work.inq_first_region();
        const TemplateColour c0 = paint.region_colour(r0);
        const std::unique_ptr<DrawRegionList> lines_around = paint.adjacent_regions(r0);
        for (zt_region a : *lines_around) {
            const IntRect b = lines.region_bounds(a);
            // The whole line region must fit: with bounds from x 0 to 50, a line from 40 to 60 is
            // passed over, and the search does not spread through it.
            if (found.includes(a) || b.rect_is_empty() || b.x1 < bounds.x1 || b.y1 < bounds.y1 ||
                b.x2 > bounds.x2 || b.y2 > bounds.y2) {
                continue;
            }
            bool ok = true;
            DrawRegionList next;
            const std::unique_ptr<DrawRegionList> paint_around = lines.adjacent_regions(a);
            for (zt_region n : *paint_around) {
                if (!ok) {
                    break;
                }
                if (n == r0) {
                    continue;
                }
                if (!processed.includes(n)) {
                    next.add_region_to_end(n);
                }
                // Not reached for r0 itself, so a speck bordering r0 alone keeps ok true even when
                // r0 is painted.
                ok = is_clear(c0) && paint.region_colour(n) == c0;
            }
            if (ok) {
                found.add(a);
                // Neighbours join only once the line has passed every test. Neither r0 nor a
                // processed region is among them, so no region comes back and the loop ends.
                work.set_union(next);
            }
        }
        work.remove_region_from_list(r0);
        processed.add(r0);
    }
    return found;
}

void ZtCleanupTool::shrink_to_surrounded(RegionSet* set, const RegionLyrROInterface& lines,
                                         const TemplateColour& cur) {
    const LayerLColourMap* map = lines.lcolour_map();
    if (!set || !map) {
        return;
    }
    bool removed = true;
    while (removed) {
        removed = false;
        for (zt_region r : set->inq_sorted()) {
            // A region the map does not know has no neighbours to test and stays in the set.
            if (!map->region_exists(r)) {
                continue;
            }
            const std::unique_ptr<DrawRegionList> around = map->get_regions_adjacent_to(r);
            for (zt_region n : *around) {
                if (!set->includes(n) && lines.region_colour(n) != cur) {
                    set->remove(r);
                    removed = true;
                    break;
                }
            }
            if (removed) {
                break;
            }
        }
    }
}

void ZtCleanupTool::add_recolourable(const RegionSet& set, const RegionLyrROInterface& lines,
                                     DrawRegionLColourMap* map) const {
    const DrawRegionList list(set.inq_sorted());
    add_recolourable_regions(&lines, &list, map);
}

std::unique_ptr<DrawRegionLColourMap> ZtCleanupTool::cleanup_point_map(const Vector2& p) const {
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d =
        dd && canvas && BoundingBox(canvas->inq_area()).is_inside(p) && dd->canvasindraw(p)
            ? dd->inq_draw4read()
            : nullptr;
    auto map = std::make_unique<DrawRegionLColourMap>(d ? d->inq_templates_used() : nullptr);
    if (!d) {
        return map;
    }
    const IntVector2 px = dd->canvas2draw(p);
    const TemplateColour cur = current_colour();
    {
        // The inner block destroys both layer interfaces before finished_with_draw gives up the
        // drawing they read from.
        std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        std::unique_ptr<RegionLyrROInterface> lines =
            d->new_region_lyr_interface4read(ink_index() + 1);
        RegionSet candidates;
        const zt_region line = lines->region_at(px);
        // A line hit directly is taken without the dirt test; in paint, only the line layer starts
        // a search.
        if (line != ZT_NO_REGION) {
            candidates.add(line);
        } else if (ink_index() <= 0) {
            DrawRegionList start;
            start.add_region_to_end(paint->region_at(px));
            candidates =
                dirt_search(start, *paint, *lines, IntRect(d->inq_height(), 0, 0, d->inq_width()));
            shrink_to_surrounded(&candidates, *lines, cur);
        }
        add_recolourable(candidates, *lines, map.get());
    }
    dd->finished_with_draw(&d);
    return map;
}

std::unique_ptr<DrawRegionLColourMap> ZtCleanupTool::cleanup_box_map(const BoundingBox& box) const {
    DisplayDraw* dd = inq_displaydraw();
    const Drawing* d = dd && !box.is_empty() ? dd->inq_draw4read() : nullptr;
    auto map = std::make_unique<DrawRegionLColourMap>(d ? d->inq_templates_used() : nullptr);
    if (!d) {
        return map;
    }
    const IntRect rect =
        dd->canvas2draw(box).intersection(IntRect(d->inq_height(), 0, 0, d->inq_width()));
    const TemplateColour cur = current_colour();
    {
        std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        std::unique_ptr<RegionLyrROInterface> lines =
            d->new_region_lyr_interface4read(ink_index() + 1);
        // The clipped box serves twice: it selects the starting paint regions and bounds the
        // lines. Paint reaching beyond the box can still be searched, but a line that leaves the
        // box is not picked.
        RegionSet candidates = dirt_search(*paint->regions_in_rect_c(rect), *paint, *lines, rect);
        shrink_to_surrounded(&candidates, *lines, cur);
        add_recolourable(candidates, *lines, map.get());
    }
    dd->finished_with_draw(&d);
    return map;
}

void ZtCleanupTool::zttool_mouse_up() {
    // The pick and the drag state are copied before the base release, which ends the drag; the
    // code below still depends on them.
    const bool had = inq_has_pick();
    // The rectangle before the release ends the drag.
    const BoundingBox dragged(inq_press_point(), inq_last_point());
    const bool moved = inq_moved();
    const Vector2 last = inq_last_point();
    ZtInkTool::zttool_mouse_up();
    const int k = ink_index();
    // With a pick, or on the line layer, dd stays null, so the drawing is not opened for writing a
    // second time.
    DisplayDraw* dd = k > 0 && !had ? inq_displaydraw() : nullptr;
    Drawing* d = dd ? dd->inq_draw4readwrite() : nullptr;
    if (d) {
        const TemplateColour cur = current_colour();
        bool changed = false;
        if (moved) {
            const IntRect rect = dd->canvas2draw(dragged).intersection(
                IntRect(d->inq_height(), 0, 0, d->inq_width()));
            if (!rect.rect_is_empty()) {
                // ZtRegInk counts reg layers from 0, so ink index 1 is passed as 0.
                changed = ZtRegInk::reg_ink_box(d, rect, k - 1, cur);
            }
        } else if (dd->canvasindraw(last)) {
            changed = ZtRegInk::reg_ink_at(d, dd->canvas2draw(last), k - 1, cur);
        }
        ChangeMngr* undo = d->inq_changemngr();
        if (changed && undo) {
            undo->end_update("Reg Ink");
        }
        dd->finished_with_draw(&d);
    }
}
