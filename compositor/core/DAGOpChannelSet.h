#pragma once
// DAGOpChannelSet: the input or output channels of a mirror node, indexed
// from 0; it owns them.

#include <vector>

#include "platform/krvlib/KRVObject.h"

class DAGOpChannel;
class DAGOpNode;

class DAGOpChannelSet : public KRVObject {
  public:
    DAGOpChannelSet(DAGOpNode* node, int count);
    DAGOpChannelSet(const DAGOpChannelSet&) = delete;
    DAGOpChannelSet& operator=(const DAGOpChannelSet&) = delete;
    ~DAGOpChannelSet() override;

    int inq_n_channels() const { return static_cast<int>(m_channels.size()); }
    DAGOpNode* inq_node() const { return m_node; }
    bool is_valid_channel(int i) const { return i >= 0 && i < inq_n_channels(); }
    // Null outside 0 .. count-1.
    DAGOpChannel* inq_channel(int i) const;
    // -1 when the channel is not in this set.
    int find_channel_index(const DAGOpChannel* channel) const;
    bool inq_is_input_channel_set() const;
    bool inq_is_output_channel_set() const;

  private:
    DAGOpNode* m_node;
    std::vector<DAGOpChannel*> m_channels;
};
