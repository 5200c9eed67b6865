/*
 * Passes graph changes on to the scene editor, except for connection changes that do not reach the
 * root and changes in the number of nodes, which are dropped.
 */
#include "drawwindow/DWGraphWatcher.h"

#include "drawwindow/DWSceneEditor.h"

DWGraphWatcher::DWGraphWatcher(CNodeGraph* graph, DWSceneEditor* editor)
    : CNodeGraphWatcher(graph), m_editor(editor) {}

DWGraphWatcher::~DWGraphWatcher() = default;

void DWGraphWatcher::connections_changed(bool connected_to_root) {
    if (connected_to_root) {
        m_editor->graph_connections_changed();
    }
}

void DWGraphWatcher::number_of_nodes_changed() {}

void DWGraphWatcher::nodes_enabled_changed() {
    m_editor->nodes_enabled_changed();
}
