#pragma once
// ZtCopyInkTool: Copy Ink, Copy Paint on the ink layers. A press takes the
// colour of the ink line within 2 pixels on the current ink layer, else on
// the first other ink layer that has one (which becomes the current ink
// index), else the paint colour under the pointer. The release applies on
// the current ink layer, one step "Ink".
#include "zteditdrawui/tools/ZtCopyPaintTool.h"

class ZtCopyInkTool : public ZtCopyPaintTool {
  public:
    explicit ZtCopyInkTool(ZtDrawToolkit* toolkit);

    int inq_pick_layer() const override;
    TemplateColour colour_under(const Vector2& point) override;
};
