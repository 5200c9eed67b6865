#pragma once
// ZtPanTool: moves the view so that the drawing follows the pointer: the
// drawing point under the pointer at the press is under it at every drag
// and at the release. The view moves by panning, so the zoom stack is left
// as it is.
#include "zteditdrawui/tools/ZtTool.h"

class ZtPanTool : public ZtTool {
  public:
    explicit ZtPanTool(ZtDrawToolkit* toolkit);

  protected:
    void zttool_mouse_dragged(const KRVMouseEvent* event) override;
};
