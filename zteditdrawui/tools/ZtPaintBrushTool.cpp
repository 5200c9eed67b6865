/*
 * Puts a freehand brush stroke onto layer 0, the paint layer. ZtFreehandBrushTool calls these
 * overrides for the layer, its colour map, the protected colours and the highlight, and
 * apply_stroke turns the stroke's mask into one set_colour call. Without a toolkit no colour
 * counts as protected.
 */
#include "zteditdrawui/tools/ZtPaintBrushTool.h"

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/pgfvui/MaskHiLiteDrawableUpdate.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

ZtPaintBrushTool::ZtPaintBrushTool(ZtDrawToolkit* toolkit)
    : ZtFreehandBrushTool(toolkit, ZtDrawToolkit::paintbrush) {
    set_tool_cursor(69);
}

KRVString ZtPaintBrushTool::apply_stroke(Drawing* d, const IntVector2& origin,
                                         const DrawOneBitRLERunArray& mask,
                                         const TemplateColour& colour) {
    const std::unique_ptr<VLColSet> safety(inq_toolkit() ? inq_toolkit()->new_paint_lcolset()
                                                         : nullptr);
    // A stroke started on its own colour grows that region.
    IntVector2 press;
    // Stays false without a press pixel, without a valid paint layer or when the pressed region
    // has another colour; set_colour then gets a null seed.
    bool seeded = false;
    if (inq_press_pixel(&press)) {
        const std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
        seeded = paint && paint->inq_is_valid() && paint->colour_at(press) == colour;
    }
    // The mask is placed with its own pixel (0, 0) at origin, while press is a pixel of the
    // drawing itself.
    d->set_colour(0, origin, &mask, colour, safety.get(), seeded ? &press : nullptr, nullptr);
    return "Paint Brush";
}

std::unique_ptr<LCol2VisAtt> ZtPaintBrushTool::new_stroke_colour_map() const {
    return new_layer_colour_map(0);
}

std::unique_ptr<RegionLyrROInterface> ZtPaintBrushTool::new_stroke_layer(const Drawing* d) const {
    return d->new_region_lyr_interface4read(0);
}

bool ZtPaintBrushTool::inq_colour_protected(const TemplateColour& c) const {
    return inq_toolkit() && inq_toolkit()->inq_paint_protected(c);
}

// The colour map goes unused: the highlight is the bare mask in one flat colour.
std::unique_ptr<DrawableUpdate> ZtPaintBrushTool::new_stroke_highlight(
    const Drawing* d, const IntZoom2& zoom, const IntVector2& offset, const LCol2VisAtt*,
    const DrawOneBitRLERunArray* mask, const IntVector2& origin, const KRVColour& colour) {
    return std::make_unique<MaskHiLiteDrawableUpdate>(d, zoom, offset, mask, origin, colour, 1.0);
}
