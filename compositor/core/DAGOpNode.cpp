/*
 * Holds a node's mirrored channels, its place in the sort and the operation a walk runs on it. The
 * walk chooses the operation with set_op, hands over the walker with set_exec and then calls
 * execute. For the sort, df_visit follows the input connections back to the source nodes,
 * recursing as deep as the longest chain, with m_flags telling finished nodes from those still in
 * progress.
 */
#include "compositor/core/DAGOpNode.h"

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/DAGOpBottomUp.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpConnection.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/core/DAGOpTopDown.h"

DAGOpNode::DAGOpNode(CNode* node) : m_c_node(node) {
    // The node type's channel counts; a node whose class has no node
    // descriptor is mirrored with the channels it has.
    const CNodeDescriptor* desc = node != nullptr ? node->inq_desc() : nullptr;
    int n_inputs = desc != nullptr ? desc->inq_n_inputs()
                                   : (node != nullptr ? node->inq_n_input_channels() : 0);
    int n_outputs = desc != nullptr ? desc->inq_n_outputs()
                                    : (node != nullptr ? node->inq_n_output_channels() : 0);
    // A side without channels gets no set at all, so users of m_inputs and m_outputs must allow
    // for null.
    if (n_inputs > 0) {
        m_inputs = new DAGOpChannelSet(this, n_inputs);
    }
    if (n_outputs > 0) {
        m_outputs = new DAGOpChannelSet(this, n_outputs);
    }
}

DAGOpNode::~DAGOpNode() {
    drop_ops();
    delete m_inputs;
    delete m_outputs;
}

void DAGOpNode::add_to_graph(DAGOpGraph* graph) {
    if (graph != nullptr) {
        graph->add_node(this);
    }
}

void DAGOpNode::remove_from_graph() {
    if (m_graph != nullptr) {
        m_graph->remove_node(this);
    }
}

int DAGOpNode::inq_n_input_channels() const {
    return m_inputs != nullptr ? m_inputs->inq_n_channels() : 0;
}

int DAGOpNode::inq_n_output_channels() const {
    return m_outputs != nullptr ? m_outputs->inq_n_channels() : 0;
}

namespace {
KRVLinkedList* all_connections(const DAGOpChannelSet* set) {
    // The list must not own its elements, because the connections belong to the output channels.
    auto* list = new KRVLinkedList(false);
    for (int i = 0; set != nullptr && i < set->inq_n_channels(); ++i) {
        for (KRVObject* c : *set->inq_channel(i)->inq_connections_list()) {
            list->add(c);
        }
    }
    return list;
}
}  // namespace

KRVLinkedList* DAGOpNode::inq_in_connections_list() const {
    return all_connections(m_inputs);
}

KRVLinkedList* DAGOpNode::inq_out_connections_list() const {
    return all_connections(m_outputs);
}

bool DAGOpNode::df_visit(KRVLinkedList* list) {
    m_flags = 1;
    bool ok = true;
    for (int i = 0; ok && i < inq_n_input_channels(); ++i) {
        for (KRVObject* obj : *m_inputs->inq_channel(i)->inq_connections_list()) {
            DAGOpChannel* out = static_cast<DAGOpConnection*>(obj)->inq_output_channel();
            DAGOpNode* source = out != nullptr ? out->inq_node() : nullptr;
            if (source == nullptr) {
                continue;
            }
            // Mark 1 means the source is still on the current path, which closes a loop; mark 2
            // means it is already in the list. With A and B feeding each other, A visits B, B
            // finds A at 1, and both return false.
            if (source->m_flags == 1 || (source->m_flags == 0 && !source->df_visit(list))) {
                ok = false;
                break;
            }
        }
    }
    // Also reached after a loop was found, so the list is a valid order only when the result is
    // true.
    list->add(this);
    m_flags = 2;
    return ok;
}

void DAGOpNode::drop_ops() {
    // Only an operation the node supplied itself is deleted; a default one stays with whoever
    // passed it.
    if (m_td_owned) {
        delete m_td_op;
    }
    if (m_bu_owned) {
        delete m_bu_op;
    }
    m_td_op = nullptr;
    m_bu_op = nullptr;
    m_td_owned = m_bu_owned = false;
}

void DAGOpNode::set_op(const KRVString& name, DAGOpTopDown* default_op) {
    // Dropping both directions leaves the node with at most one operation, so execute does not mix
    // a top-down with a bottom-up one.
    drop_ops();
    m_td_op = m_c_node != nullptr ? m_c_node->inq_td_dag_op(name, this) : nullptr;
    m_td_owned = m_td_op != nullptr;
    if (m_td_op == nullptr) {
        m_td_op = default_op;
    }
}

void DAGOpNode::set_op(const KRVString& name, DAGOpBottomUp* default_op) {
    drop_ops();
    m_bu_op = m_c_node != nullptr ? m_c_node->inq_bu_dag_op(name, this) : nullptr;
    m_bu_owned = m_bu_op != nullptr;
    if (m_bu_op == nullptr) {
        m_bu_op = default_op;
    }
}

void DAGOpNode::set_exec(DAGExec* exec) {
    // Call this after set_op, which replaces the operation and with it the walker the old one was
    // given.
    if (m_bu_op != nullptr) {
        m_bu_op->set_exec(exec);
    }
}

void DAGOpNode::execute() {
    if (m_td_op != nullptr) {
        m_td_op->execute();
    }
    if (m_bu_op != nullptr) {
        m_bu_op->execute();
    }
}
