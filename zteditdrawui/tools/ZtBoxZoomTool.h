#pragma once
// ZtBoxZoomTool: fits a dragged box to the window (at the largest power of
// two that fits, within the canvas's zoom limits). A click zooms nothing.
#include "zteditdrawui/tools/ZtBoxTool.h"

class ZtBoxZoomTool : public ZtBoxTool {
  public:
    explicit ZtBoxZoomTool(ZtDrawToolkit* toolkit);

  protected:
    void box_selected(const KRVRectangle& box) override;
};
