#pragma once
// ZtInkBrushTool: the Freehand Inkbrush: colours the lines of the current
// ink layer (the line layer or a reg layer) under the brush; paint is
// never touched. One undo step "Ink Brush" per stroke.
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

class ZtInkBrushTool : public ZtFreehandBrushTool {
  public:
    explicit ZtInkBrushTool(ZtDrawToolkit* toolkit);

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

  private:
    int ink_index() const;
};
