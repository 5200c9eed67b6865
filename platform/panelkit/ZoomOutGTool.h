#pragma once
// ZoomOutGTool: zooming out (tool 17): a click goes back one step on the
// zoom stack, or halves the zoom when the stack is empty
// (GraphicCanvas_PBC::cmd_zoomout).

#include "platform/panelkit/GraphicTool.h"

class ZoomOutGTool : public GraphicTool {
  public:
    static constexpr int kId = 17;

    explicit ZoomOutGTool(Toolkit_PBC* toolkit = nullptr);
    ~ZoomOutGTool() override;

    void mouse_up(const KRVMouseEvent* event) override;
};
