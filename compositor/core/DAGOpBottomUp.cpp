/*
 * Lets a node operation reach channel data by index, stepping from its node to the channel set and
 * on to the channel. An operation made without a node, such as a shared default, finds no channel.
 */
#include "compositor/core/DAGOpBottomUp.h"

#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpChannelSet.h"
#include "compositor/core/DAGOpNode.h"

DAGOpBottomUp::~DAGOpBottomUp() = default;

KRVObject* DAGOpBottomUp::inq_input(int i) const {
    DAGOpChannelSet* set = inq_node() != nullptr ? inq_node()->inq_inputs() : nullptr;
    DAGOpChannel* channel = set != nullptr ? set->inq_channel(i) : nullptr;
    // The channel keeps ownership, so the pointer is good only until that channel's data is
    // replaced.
    return channel != nullptr ? channel->inq_data() : nullptr;
}

void DAGOpBottomUp::set_output(int i, KRVObject* data) {
    DAGOpChannelSet* set = inq_node() != nullptr ? inq_node()->inq_outputs() : nullptr;
    DAGOpChannel* channel = set != nullptr ? set->inq_channel(i) : nullptr;
    if (channel != nullptr) {
        channel->set_data(data);
    } else {
        delete data;
    }
}
