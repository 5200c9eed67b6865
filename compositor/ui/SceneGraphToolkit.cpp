/*
 * Supplies a scene-graph window with its tools and takes the delete keys. The table gives the tool
 * bar its entries, and get_tool() turns the same ids into tool objects bound to this window's
 * context. Ids and keys not handled here go on to BasicToolkit.
 */
#include "compositor/ui/SceneGraphToolkit.h"

#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "compositor/ui/SceneGraphPanTool.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "compositor/ui/WireCutterTool.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/ToolkitDescription.h"

namespace {

// The first number of an entry is the id that get_tool() switches on, so an id changed here must
// be changed there and in the constructor's defaults too.
const ToolkitEntry scene_graph_entries[] = {
    {200, 50052, ToolkitEntry::Tool, "Pointer"},
    {210, 50051, ToolkitEntry::Tool, "Wire Cutter"},
    {123, 50050, ToolkitEntry::Tool, "Pan"},
};

const ToolkitDescription scene_graph_description = {"IDR_SCENEGRAPHTOOLKIT", 3, 1,
                                                    scene_graph_entries};

}  // namespace

SceneGraphToolkit::SceneGraphToolkit(SceneGraphContext* context) : m_context(context) {
    set_description(&scene_graph_description);
    set_default_tool(200);
    set_middle_button_tool(123);
}

const ToolkitDescription* SceneGraphToolkit::inq_scene_graph_description() {
    return &scene_graph_description;
}

// Makes a new tool at every call. The kind of pan tool depends on the zoom level at the time of
// the call.
GraphicTool* SceneGraphToolkit::get_tool(int id) {
    switch (id) {
        case 200:
            return new SceneGraphPointerTool(m_context, this);
        case 210:
            return new WireCutterTool(m_context, this);
        case 123:
            // The global view cannot scroll: there the hand works the view
            // through the gauge; the finer levels use the standard hand.
            if (m_context != nullptr && m_context->inq_zoom_level() == 3) {
                return new SceneGraphPanTool(this, m_context->inq_zoom_graphic());
            }
            return BasicToolkit::get_tool(id);
        default:
            return BasicToolkit::get_tool(id);
    }
}

// Either delete key counts as handled whether or not something was selected, so BasicToolkit does
// not see it.
bool SceneGraphToolkit::handle_keydown(const KRVKeyEvent* event) {
    if (event != nullptr && (event->inq_key_code() == 60 || event->inq_key_code() == 61)) {
        SceneGraphEditHandler::do_delete(m_context);
        return true;
    }
    return BasicToolkit::handle_keydown(event);
}
