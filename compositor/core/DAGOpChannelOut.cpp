/*
 * Mirrors the input-side operation: inq_output reads at the connection's input end and set_input
 * writes at its output end. A missing channel, connection or end reads as null, and data meant for
 * it is deleted rather than leaked.
 */
#include "compositor/core/DAGOpChannelOut.h"

#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpConnection.h"

DAGOpChannelOut::~DAGOpChannelOut() = default;

KRVObject* DAGOpChannelOut::inq_output(int i) const {
    DAGOpConnection* c = m_channel != nullptr ? m_channel->find_connection_at(i) : nullptr;
    DAGOpChannel* target = c != nullptr ? c->inq_input_channel() : nullptr;
    return target != nullptr ? target->inq_data() : nullptr;
}

void DAGOpChannelOut::set_input(int i, KRVObject* data) {
    DAGOpConnection* c = m_channel != nullptr ? m_channel->find_connection_at(i) : nullptr;
    DAGOpChannel* source = c != nullptr ? c->inq_output_channel() : nullptr;
    if (source != nullptr) {
        source->set_data(data);
    } else {
        delete data;
    }
}
