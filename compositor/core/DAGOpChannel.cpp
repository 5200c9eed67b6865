/*
 * Mirrors one channel of a node during a graph walk, holding its operation, its data and its
 * connections. set_op picks an operation by the channel's data type or falls back on the caller's
 * default, set_exec then hands over the walker, and execute runs what is installed. Ownership
 * differs: data belongs to the channel, an operation only if it was made for this channel, and
 * connections only to an output channel.
 */
#include "compositor/core/DAGOpChannel.h"

#include <algorithm>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/DAGOpChannelIn.h"
#include "compositor/core/DAGOpChannelOut.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpConnection.h"
#include "compositor/core/DAGOpNode.h"
#include "platform/krvlib/KRVReporting.h"

namespace {

// The data type of the mirrored channel: the real channel's when the node
// has it, else what the node's descriptor declares for the index.
int mirrored_data_type(const DAGOpChannel* channel) {
    DAGOpNode* node = channel->inq_node();
    CNode* c_node = node != nullptr ? node->inq_c_node() : nullptr;
    // 0 is the answer when no type can be found; set_op looks it up like any other type.
    if (c_node == nullptr || channel->inq_channel_set() == nullptr) {
        return 0;
    }
    const bool input = channel->inq_channel_set()->inq_is_input_channel_set();
    CNodeChannelSet* set = input ? c_node->inq_inputs() : c_node->inq_outputs();
    if (set != nullptr && set->inq_channel(channel->inq_index()) != nullptr) {
        return set->inq_channel(channel->inq_index())->find_data_type();
    }
    const CNodeDescriptor* desc = c_node->inq_desc();
    if (desc == nullptr) {
        return 0;
    }
    return input ? desc->inq_input_type(channel->inq_index())
                 : desc->inq_output_type(channel->inq_index());
}

}  // namespace

// The list is made non-owning so that the destructor can free connections from one side only.
DAGOpChannel::DAGOpChannel(DAGOpChannelSet* set, int index)
    : m_index(index), m_channel_set(set), m_connections(false) {}

DAGOpChannel::~DAGOpChannel() {
    drop_ops();
    delete m_data;
    // A connection listed at both its ends would be deleted twice if input channels freed theirs
    // as well.
    if (m_channel_set != nullptr && m_channel_set->inq_is_output_channel_set()) {
        for (KRVObject* c : m_connections) {
            delete c;
        }
    }
}

// Deletes only operations made for this channel, since a default belongs to whoever passed it to
// set_op. Clearing the pointers and flags lets set_op and later the destructor call this again
// without a second delete.
void DAGOpChannel::drop_ops() {
    if (m_out_op_owned) {
        delete m_out_op;
    }
    if (m_in_op_owned) {
        delete m_in_op;
    }
    m_out_op = nullptr;
    m_in_op = nullptr;
    m_out_op_owned = m_in_op_owned = false;
}

void DAGOpChannel::set_op(const KRVString& name, DAGOpChannelIn* default_op) {
    drop_ops();
    const CDataDescriptor* desc = CDataDescriptor::find_desc_for(mirrored_data_type(this));
    // The type checker's operation does not depend on the descriptor, so a
    // channel whose type has none is checked all the same.
    m_in_op = desc != nullptr ? desc->inq_bu_dag_op(name, this)
                              : CDataDescriptor::new_bu_dag_op_s(name, this);
    // Ownership is noted before the default is put in, because afterwards the two could not be
    // told apart.
    m_in_op_owned = m_in_op != nullptr;
    if (m_in_op == nullptr) {
        m_in_op = default_op;
    }
}

// Unlike the input overload, a type without a descriptor has no second source of operations here
// and goes straight to the default.
void DAGOpChannel::set_op(const KRVString& name, DAGOpChannelOut* default_op) {
    drop_ops();
    const CDataDescriptor* desc = CDataDescriptor::find_desc_for(mirrored_data_type(this));
    m_out_op = desc != nullptr ? desc->inq_td_dag_op(name, this) : nullptr;
    m_out_op_owned = m_out_op != nullptr;
    if (m_out_op == nullptr) {
        m_out_op = default_op;
    }
}

// set_op clears both pointers before it fills one, so at most one of these runs after it.
void DAGOpChannel::execute() {
    if (m_out_op != nullptr) {
        m_out_op->execute();
    }
    if (m_in_op != nullptr) {
        m_in_op->execute();
    }
}

// Reaches only the input operation installed now; after another set_op the walker has to be given
// again.
void DAGOpChannel::set_exec(DAGExec* exec) {
    if (m_in_op != nullptr) {
        m_in_op->set_exec(exec);
    }
}

void DAGOpChannel::set_data(KRVObject* data) {
    // Setting the object already held must not delete it, or m_data would point at freed memory.
    if (data != m_data) {
        delete m_data;
        m_data = data;
    }
}

int DAGOpChannel::find_channel_index() const {
    return m_channel_set != nullptr ? m_channel_set->find_channel_index(this) : -1;
}

DAGOpNode* DAGOpChannel::inq_node() const {
    return m_channel_set != nullptr ? m_channel_set->inq_node() : nullptr;
}

void DAGOpChannel::add_connection(DAGOpConnection* connection, int index) {
    if (connection != nullptr) {
        // The index is forced into the range of insertion points: with 3 connections, -2 becomes 0
        // and 9 becomes 3, which appends.
        m_connections.insert_at(std::clamp(index, 0, m_connections.count()), connection);
    }
}

void DAGOpChannel::attach_connection(DAGOpConnection* connection, int index) {
    // Only this channel's list changes; the connection itself is not told.
    add_connection(connection, index);
}

bool DAGOpChannel::remove_connection(DAGOpConnection* connection) {
    // Null and a connection not in the list are both reported and refused. After success this
    // channel's destructor no longer frees the connection.
    if (connection == nullptr || m_connections.take(connection) == nullptr) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return false;
    }
    return true;
}

DAGOpConnection* DAGOpChannel::find_connection_at(int i) const {
    return static_cast<DAGOpConnection*>(m_connections.inq_at(i));
}

int DAGOpChannel::find_index_of_connection(const DAGOpConnection* connection) const {
    return m_connections.find_index_of(connection);
}
