/*
 * Gives an input-side operation access to data by connection index. inq_input reads from the
 * connection's output channel, while set_output writes to its input channel. A missing channel or
 * connection reads as null.
 */
#include "compositor/core/DAGOpChannelIn.h"

#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpConnection.h"
#include "platform/krvlib/KRVError.h"

DAGOpChannelIn::~DAGOpChannelIn() = default;

KRVObject* DAGOpChannelIn::inq_input(int i) const {
    DAGOpConnection* c = m_channel != nullptr ? m_channel->find_connection_at(i) : nullptr;
    DAGOpChannel* source = c != nullptr ? c->inq_output_channel() : nullptr;
    return source != nullptr ? source->inq_data() : nullptr;
}

void DAGOpChannelIn::set_output(int i, KRVObject* data) {
    DAGOpConnection* c = m_channel != nullptr ? m_channel->find_connection_at(i) : nullptr;
    DAGOpChannel* target = c != nullptr ? c->inq_input_channel() : nullptr;
    if (target != nullptr) {
        target->set_data(data);
    } else {
        delete data;
    }
}

bool DAGOpChannelIn::signal_exception(KRVError* error) {
    // Without a walker nobody can take over the error, so it is deleted here and the result is
    // true.
    if (m_exec == nullptr) {
        delete error;
        return true;
    }
    return m_exec->signal_exception(error);
}
