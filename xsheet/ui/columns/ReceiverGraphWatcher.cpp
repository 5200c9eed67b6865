/*
 * Turns a change in the graph's number of nodes into an update request on the inspector, and lets
 * connection changes pass without one.
 */
#include "xsheet/ui/columns/ReceiverGraphWatcher.h"

#include "platform/panelkit/DataInspector_PBC.h"

ReceiverGraphWatcher::ReceiverGraphWatcher(CNodeGraph* graph, DataInspector_PBC* inspector)
    : CNodeGraphWatcher(graph), m_inspector(inspector) {}

void ReceiverGraphWatcher::connections_changed(bool) {}

void ReceiverGraphWatcher::number_of_nodes_changed() {
    if (m_inspector != nullptr) {
        m_inspector->set_need_update();
    }
}
