#pragma once
// SceneGraphWindow: a scene's scene-graph window, an MDI child of the main
// frame titled "Scene Graph", showing the graph on a canvas. The node and
// connection displays come later: install_graph only remembers the open
// scene, and the selection commands find nothing selected. Becoming the
// main window makes its scene the current one.
//
// The scene-graph print page size is one for the whole program (points,
// A4 portrait until the page set-up changes it).

#include "platform/panelkit/GraphicWindow.h"

class GraphicCanvas;
class UIKRVScene;

class SceneGraphWindow : public GraphicWindow {
  public:
    SceneGraphWindow();
    ~SceneGraphWindow() override;

    // Shows the scene's graph; uninstall_graph drops it.
    virtual void install_graph(UIKRVScene* ui_scene);
    virtual void uninstall_graph();
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    // Zoom 1 at the home position; with clear_stack the zoom stack is
    // emptied too.
    void clear_zoom(bool clear_stack);
    void enable_selected(bool enable);
    void ungroup_all();
    // The print page size changed; counted until printing lays out pages.
    void print_page_size_changed() { ++m_page_size_changes; }
    int inq_page_size_changes() const { return m_page_size_changes; }

    GraphicCanvas_PBC* get_canvas() override;
    void became_main() override;

    static void set_graph_print_page_height(double points);
    static void set_graph_print_page_width(double points);
    static double inq_graph_print_page_height();
    static double inq_graph_print_page_width();

  private:
    GraphicCanvas* m_canvas;
    UIKRVScene* m_ui_scene = nullptr;
    int m_page_size_changes = 0;
};
