/*
 * Maps tool ids, command tags and zoom keys to the standard tools and to zooming the canvas, and
 * leaves other ids and tags to Toolkit_PBC. The ids of the zoom tools double as command tags: 10
 * makes a magnifier tool in get_tool but zooms in at once in execute_command.
 */
#include "platform/panelkit/BasicToolkit.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/PanGTool.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/ZoomInGTool.h"
#include "platform/panelkit/ZoomOutGTool.h"

BasicToolkit::BasicToolkit() = default;

BasicToolkit::~BasicToolkit() = default;

GraphicTool* BasicToolkit::get_tool(int id) {
    switch (id) {
        case SelectGTool::kId:
            return new SelectGTool(this);
        case ZoomInGTool::kId:
            return new ZoomInGTool(true, this);
        case ZoomOutGTool::kId:
            return new ZoomOutGTool(this);
        case PanGTool::kId:
            return new PanGTool(this);
        default:
            return Toolkit_PBC::get_tool(id);
    }
}

void BasicToolkit::execute_command(int tag) {
    GraphicCanvas_PBC* canvas = inq_canvas();
    // Without a canvas no command runs, not even one the base would handle.
    if (!canvas) {
        return;
    }
    switch (tag) {
        case ZoomInGTool::kId:
            canvas->cmd_zoomin();
            break;
        case ZoomOutGTool::kId:
            canvas->cmd_zoomout();
            break;
        default:
            Toolkit_PBC::execute_command(tag);
            break;
    }
}

bool BasicToolkit::handle_keydown(const KRVKeyEvent* event) {
    // The base goes first, so a key it takes does not zoom as well. True tells the caller that the
    // key was used.
    if (Toolkit_PBC::handle_keydown(event)) {
        return true;
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    if (!canvas) {
        return false;
    }
    switch (event->inq_key_code()) {
        case KRVKeyEvent::KeyZoomIn:
            canvas->cmd_zoomin();
            return true;
        case KRVKeyEvent::KeyZoomOut:
            canvas->cmd_zoomout();
            return true;
        default:
            return false;
    }
}
