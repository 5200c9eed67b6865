#pragma once
// SceneGraphToolkit: the tools of a scene-graph window: the pointer tool
// (200, the default) and the pan tool (123).

#include "platform/panelkit/Toolkit_PBC.h"

class SceneGraphContext;

class SceneGraphToolkit : public Toolkit_PBC {
  public:
    explicit SceneGraphToolkit(SceneGraphContext* context);

    GraphicTool* get_tool(int id) override;

  private:
    SceneGraphContext* m_context;
};
