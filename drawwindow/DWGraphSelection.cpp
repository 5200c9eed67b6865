/*
 * Relays a glyph's selection to the scene-graph window, if there is one to tell. Each function
 * asks graph_window_of for the window and does nothing on null, which is also the answer while the
 * editor follows the graph, so a selection does not echo back to its source.
 */
#include "drawwindow/DWGraphSelection.h"

#include "app/UIKRVScene.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DWSceneEditor.h"
#include "scene/KRVScene.h"

namespace {

SceneGraphWindow* graph_window_of(DWSceneEditor* editor) {
    // While the editor takes its selection from the graph, the graph
    // already holds what the glyphs would tell it.
    if (editor == nullptr || editor->inq_scene() == nullptr || editor->inq_following_graph()) {
        return nullptr;
    }
    // Looked up on each call, so no window pointer is held here between calls.
    UIKRVScene* ui = editor->inq_scene()->inq_ui_scene();
    return ui != nullptr ? ui->inq_graph_window() : nullptr;
}

}  // namespace

void dw_select_node_in_graph(DWSceneEditor* editor, CNode* node) {
    if (SceneGraphWindow* window = graph_window_of(editor)) {
        window->select_node(node);
    }
}

void dw_unselect_node_in_graph(DWSceneEditor* editor, CNode* node) {
    if (SceneGraphWindow* window = graph_window_of(editor)) {
        window->unselect_node(node);
    }
}

void dw_unselect_all_in_graph(DWSceneEditor* editor) {
    if (SceneGraphWindow* window = graph_window_of(editor)) {
        window->unselect_all();
    }
}
