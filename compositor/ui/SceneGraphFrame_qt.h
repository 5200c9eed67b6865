#pragma once
// SceneGraphFrame: the MDI frame of a scene-graph window, titled "Scene
// Graph": the shared tool bar of the scene-graph toolkit above the canvas
// view (with both scroll bars) and the dialog bar below it. Its close box
// hides the window (SceneGraphWindow keeps its graph).
//
// A drop handler for nodes dragged onto the canvas can be installed later
// (install_drop_handler); until then the view takes no drops.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"

class GraphicCanvasView;
class KRVDropHandler;
class KRVDropTarget;
class KRVToolBar;
class QToolBar;
class QVBoxLayout;
class SceneGraphDialogBar;
class SceneGraphWindow;

class SceneGraphFrame : public KRVMDIWindow {
  public:
    explicit SceneGraphFrame(SceneGraphWindow* window);
    ~SceneGraphFrame() override;

    GraphicCanvasView* inq_view() const { return m_view; }
    SceneGraphDialogBar* inq_scene_graph_bar() const { return m_bar; }
    QToolBar* inq_tool_bar() const { return m_tool_bar; }
    // Drops of the formats onto the canvas view go to handler (not owned).
    void install_drop_handler(KRVDropHandler* handler, std::vector<KRVString> formats);
    KRVDropTarget* inq_drop_target() const { return m_drop_target.get(); }

    // The tool bar of the scene-graph toolkit, made on first use and shared
    // by every scene-graph window for the rest of the run.
    static KRVToolBar* inq_shared_tool_bar();

  protected:
    void create_client() override;

  private:
    SceneGraphWindow* m_scene_graph_window;
    GraphicCanvasView* m_view = nullptr;
    QToolBar* m_tool_bar = nullptr;
    SceneGraphDialogBar* m_bar = nullptr;
    std::unique_ptr<KRVDropTarget> m_drop_target;
};
