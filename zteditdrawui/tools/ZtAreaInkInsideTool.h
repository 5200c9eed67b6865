#pragma once
// ZtAreaInkInsideTool: Area Ink Inside. A dragged box gives every pixel of
// the current ink layer inside it that the Ink Line Toggle lets change the
// current colour, one undo step "Ink Box". A box that misses the drawing,
// or changes nothing, records nothing.
#include "zteditdrawui/tools/ZtBoxTool.h"

class ZtAreaInkInsideTool : public ZtBoxTool {
  public:
    explicit ZtAreaInkInsideTool(ZtDrawToolkit* toolkit);

  protected:
    void box_selected(const KRVRectangle& box) override;
};
