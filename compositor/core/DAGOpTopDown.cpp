/*
 * Reaches the data of the node's channels by index, reading at the outputs and writing at the
 * inputs. A missing node, set or channel reads as null, and data meant for it is deleted, so
 * callers give up ownership either way.
 */
#include "compositor/core/DAGOpTopDown.h"

#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpNode.h"

DAGOpTopDown::~DAGOpTopDown() = default;

KRVObject* DAGOpTopDown::inq_output(int i) const {
    DAGOpChannelSet* set = m_node != nullptr ? m_node->inq_outputs() : nullptr;
    DAGOpChannel* channel = set != nullptr ? set->inq_channel(i) : nullptr;
    return channel != nullptr ? channel->inq_data() : nullptr;
}

void DAGOpTopDown::set_input(int i, KRVObject* data) {
    DAGOpChannelSet* set = m_node != nullptr ? m_node->inq_inputs() : nullptr;
    DAGOpChannel* channel = set != nullptr ? set->inq_channel(i) : nullptr;
    if (channel != nullptr) {
        channel->set_data(data);
    } else {
        delete data;
    }
}
