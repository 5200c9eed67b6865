#pragma once
// ZtBoxTool: a tool that acts on a box dragged out with the rubber band.
// The release hands the finished box to box_selected; a box without area
// (a click) is never handed on.
#include "platform/krvlib/KRVRectangle.h"
#include "zteditdrawui/tools/ZtTool.h"

class ZtBoxTool : public ZtTool {
  public:
    ZtBoxTool(ZtDrawToolkit* toolkit, int id);

  protected:
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
    void zttool_mouse_up() override;
    // The box in canvas units, never empty.
    virtual void box_selected(const KRVRectangle& box) = 0;
};
