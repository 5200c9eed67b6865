#pragma once
// ZtAreaInkOutsideTool: Area Ink Outside, the Ink tool whose drag picks the
// regions of the current ink layer with no pixel inside the rubber band
// (those the ink rule lets recolour). A click picks nothing.
#include "zteditdrawui/tools/ZtInkTool.h"

class ZtAreaInkOutsideTool : public ZtInkTool {
  public:
    explicit ZtAreaInkOutsideTool(ZtDrawToolkit* toolkit);

    int inq_pick_mode() const override;
};
