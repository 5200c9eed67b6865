/*
 * Fills in, for one ink layer, what the freehand brush base asks of a tool: the layer and colour
 * map a stroke works with, the highlight shown, the protection test and the final write of the
 * mask. The layer choices go through ink_index(), which asks the toolkit at each call, so they
 * follow the ink index current at that moment. Ink index n is layer n + 1, because layer 0 holds
 * the paint.
 */
#include "zteditdrawui/tools/ZtInkBrushTool.h"

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/pgfvui/InkMaskHiLiteDrawableUpdate.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtInkBrushTool::ZtInkBrushTool(ZtDrawToolkit* toolkit)
    : ZtFreehandBrushTool(toolkit, ZtDrawToolkit::inkbrush) {}

// Without a toolkit this falls back to 0, the line layer.
int ZtInkBrushTool::ink_index() const {
    return inq_toolkit() ? inq_toolkit()->inq_curr_ink_index() : 0;
}

KRVString ZtInkBrushTool::apply_stroke(Drawing* d, const IntVector2& origin,
                                       const DrawOneBitRLERunArray& mask,
                                       const TemplateColour& colour) {
    const std::unique_ptr<VLColSet> safety(inq_toolkit() ? inq_toolkit()->new_ink_lcolset()
                                                         : nullptr);
    const int index = ink_index();
    // On the line layer the paint regions beside the coloured lines are
    // named too, so the store refreshes what it keeps about them.
    std::unique_ptr<DrawRegionList> regions;
    if (index == 0) {
        const std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
        const std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        if (lines && paint && lines->inq_is_valid() && paint->inq_is_valid()) {
            const IntRect rect(origin, mask.inq_width(), mask.inq_height());
            regions = lines->regions_under_mask(origin, mask);
            if (regions && !regions->is_empty()) {
                // The brush mask alone would find only paint directly under the brush. The touched
                // line regions are therefore turned into a mask over the brush rectangle, which
                // finds the paint they lie on, and the paint regions of the rectangle are added to
                // that.
                const std::unique_ptr<DrawOneBitRLERunArray> line_mask =
                    lines->mask_of_regions(*regions, rect, true);
                std::unique_ptr<DrawRegionList> beside =
                    line_mask ? paint->regions_under_mask(origin, *line_mask) : nullptr;
                if (beside) {
                    const std::unique_ptr<DrawRegionList> in_rect = paint->regions_in_rect(rect);
                    for (int i = 0; in_rect && i < in_rect->size(); ++i) {
                        beside->add_region_to_end(in_rect->inq_region(i));
                    }
                    regions->set_union(*beside);
                }
            }
        }
    }
    // On a reg layer the region list is still null here. On the line layer it is null or empty
    // when the brush met no line. The set of protected colours is null without a toolkit.
    d->set_colour(index + 1, origin, &mask, colour, safety.get(), nullptr, regions.get());
    return "Ink Brush";
}

std::unique_ptr<LCol2VisAtt> ZtInkBrushTool::new_stroke_colour_map() const {
    return new_layer_colour_map(ink_index());
}

std::unique_ptr<RegionLyrROInterface> ZtInkBrushTool::new_stroke_layer(const Drawing* d) const {
    return d->new_region_lyr_interface4read(ink_index() + 1);
}

bool ZtInkBrushTool::inq_colour_protected(const TemplateColour& c) const {
    return inq_toolkit() && inq_toolkit()->inq_ink_protected(c);
}

std::unique_ptr<DrawableUpdate> ZtInkBrushTool::new_stroke_highlight(
    const Drawing* d, const IntZoom2& zoom, const IntVector2& offset, const LCol2VisAtt*,
    const DrawOneBitRLERunArray* mask, const IntVector2& origin, const KRVColour& colour) {
    return std::make_unique<InkMaskHiLiteDrawableUpdate>(d, zoom, offset, mask, origin,
                                                         ink_index() + 1, colour, 1.0);
}
