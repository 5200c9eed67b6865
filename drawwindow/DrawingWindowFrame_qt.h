#pragma once
// DrawingWindowFrame: the frame of a drawing window inside the main frame:
// the tool bar over the canvas view as its client and the drawing window's
// bar at the bottom.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class DrawingWindow;
class DrawingWindowBar;
class GraphicCanvasView;
class KRVToolBar;
class QToolBar;
class Toolkit_PBC;

class DrawingWindowFrame : public KRVMDIWindow {
  public:
    explicit DrawingWindowFrame(DrawingWindow* window);
    ~DrawingWindowFrame() override;

    DrawingWindowBar* inq_bar() const { return m_bar; }
    GraphicCanvasView* inq_canvas_view() const { return m_view; }
    QToolBar* inq_tool_bar() const { return m_tool_bar; }
    // The path toolkit's bar of this window, made the first time a path
    // toolkit becomes current; null until then.
    QToolBar* inq_path_tool_bar() const { return m_path_tool_bar; }
    // The bar of the canvas's current toolkit shows, the other hides: the
    // path tools while a node's path toolkit is current, else the window's
    // own tools.
    void show_toolkit_bar(Toolkit_PBC* toolkit);
    // The drawing windows' one tool bar description, kept for the whole run.
    static KRVToolBar* inq_shared_tool_bar();

  protected:
    void create_client() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // At most 640 x 560, inside the main frame's window area when it shows.
    void fit_into_area();

    DrawingWindow* m_drawing_window;
    DrawingWindowBar* m_bar = nullptr;
    GraphicCanvasView* m_view = nullptr;
    QToolBar* m_tool_bar = nullptr;
    QToolBar* m_path_tool_bar = nullptr;
};
