#pragma once
// SceneGraphToolkit: the tools of a scene-graph window: the pointer tool
// (200, the default), the wire cutter (210) and the pan tool (123, also the
// middle-button tool). Its tool-bar description "IDR_SCENEGRAPHTOOLKIT" is
// shared by every scene-graph window (one KRVToolBar for all, made by the
// frame on first use). The delete keys (codes 60 and 61) delete the
// selection through the installed SceneGraphEditHandler.

#include "platform/panelkit/BasicToolkit.h"

class SceneGraphContext;
struct ToolkitDescription;

class SceneGraphToolkit : public BasicToolkit {
  public:
    explicit SceneGraphToolkit(SceneGraphContext* context);

    GraphicTool* get_tool(int id) override;
    bool handle_keydown(const KRVKeyEvent* event) override;

    // (200, 50052), (210, 50051), (123, 50050), each a tool.
    static const ToolkitDescription* inq_scene_graph_description();

  private:
    SceneGraphContext* m_context;
};
