/*
 * Gives the reference canvas a single tool, a colour picker made anew on each request with the
 * callback set at that moment.
 */
#include "pigmora/app/ZtColModRefToolkit.h"

#include "pigmora/app/ColPickTool.h"
#include "pigmora/app/ZtColModRefCanvas_PBC.h"

ZtColModRefToolkit::ZtColModRefToolkit() = default;

ZtColModRefToolkit::~ZtColModRefToolkit() = default;

GraphicTool* ZtColModRefToolkit::get_tool(int) {
    auto* canvas = dynamic_cast<ZtColModRefCanvas_PBC*>(inq_zt_canvas());
    if (canvas == nullptr) {
        return nullptr;
    }
    return new ColPickTool(canvas, this, m_callback);
}

void ZtColModRefToolkit::set_default_tool() {
    // The id is ignored by get_tool, so 0 stands for the pick tool.
    ZtBaseToolkit::set_default_tool(0);
    set_current_tool(0);
}
