/*
 * Ties registration with the graph to the watcher's lifetime; a null graph is skipped at both
 * ends. The graph must outlive the watcher, whose destructor still calls it.
 */
#include "drawwindow/DWGraphSelectionWatcher.h"

#include "compositor/core/CNodeGraph.h"
#include "drawwindow/DWSceneEditor.h"

DWGraphSelectionWatcher::DWGraphSelectionWatcher(DWSceneEditor* editor, CNodeGraph* graph)
    : m_editor(editor), m_graph(graph) {
    if (m_graph != nullptr) {
        m_graph->add_selection_watcher(this);
    }
}

DWGraphSelectionWatcher::~DWGraphSelectionWatcher() {
    if (m_graph != nullptr) {
        m_graph->remove_selection_watcher(this);
    }
}

void DWGraphSelectionWatcher::selection_changed() {
    m_editor->graph_selection_changed();
}
