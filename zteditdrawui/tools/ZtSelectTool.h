#pragma once
// ZtSelectTool: the Select tool of the painting canvas: panelkit's
// selection tool for the canvas's notes and arrows. A move of the selection
// closes the shown drawing's undo step as "Move" (nothing is recorded when
// the move changed nothing in the drawing).
#include "platform/panelkit/SelectGTool.h"

class ZtDrawToolkit;

class ZtSelectTool : public SelectGTool {
  public:
    explicit ZtSelectTool(ZtDrawToolkit* toolkit);

    void transform_selection(const Matrix44& m) override;

  private:
    ZtDrawToolkit* m_kit;
};
