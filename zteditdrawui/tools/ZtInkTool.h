#pragma once
// ZtInkTool: Ink, Fill Paint's picking on the ink layer of the canvas's
// current ink index (index 0 the lines, layer 1; reg index n, layer n + 1),
// one undo step "Ink" per release. Ink rule for boxes: any other colour
// that the Ink Line Toggle does not protect is recoloured; a protected one
// only to system colour 2 or to an index-255 colour. Also the base of
// Cleanup and Area Ink Outside.
#include "zteditdrawui/tools/ZtFillPaintTool.h"

class ZtInkTool : public ZtFillPaintTool {
  public:
    explicit ZtInkTool(ZtDrawToolkit* toolkit);

    int inq_pick_layer() const override;

  protected:
    // For subclasses: no cursor of its own.
    ZtInkTool(ZtDrawToolkit* toolkit, int id);

    bool inq_may_recolour(const TemplateColour& old, const TemplateColour& now) const override;
};
