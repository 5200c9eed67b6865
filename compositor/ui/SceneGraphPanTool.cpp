#include "compositor/ui/SceneGraphPanTool.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"

SceneGraphPanTool::SceneGraphPanTool(Toolkit_PBC* toolkit) : GraphicTool(123, toolkit) {}

void SceneGraphPanTool::mouse_down(const KRVMouseEvent* event) {
    m_last_screen = event->inq_screen_location();
}

void SceneGraphPanTool::mouse_dragged(const KRVMouseEvent* event) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (canvas == nullptr) {
        return;
    }
    // Screen positions, since the canvas point under the mouse moves with
    // the view.
    const Vector2 delta = event->inq_screen_location() - m_last_screen;
    m_last_screen = event->inq_screen_location();
    const Vector2 origin = canvas->inq_zoom_xy();
    canvas->set_zoom_xy(origin.x - canvas->screen2canvas_length(delta.x),
                        origin.y - canvas->screen2canvas_length(delta.y));
}
