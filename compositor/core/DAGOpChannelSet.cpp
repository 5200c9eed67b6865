/*
 * Creates a fixed row of channels, each told its own position as index, and deletes them with the
 * set. Which side the set serves is not stored but found by comparing it with the node's two sets.
 */
#include "compositor/core/DAGOpChannelSet.h"

#include <algorithm>

#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpNode.h"

DAGOpChannelSet::DAGOpChannelSet(DAGOpNode* node, int count) : m_node(node) {
    for (int i = 0; i < count; ++i) {
        m_channels.push_back(new DAGOpChannel(this, i));
    }
}

DAGOpChannelSet::~DAGOpChannelSet() {
    for (DAGOpChannel* channel : m_channels) {
        delete channel;
    }
}

DAGOpChannel* DAGOpChannelSet::inq_channel(int i) const {
    return is_valid_channel(i) ? m_channels[static_cast<std::size_t>(i)] : nullptr;
}

int DAGOpChannelSet::find_channel_index(const DAGOpChannel* channel) const {
    auto it = std::find(m_channels.begin(), m_channels.end(), channel);
    return it == m_channels.end() ? -1 : static_cast<int>(it - m_channels.begin());
}

bool DAGOpChannelSet::inq_is_input_channel_set() const {
    // False while the node's constructor is still building this set, as the node's pointer is
    // assigned afterwards.
    return m_node != nullptr && m_node->inq_inputs() == this;
}

bool DAGOpChannelSet::inq_is_output_channel_set() const {
    return m_node != nullptr && m_node->inq_outputs() == this;
}
