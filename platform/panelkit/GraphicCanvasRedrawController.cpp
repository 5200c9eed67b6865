#include "platform/panelkit/GraphicCanvasRedrawController.h"

#include <algorithm>

#include "platform/panelkit/GraphicCanvas_PBC.h"

GraphicCanvasRedrawController* GraphicCanvasRedrawController::inq_redraw_controller() {
    // Never destroyed: canvases that outlive static destruction (held by
    // other static objects) still unregister safely.
    static GraphicCanvasRedrawController* controller = new GraphicCanvasRedrawController();
    return controller;
}

void GraphicCanvasRedrawController::redraw() {
    // A canvas's redraw may make or delete canvases; work on a copy and skip
    // those that went away meanwhile.
    std::vector<GraphicCanvas_PBC*> canvases = m_canvases;
    for (GraphicCanvas_PBC* canvas : canvases) {
        if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end()) {
            continue;
        }
        if (canvas->inq_needs_redraw()) {
            canvas->redraw_now();
        }
    }
}

void GraphicCanvasRedrawController::add_canvas(GraphicCanvas_PBC* canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end()) {
        m_canvases.push_back(canvas);
    }
}

void GraphicCanvasRedrawController::remove_canvas(GraphicCanvas_PBC* canvas) {
    m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), canvas), m_canvases.end());
}
