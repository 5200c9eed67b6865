#include "compositor/ui/SceneGraphToolkit.h"

#include "compositor/ui/SceneGraphPanTool.h"
#include "compositor/ui/SceneGraphPointerTool.h"

SceneGraphToolkit::SceneGraphToolkit(SceneGraphContext* context) : m_context(context) {
    set_default_tool(200);
}

GraphicTool* SceneGraphToolkit::get_tool(int id) {
    switch (id) {
        case 200:
            return new SceneGraphPointerTool(m_context, this);
        case 123:
            return new SceneGraphPanTool(this);
        default:
            return Toolkit_PBC::get_tool(id);
    }
}
