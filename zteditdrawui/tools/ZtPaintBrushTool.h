#pragma once
// ZtPaintBrushTool: the Freehand Paintbrush: paints new paint regions of
// the current colour under the brush. A stroke started on a region already
// of its colour grows that region (the press pixel is passed as the seed)
// instead of making a new one. One undo step "Paint Brush" per stroke.
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

class ZtPaintBrushTool : public ZtFreehandBrushTool {
  public:
    explicit ZtPaintBrushTool(ZtDrawToolkit* toolkit);

  protected:
    KRVString apply_stroke(Drawing* d, const IntVector2& origin, const DrawOneBitRLERunArray& mask,
                           const TemplateColour& colour) override;
    std::unique_ptr<LCol2VisAtt> new_stroke_colour_map() const override;
    std::unique_ptr<RegionLyrROInterface> new_stroke_layer(const Drawing* d) const override;
    bool inq_colour_protected(const TemplateColour& c) const override;
    std::unique_ptr<DrawableUpdate> new_stroke_highlight(const Drawing* d, const IntZoom2& zoom,
                                                         const IntVector2& offset,
                                                         const LCol2VisAtt* map,
                                                         const DrawOneBitRLERunArray* mask,
                                                         const IntVector2& origin,
                                                         const KRVColour& colour) override;
};
