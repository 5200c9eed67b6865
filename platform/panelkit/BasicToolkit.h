#pragma once
// BasicToolkit: a toolkit with the framework's standard tools and commands:
// tool 2 the pointer (SelectGTool), 10 the magnifier (ZoomInGTool), 17 zoom
// out (ZoomOutGTool) and 123 the hand (PanGTool); commands 10 zoom in and
// 17 zoom out of the canvas. Keys the active tool does not take: the zoom
// keys (codes 200 and 201) zoom out and in.

#include "platform/panelkit/Toolkit_PBC.h"

class BasicToolkit : public Toolkit_PBC {
  public:
    BasicToolkit();
    ~BasicToolkit() override;

    GraphicTool* get_tool(int id) override;
    void execute_command(int tag) override;
    bool handle_keydown(const KRVKeyEvent* event) override;
};
