/*
 * Ties attachment to the watcher's lifetime; a null m_graph, given or left by a destroyed graph,
 * skips both steps.
 */
#include "compositor/core/CNodeGraphWatcher.h"

#include "compositor/core/CNodeGraph.h"

CNodeGraphWatcher::CNodeGraphWatcher(CNodeGraph* graph) : m_graph(graph) {
    if (m_graph != nullptr) {
        m_graph->attach_watcher(this);
    }
}

CNodeGraphWatcher::~CNodeGraphWatcher() {
    if (m_graph != nullptr) {
        m_graph->unattach_watcher(this);
    }
}
