/*
 * Fills the canvas with displays for the context's graph and keeps the zoom gauge in step with the
 * view. install_displays needs a context with a graph; relayout_nodes and clear_channel_selections
 * later reach the node displays through the nodes themselves, not through the canvas's list of
 * graphics. View moves, resizes and level commands pass to the context's gauge, and each of them
 * first allows for a missing context or gauge.
 */
#include "compositor/ui/SceneGraphCanvas.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "platform/krvlib/KRVLinkedList.h"

SceneGraphCanvas::SceneGraphCanvas() {
    set_always_redraw_all(true);
}

void SceneGraphCanvas::set_zoom_xy(double x, double y) {
    ZoomLevelGraphic* zoom = m_context != nullptr ? m_context->inq_zoom_graphic() : nullptr;
    if (zoom == nullptr) {
        GraphicCanvas_PBC::set_zoom_xy(x, y);
        return;
    }
    if (zoom->inq_level() == 3) {
        return;
    }
    // The gauge moves by the same shift as the view: from (10, 20) to (15, 18) it moves by (5,
    // -2). The old values must be read before the base call replaces them.
    const Vector2 old = inq_zoom_xy();
    zoom->move_by(x - old.x, y - old.y);
    GraphicCanvas_PBC::set_zoom_xy(x, y);
}

void SceneGraphCanvas::pan_image(const Vector2&) {}

void SceneGraphCanvas::after_resize() {
    GraphicCanvas_PBC::after_resize();
    // A new fit can show or hide the view's scroll bars, which resizes the
    // view again: at the global level that would flip for ever, so a resize
    // caused by the rebuild itself does not rebuild again.
    if (m_rebuilding || m_context == nullptr || m_context->inq_zoom_graphic() == nullptr) {
        return;
    }
    m_rebuilding = true;
    m_context->inq_zoom_graphic()->rebuild();
    m_rebuilding = false;
}

// Nothing is taken off first, so on a canvas already filled, remove_displays must run before this
// or nodes and connections get a second display.
void SceneGraphCanvas::install_displays() {
    CNodeGraph* graph = m_context != nullptr ? m_context->inq_graph() : nullptr;
    if (graph == nullptr) {
        return;
    }
    CNode* root = graph->inq_root_node();
    for (KRVObject* object : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (!node->inq_hidden() || node == root) {
            add_graphic(new DisplayCNode(node, m_context),
                        [](const DisplayGraphic*) { return true; });
        }
    }
    // Walking output channels alone meets a connection from one end, so it gets one display.
    // Hidden nodes are not skipped here, and a node may have no output set.
    for (KRVObject* object : *graph->inq_nodes_list()) {
        CNodeChannelSet* outputs = static_cast<CNode*>(object)->inq_outputs();
        for (int i = 0; outputs != nullptr && i < outputs->inq_n_channels(); ++i) {
            for (KRVObject* c : *outputs->inq_channel(i)->inq_connections_list()) {
                add_graphic(new DisplayConnection(static_cast<CNodeConnection*>(c), m_context));
            }
        }
    }
    // Bounds wait until the node and connection displays are all on the canvas. A node left
    // without a display is passed over.
    for (KRVObject* object : *graph->inq_nodes_list()) {
        if (DisplayCNode* display = static_cast<CNode*>(object)->inq_display_node()) {
            display->set_bounds();
        }
    }
}

void SceneGraphCanvas::remove_displays() {
    unselect_all();
    // The gauge comes off before remove_all_graphics because the context holds it in a unique_ptr
    // and destroys it itself. At level 1 it is on no canvas, hence the comparison.
    if (m_context != nullptr && m_context->inq_zoom_graphic() != nullptr &&
        m_context->inq_zoom_graphic()->inq_canvas() == this) {
        remove_graphic(m_context->inq_zoom_graphic(), false);
    }
    remove_all_graphics();
}

void SceneGraphCanvas::relayout_nodes() {
    if (m_context == nullptr || m_context->inq_graph() == nullptr) {
        return;
    }
    for (KRVObject* object : *m_context->inq_graph()->inq_nodes_list()) {
        if (DisplayCNode* display = static_cast<CNode*>(object)->inq_display_node()) {
            display->set_bounds();
        }
    }
    need_redraw();
}

int SceneGraphCanvas::set_level(int command) {
    ZoomLevelGraphic* zoom = m_context != nullptr ? m_context->inq_zoom_graphic() : nullptr;
    if (zoom == nullptr) {
        return ZoomLevelGraphic::inq_process_level();
    }
    // The gauge goes on before the level changes, so that rebuild runs with a canvas, even for a
    // command that ends at level 1.
    if (zoom->inq_canvas() == nullptr) {
        add_graphic(zoom);
    }
    const int level = zoom->set_level(command);
    zoom->rebuild();
    // The test uses the level reached, not the command, since a step command such as -1 names no
    // level.
    if (level == 1) {
        remove_graphic(zoom, false);
    }
    relayout_nodes();
    return level;
}

void SceneGraphCanvas::clear_channel_selections() {
    if (m_context == nullptr || m_context->inq_graph() == nullptr) {
        return;
    }
    for (KRVObject* object : *m_context->inq_graph()->inq_nodes_list()) {
        if (DisplayCNode* display = static_cast<CNode*>(object)->inq_display_node()) {
            display->clear_channel_selection();
        }
    }
}
