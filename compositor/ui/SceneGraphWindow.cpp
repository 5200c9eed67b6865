#include "compositor/ui/SceneGraphWindow.h"

#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"

namespace {

double& page_height() {
    static double height = 842;
    return height;
}

double& page_width() {
    static double width = 595;
    return width;
}

class SceneGraphFrame : public KRVMDIWindow {
  public:
    explicit SceneGraphFrame(GraphicCanvas* canvas) : m_canvas(canvas) {}

  protected:
    void create_client() override {
        set_client(m_canvas->create_view());
        resize(420, 360);
    }

  private:
    GraphicCanvas* m_canvas;
};

}  // namespace

SceneGraphWindow::SceneGraphWindow() : m_canvas(new GraphicCanvas()) {
    m_canvas->initialize(this);
    auto* frame = new SceneGraphFrame(m_canvas);
    frame->Create(this, "Scene Graph", krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow,
                  KRVRectangle());
}

SceneGraphWindow::~SceneGraphWindow() {
    // The view goes with the frame; the canvas is the window's.
    set_frame_widget(nullptr);
    delete m_canvas;
}

void SceneGraphWindow::install_graph(UIKRVScene* ui_scene) {
    m_ui_scene = ui_scene;
    m_canvas->need_redraw();
}

void SceneGraphWindow::uninstall_graph() {
    m_ui_scene = nullptr;
}

void SceneGraphWindow::clear_zoom(bool clear_stack) {
    m_canvas->set_zoom(0, 0, 1, false);
    if (clear_stack) {
        m_canvas->clear_zoom_stack();
    }
}

void SceneGraphWindow::enable_selected(bool) {}

void SceneGraphWindow::ungroup_all() {}

GraphicCanvas_PBC* SceneGraphWindow::get_canvas() {
    return m_canvas;
}

void SceneGraphWindow::became_main() {
    GraphicWindow::became_main();
    if (m_ui_scene != nullptr) {
        m_ui_scene->become_main();
    }
}

void SceneGraphWindow::set_graph_print_page_height(double points) {
    page_height() = points;
}

void SceneGraphWindow::set_graph_print_page_width(double points) {
    page_width() = points;
}

double SceneGraphWindow::inq_graph_print_page_height() {
    return page_height();
}

double SceneGraphWindow::inq_graph_print_page_width() {
    return page_width();
}
