/*
 * Finds the scene-graph window for a node and passes selection changes and new nodes on to it. It
 * holds no state: every call walks from the node to its window afresh.
 */
#include "compositor/ui/SceneGraphUIHandler.h"

#include "app/UIKRVScene.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/model/XSheet.h"

// The way goes from node to graph, exposure sheet, scene, UI scene and window. A null at one step
// carries through the rest and gives null.
SceneGraphWindow* SceneGraphUIHandler::window_of(const CNode* node) {
    CNodeGraph* graph = node != nullptr ? node->inq_graph() : nullptr;
    XSheet* sheet = graph != nullptr ? graph->inq_xsheet() : nullptr;
    KRVScene* scene = sheet != nullptr ? sheet->inq_scene() : nullptr;
    UIKRVScene* ui = scene != nullptr ? scene->inq_ui_scene() : nullptr;
    return ui != nullptr ? ui->inq_graph_window() : nullptr;
}

void SceneGraphUIHandler::select(CNode* node) {
    if (SceneGraphWindow* window = window_of(node)) {
        window->select_node(node);
    }
}

void SceneGraphUIHandler::unselect(CNode* node) {
    if (SceneGraphWindow* window = window_of(node)) {
        window->unselect_node(node);
    }
}

void SceneGraphUIHandler::unselect_all(CNode* node) {
    if (SceneGraphWindow* window = window_of(node)) {
        window->unselect_all();
    }
}

void SceneGraphUIHandler::add_node(CNode* node) {
    SceneGraphWindow* window = window_of(node);
    auto* xs = dynamic_cast<XSNode*>(node);
    if (window == nullptr || xs == nullptr) {
        return;
    }
    window->add_node_columns(xs);
    // The display is asked for after the node has been recorded, since recording may be what gives
    // it one. It is redrawn before and after placing, so both the old and the new place are
    // repainted.
    if (DisplayCNode* display = node->inq_display_node()) {
        display->need_redraw();
        display->place_new_node();
        display->set_selected(true);
        display->need_redraw();
        display->scroll_into_view();
    }
}
