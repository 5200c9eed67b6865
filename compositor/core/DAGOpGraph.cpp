/*
 * Builds a copy of a node graph's structure that can be rewired and sorted while the real graph
 * stays as it is. The constructor records each real node with its mirror in m_mirrors, and the
 * find_mirror methods lead from real objects to mirrors through that table. Both channels of a
 * connection list it, so making or deleting one touches two lists. top_sort_nodes relies on
 * DAGOpNode::df_visit and the visit marks kept in the nodes.
 */
#include "compositor/core/DAGOpGraph.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpConnection.h"
#include "compositor/core/DAGOpNode.h"

DAGOpGraph::DAGOpGraph(CNodeGraph* graph)
    : m_nodes(true),
      m_c_graph(graph),
      m_mirrors(graph != nullptr ? graph->inq_nodes_list()->count() : 16, false) {
    if (graph == nullptr) {
        return;
    }
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* mirror = new DAGOpNode(static_cast<CNode*>(obj));
        add_node(mirror);
        m_mirrors.add(obj, mirror);
    }
    // Connections need a second pass: the input end may be on a node later in the list, and its
    // mirror must exist before it can be found.
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(obj);
        CNodeChannelSet* outputs = node->inq_outputs();
        DAGOpNode* mirror = find_mirror(node);
        for (int i = 0; outputs != nullptr && i < outputs->inq_n_channels(); ++i) {
            // The mirror's channel count comes from the node descriptor when there is one, so it
            // can differ from the real count. With 2 mirrored outputs, real channel 2 gets null
            // here and make_connection skips its connections.
            DAGOpChannel* out =
                mirror->inq_outputs() ? mirror->inq_outputs()->inq_channel(i) : nullptr;
            for (KRVObject* c : *outputs->inq_channel(i)->inq_connections_list()) {
                CNodeChannel* input = static_cast<CNodeConnection*>(c)->inq_input_channel();
                make_connection(out, find_mirror(input));
            }
        }
    }
}

DAGOpGraph::~DAGOpGraph() = default;

DAGOpNode* DAGOpGraph::find_mirror(const CNode* node) const {
    return static_cast<DAGOpNode*>(m_mirrors.find_value(node));
}

DAGOpChannel* DAGOpGraph::find_mirror(const CNodeChannel* channel) const {
    if (channel == nullptr || channel->inq_channel_set() == nullptr) {
        return nullptr;
    }
    CNodeChannelSet* set = channel->inq_channel_set();
    CNode* node = set->inq_node();
    DAGOpNode* mirror = node != nullptr ? find_mirror(node) : nullptr;
    if (mirror == nullptr) {
        return nullptr;
    }
    DAGOpChannelSet* mirror_set = nullptr;
    if (node->inq_inputs() == set) {
        mirror_set = mirror->inq_inputs();
    } else if (node->inq_outputs() == set) {
        mirror_set = mirror->inq_outputs();
    }
    return mirror_set != nullptr ? mirror_set->inq_channel(set->find_channel_index(channel))
                                 : nullptr;
}

DAGOpConnection* DAGOpGraph::make_connection(CNodeChannel* output, CNodeChannel* input) {
    return make_connection(find_mirror(output), find_mirror(input));
}

DAGOpConnection* DAGOpGraph::make_connection(DAGOpChannel* output, DAGOpChannel* input) {
    if (output == nullptr || input == nullptr) {
        return nullptr;
    }
    auto* connection = new DAGOpConnection(output, input);
    output->add_connection(connection, -1);
    input->add_connection(connection, -1);
    return connection;
}

void DAGOpGraph::delete_connection(CNodeConnection* connection) {
    if (connection == nullptr) {
        return;
    }
    DAGOpChannel* out = find_mirror(connection->inq_output_channel());
    DAGOpChannel* in = find_mirror(connection->inq_input_channel());
    DAGOpConnection* found = nullptr;
    if (in != nullptr && out != nullptr) {
        for (KRVObject* obj : *in->inq_connections_list()) {
            auto* c = static_cast<DAGOpConnection*>(obj);
            if (c->inq_output_channel() == out) {
                // The search goes on after a match, so the last one wins. If c1 and then c2 join
                // the same two channels, each is inserted first, the list reads c2, c1, and c1 is
                // found.
                found = c;
            }
        }
    }
    if (found == nullptr) {
        if (out != nullptr) {
            // Null is never listed, so this call changes nothing and only makes the channel report
            // the error.
            out->remove_connection(nullptr);
        }
        if (in != nullptr) {
            in->remove_connection(nullptr);
        }
        return;
    }
    delete_connection(found);
}

void DAGOpGraph::delete_connection(DAGOpConnection* connection) {
    if (connection == nullptr) {
        return;
    }
    // Both lists must let go of the connection before the delete, or they would keep a dangling
    // pointer.
    if (connection->inq_output_channel() != nullptr) {
        connection->inq_output_channel()->remove_connection(connection);
    }
    if (connection->inq_input_channel() != nullptr) {
        connection->inq_input_channel()->remove_connection(connection);
    }
    delete connection;
}

void DAGOpGraph::add_node(DAGOpNode* node) {
    if (node != nullptr) {
        m_nodes.add(node);
        node->set_graph(this);
    }
}

DAGOpNode* DAGOpGraph::remove_node(DAGOpNode* node) {
    if (m_nodes.take(node) == nullptr) {
        return nullptr;
    }
    node->set_graph(nullptr);
    return node;
}

bool DAGOpGraph::top_sort_nodes() {
    // Marks left at 2 by an earlier sort would make the loop below skip those nodes.
    for (KRVObject* obj : m_nodes) {
        static_cast<DAGOpNode*>(obj)->set_flags(0);
    }
    KRVLinkedList sorted(false);
    for (KRVObject* obj : m_nodes) {
        auto* node = static_cast<DAGOpNode*>(obj);
        // A node already reached through one it feeds is marked 2 and skipped. If A feeds B and
        // the list is B, A, visiting B appends A and then B.
        if (node->inq_flags() == 0 && !node->df_visit(&sorted)) {
            // Only the marks have changed so far; sorted owns nothing, so giving up here keeps all
            // nodes in their old order.
            return false;
        }
    }
    // Same elements, new order; the list keeps owning them.
    m_nodes.set_owns_elements(false);
    m_nodes.clear();
    for (KRVObject* obj : sorted) {
        m_nodes.add(obj);
    }
    m_nodes.set_owns_elements(true);
    return true;
}
