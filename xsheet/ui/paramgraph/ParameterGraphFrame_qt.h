#pragma once
// ParameterGraphFrame: the MDI frame of the parameter graph, titled
// "Parameter Graph": the graph canvas's view (both scroll bars) above the
// dialog bar "IDD_PARAMGRAPH_DIALOGBAR". Its close box hides the window;
// window, frame and canvas stay for the next showing.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class GraphicCanvasView;
class ParameterGraphDialogBar;
class ParameterGraphWindow;

class ParameterGraphFrame : public KRVMDIWindow {
  public:
    explicit ParameterGraphFrame(ParameterGraphWindow* window);
    ~ParameterGraphFrame() override;

    GraphicCanvasView* inq_view() const { return m_view; }
    ParameterGraphDialogBar* inq_graph_bar() const { return m_bar; }

  protected:
    void create_client() override;

  private:
    ParameterGraphWindow* m_graph_window;
    GraphicCanvasView* m_view = nullptr;
    ParameterGraphDialogBar* m_bar = nullptr;
};
