/*
 * Recolours reg regions by comparing masks of paint, ink and reg pixels. reg_ink_box and
 * reg_ink_at gather paint regions of one colour and pass each group to reg_ink_group, which runs
 * the inside pass and, for real paint colours, the along-lines pass. Both passes pick candidates
 * with keep_class, strike out the unsuitable ones and write the rest with fill_with. Only the
 * drawing is shared between the steps, so the second pass works on what the first one wrote.
 */
#include "zteditdrawui/tools/ZtRegInk.h"

#include <algorithm>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"

namespace {

// How far from an ink line the paint counts as open paint.
constexpr double line_reach = 1.4;

bool is_system(const TemplateColour& c, int index) {
    return c == SysTempCol::inq_system_colour(index);
}

// Keeps in list the regions of the colour class that k selects.
void keep_class(DrawRegionList* list, const RegionLyrROInterface& layer, const TemplateColour& k) {
    // With k of system colour 4, uninked is true and only regions of system colour 5 or 6 stay;
    // with an ordinary colour those two are the ones dropped.
    const bool uninked = ZtRegInk::selects_uninked(k);
    DrawRegionList other;
    for (zt_region r : *list) {
        if (ZtRegInk::is_uninked(layer.region_colour(r)) != uninked) {
            other.add_region_to_end(r);
        }
    }
    // Removal waits until the loop is over, so the list does not change while it is walked.
    list->remove_regions_from_list(other);
}

// Fills every listed region with k through the layer's own interface (an
// empty map changes nothing).
void fill_with(Drawing* d, RegionLyrRWInterface* layer, const DrawRegionList& list,
               const TemplateColour& k) {
    DrawRegionLColourMap map(d->inq_templates_used());
    for (zt_region r : list) {
        map.create_specific_region(r, layer->region_bounds(r), k);
    }
    layer->fill(map);
}

}  // namespace

bool ZtRegInk::selects_uninked(const TemplateColour& k) {
    return is_system(k, 1) || is_system(k, 4);
}

bool ZtRegInk::is_uninked(const TemplateColour& c) {
    return is_system(c, 5) || is_system(c, 6);
}

bool ZtRegInk::is_unpainted_or_clear(const TemplateColour& c) {
    return is_system(c, 0) || is_system(c, 1);
}

bool ZtRegInk::recolour_reg_inside_paint(Drawing* d, const DrawOneBitRLERunArray& p,
                                         const IntRect& r, int i, const TemplateColour& k) {
    if (!d || i < 0) {
        return false;
    }
    std::unique_ptr<RegionLyrRWInterface> layer = d->new_region_lyr_interface4readwrite(i + 2);
    std::unique_ptr<DrawRegionList> list = layer->regions_in_rect(r);
    keep_class(list.get(), *layer, k);
    if (!list->is_empty()) {
        // Starts as all pixels of the listed regions within r; taking p away leaves those not
        // covered by paint. A region on pixels 3 to 7 with paint on 3 to 6 leaves pixel 7, so it
        // is found again under the mask and dropped.
        std::unique_ptr<DrawOneBitRLERunArray> outside = layer->mask_of_regions(*list, r, true);
        outside->draw_line_into(p, IntVector2(0, 0), DrawOneBitRLERunLine::not1_and2);
        std::unique_ptr<DrawRegionList> crossing =
            layer->regions_under_mask(r.get_bottom_left(), *outside);
        list->remove_regions_from_list(*crossing);
    }
    fill_with(d, layer.get(), *list, k);
    return !list->is_empty();
}

std::unique_ptr<DrawOneBitRLERunArray> ZtRegInk::paint_away_from_lines(IntRect* result,
                                                                       const Drawing* d,
                                                                       const IntRect& r) {
    // Only the lower and left sides move: x1 of 10 becomes 9, and x1 of 0 stays 0. The caller
    // needs this rectangle to place the returned mask, so it is handed out even when there is no
    // drawing.
    IntRect grown = r;
    grown.x1 = std::max(0, r.x1 - 1);
    grown.y1 = std::max(0, r.y1 - 1);
    if (result) {
        *result = grown;
    }
    if (!d) {
        return std::make_unique<DrawOneBitRLERunArray>(grown.get_width(), grown.get_height(), 0);
    }
    std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
    std::unique_ptr<DrawRegionList> near_lines = lines->regions_in_rect_c(grown);
    // The widening reaches up to two whole pixels past the rectangle, so
    // lines just outside it still count.
    const int margin = line_reach == static_cast<int>(line_reach) ? 1 : 2;
    // A reach of 1.4 is not a whole number, so the margin is 2. Clamping to the layer keeps the
    // mask query inside the drawing.
    IntRect around = grown;
    around.x1 = std::max(0, grown.x1 - margin);
    around.y1 = std::max(0, grown.y1 - margin);
    around.x2 = std::min(lines->inq_width(), grown.x2 + margin);
    around.y2 = std::min(lines->inq_height(), grown.y2 + margin);
    std::unique_ptr<DrawOneBitRLERunArray> line_mask =
        lines->mask_of_regions(*near_lines, around, true);
    const DrawOneBitRLERunArray widened(*line_mask, line_reach);
    // Moves from the wider mask back to the grown rectangle. With grown.x1 at 9, around.x1 is 7
    // and the offset 2; with grown.x1 at 1, clamping gives 0 and the offset is 1, so it cannot be
    // replaced by the margin.
    const IntVector2 offset = grown.get_bottom_left() - around.get_bottom_left();
    const DrawOneBitRLERunArray near(widened,
                                     IntRect(offset, grown.get_width(), grown.get_height()));
    std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
    std::unique_ptr<DrawOneBitRLERunArray> away = paint->layer_mask(grown, true);
    // Clears the paint pixels within reach of a line; both masks now have their corner at grown's.
    away->draw_line_into(near, IntVector2(0, 0), DrawOneBitRLERunLine::not1_and2);
    return away;
}

bool ZtRegInk::recolour_reg_along_lines(Drawing* d, const DrawOneBitRLERunArray& p,
                                        const IntRect& r, const DrawOneBitRLERunArray& a,
                                        const IntRect& rect_a, int i, const TemplateColour& k) {
    if (!d || i < 0) {
        return false;
    }
    std::unique_ptr<RegionLyrRWInterface> layer = d->new_region_lyr_interface4readwrite(i + 2);
    std::unique_ptr<DrawRegionList> list = layer->regions_under_mask(r.get_bottom_left(), p);
    keep_class(list.get(), *layer, k);
    // This mask has its own corner, up to one pixel left of and below r's, so it must be placed
    // with rect_a.
    std::unique_ptr<DrawRegionList> away = layer->regions_under_mask(rect_a.get_bottom_left(), a);
    DrawRegionList excluded;
    const LayerLColourMap* map = layer->lcolour_map();
    for (zt_region r0 : *away) {
        // Only a candidate that touches open paint spreads the exclusion; a reg region of the
        // other class does not protect its neighbours.
        if (!list->includes(r0)) {
            continue;
        }
        excluded.add_region_to_end(r0);
        if (map) {
            // Goes one step only: if A touches open paint, its neighbour B is excluded, but C
            // beyond B is not. Without a colour map just A is excluded.
            excluded.set_union(*map->get_regions_adjacent_to(r0));
        }
    }
    list->remove_regions_from_list(excluded);
    fill_with(d, layer.get(), *list, k);
    return !list->is_empty();
}

bool ZtRegInk::reg_ink_group(Drawing* d, const IntRect& r, const DrawRegionList& g,
                             const TemplateColour& c, int i, const TemplateColour& k) {
    if (!d || r.rect_is_empty()) {
        return false;
    }
    std::unique_ptr<DrawOneBitRLERunArray> painted;
    {
        // The block ends the paint interface before the reg layer is opened for writing; the mask
        // outlives it.
        std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        painted = paint->mask_of_regions(g, r, true);
    }
    // Runs first, on purpose of order: with k of system colour 4 the regions it fills stop being
    // uninked, so the second pass selects among the remaining ones.
    bool changed = recolour_reg_inside_paint(d, *painted, r, i, k);
    if (!is_unpainted_or_clear(c)) {
        IntRect rect_a;
        std::unique_ptr<DrawOneBitRLERunArray> away = paint_away_from_lines(&rect_a, d, r);
        // The call stands left of the ||, so the pass runs even when the first one already found
        // something.
        changed = recolour_reg_along_lines(d, *painted, r, *away, rect_a, i, k) || changed;
    }
    return changed;
}

bool ZtRegInk::reg_ink_box(Drawing* d, const IntRect& r, int i, const TemplateColour& k) {
    if (!d) {
        return false;
    }
    std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
    std::unique_ptr<DrawRegionList> list = paint->regions_in_rect_c(r);
    bool changed = false;
    while (!list->is_empty()) {
        const zt_region first = list->inq_first_region();
        const TemplateColour c = paint->region_colour(first);
        DrawRegionList group;
        for (zt_region g : *list) {
            // The test for first guarantees that each round removes at least one region, so the
            // loop ends. Regions coloured A, B, A take two rounds.
            if (g == first || paint->region_colour(g) == c) {
                group.add_region_to_end(g);
            }
        }
        const IntRect rect = paint->bounds_of_regions(group).intersection(r);
        changed = reg_ink_group(d, rect, group, c, i, k) || changed;
        list->remove_regions_from_list(group);
    }
    return changed;
}

bool ZtRegInk::reg_ink_at(Drawing* d, const IntVector2& px, int i, const TemplateColour& k) {
    if (!d) {
        return false;
    }
    std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
    const zt_region first = paint->region_at(px);
    if (first == ZT_NO_REGION) {
        return false;
    }
    const TemplateColour c = paint->region_colour(first);
    const LayerLColourMap* map = paint->lcolour_map();
    DrawRegionList group;
    group.add_region_to_end(first);
    std::vector<zt_region> front{first};
    // Spreads outward from the pressed region, one ring of neighbours at a time. Regions join the
    // group as they are found, so none is queued twice and the search ends; without a colour map
    // the group is the first region alone.
    while (map && !front.empty()) {
        std::vector<zt_region> next;
        for (zt_region r : front) {
            const std::unique_ptr<DrawRegionList> around = map->get_regions_adjacent_to(r);
            for (zt_region n : *around) {
                if (!group.includes(n) && paint->region_colour(n) == c) {
                    group.add_region_to_end(n);
                    next.push_back(n);
                }
            }
        }
        front.swap(next);
    }
    const IntRect rect = paint->bounds_of_regions(group);
    // Colour, bounds and region numbers are already copied out, so the paint interface can go
    // before the reg layer is written.
    paint.reset();
    return reg_ink_group(d, rect, group, c, i, k);
}
