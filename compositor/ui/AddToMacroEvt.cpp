/*
 * Links nodes to a macro from both sides, through each node's own pointer and the macro's member
 * list, and unlinks both again on undo. Either direction then marks the channels of the wires
 * between the nodes. Nodes and macro are held by plain pointers and never deleted here.
 */
#include "compositor/ui/AddToMacroEvt.h"

#include <memory>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/ui/DisplayCNode.h"
#include "platform/krvlib/KRVLinkedList.h"

AddToMacroEvt::AddToMacroEvt(CNode* macro, const std::vector<CNode*>& nodes, bool direction)
    : ChangeEvt(nullptr, direction), m_macro(macro), m_nodes(nodes) {}

void AddToMacroEvt::mark_connections(bool in_macro) {
    KRVLinkedList list(false);
    for (CNode* node : m_nodes) {
        list.add(node);
    }
    std::unique_ptr<KRVLinkedList> connections(CNodeGraph::find_connections(list));
    if (connections == nullptr) {
        return;
    }
    for (KRVObject* object : *connections) {
        auto* connection = static_cast<CNodeConnection*>(object);
        // Only wires between two of the nodes lie inside the macro.
        if (list.find(connection->inq_output_channel()->inq_node()) == nullptr ||
            list.find(connection->inq_input_channel()->inq_node()) == nullptr) {
            // With A and B listed, a wire from A to B gets both channels marked, while one from A
            // to an outside C is passed over.
            continue;
        }
        // The mark sits on the channel, so one inside wire marks it even if the channel also has
        // outside wires.
        connection->inq_output_channel()->set_is_in_macro(in_macro);
        connection->inq_input_channel()->set_is_in_macro(in_macro);
    }
}

void AddToMacroEvt::do_action() {
    // Null when the target is another kind of node; the member list is then skipped, but the nodes
    // are still linked.
    auto* macro = dynamic_cast<CNodeUniversalMacro*>(m_macro);
    for (CNode* node : m_nodes) {
        node->add_to_macro(m_macro);
        if (macro != nullptr) {
            macro->add_node(node);
        }
        if (DisplayCNode* display = node->inq_display_node()) {
            display->watch_column();
        }
    }
    mark_connections(true);
}

void AddToMacroEvt::do_opp_action() {
    auto* macro = dynamic_cast<CNodeUniversalMacro*>(m_macro);
    for (CNode* node : m_nodes) {
        node->remove_from_macro();
        if (macro != nullptr) {
            macro->remove_node(node);
        }
        if (DisplayCNode* display = node->inq_display_node()) {
            display->unwatch_column();
        }
    }
    mark_connections(false);
}
