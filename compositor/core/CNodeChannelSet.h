#pragma once
// CNodeChannelSet: the input channels or the output channels of one node,
// indexed from 0. The set owns its channels; the node owns the set.
//
// Layout: the channel strips are laid out evenly across a node's width,
// below the node box for inputs and above it for outputs.
//
// Stream form: the node (object), the channel count (int), each channel
// (object).

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class CNodeChannel;

class CNodeChannelSet : public KRVObject {
  public:
    // n new channels without connections.
    CNodeChannelSet(CNode* node, int n);
    explicit CNodeChannelSet(KRVIStream& is);
    CNodeChannelSet(const CNodeChannelSet&) = delete;
    CNodeChannelSet& operator=(const CNodeChannelSet&) = delete;
    // Deletes the channels (not their connections).
    ~CNodeChannelSet() override;

    KRV_DECLARE_PERSISTENT(CNodeChannelSet)
    void storer(KRVOStream& os) override;

    int inq_n_channels() const { return static_cast<int>(m_channels.size()); }
    CNode* inq_node() const { return m_node; }
    // Used by the node that owns the set.
    void set_node(CNode* node) { m_node = node; }
    bool is_valid_channel(int i) const { return i >= 0 && i < inq_n_channels(); }
    // The channel at i; null when i is not valid.
    CNodeChannel* inq_channel(int i) const;
    // The index of channel in this set; -1 when it is not here.
    int find_channel_index(const CNodeChannel* channel) const;
    // Whether this set is its node's inputs (outputs).
    bool inq_is_input_channel_set() const;
    bool inq_is_output_channel_set() const;
    // Changes the count: the first channels stay, new ones are made when
    // growing and the surplus deleted when shrinking. Connections of deleted
    // channels are not touched: callers delete them first.
    void set_n_channels(int n);

    // The sum of the channels' widths (minimum widths).
    double inq_width() const;
    double inq_min_width() const;
    // Lays the strips out evenly across width w.
    void set_width(double w);
    // Moves every strip to the box edge for the node's current height,
    // keeping its x range.
    void reset_position();
    // The first channel whose strip holds p (node coordinates), or null.
    CNodeChannel* find_channel_at(const Vector2& p) const;
    // The first channel whose strip grown by d on every side holds p, or null.
    CNodeChannel* find_channel_near(const Vector2& p, double d) const;

  private:
    double inq_node_height() const;

    CNode* m_node = nullptr;
    std::vector<CNodeChannel*> m_channels;  // owned
};
