/*
 * Answers the canvas redraw controller as the process's RedrawController, so callers need only the
 * abstract interface.
 */
#include "platform/panelkit/RedrawController.h"

#include "platform/panelkit/GraphicCanvasRedrawController.h"

RedrawController::~RedrawController() = default;

RedrawController* RedrawController::inq_redraw_controller() {
    return GraphicCanvasRedrawController::inq_redraw_controller();
}
