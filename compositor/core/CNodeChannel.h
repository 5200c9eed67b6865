#pragma once
// CNodeChannel: one input or output channel of a node. It lists the
// connections made to it in order (the list is the channel's; the
// connections belong to the graph) and keeps its strip (border rectangle)
// in node coordinates.
//
// Stream form (version 144): the connection list (object); the in-macro
// flag (int, since 144). Before 92 a channel data type object came first.

#include <memory>

#include "compositor/core/ChannelDataType.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class CNodeChannelSet;
class CNodeConnection;

class CNodeChannel : public KRVObject {
  public:
    // An empty connection list, a zero strip, not selected, not in a macro.
    explicit CNodeChannel(CNodeChannelSet* set);
    explicit CNodeChannel(KRVIStream& is);
    CNodeChannel(const CNodeChannel&) = delete;
    CNodeChannel& operator=(const CNodeChannel&) = delete;
    // Deletes the list, not the connections.
    ~CNodeChannel() override;

    KRV_DECLARE_PERSISTENT(CNodeChannel)
    void storer(KRVOStream& os) override;

    static double inq_min_width() { return 50.0; }

    CNodeChannelSet* inq_channel_set() const { return m_channel_set; }
    void set_channel_set(CNodeChannelSet* set) { m_channel_set = set; }
    // The set's node; null without a set.
    CNode* inq_node() const;
    // The channel's index in its set; -1 without one.
    int find_channel_index() const;
    const KRVLinkedList* inq_connections_list() const { return m_connections; }
    int inq_n_connections() const { return m_connections->count(); }
    bool inq_is_selected() const { return m_selected; }
    void set_is_selected(bool selected) { m_selected = selected; }
    bool inq_is_in_macro() const { return m_in_macro; }
    void set_is_in_macro(bool in_macro) { m_in_macro = in_macro; }

    // Inserts the connection at index: first for a negative index, last for
    // an index beyond the list.
    void add_connection(CNodeConnection* connection, int index);
    void attach_connection(CNodeConnection* connection, int index);
    // Takes the connection out of the list (the connection lives on). A
    // connection the channel does not list is reported as a program error
    // and nothing changes; the answer is then false.
    bool remove_connection(CNodeConnection* connection);
    // The connection at a position; null outside the list.
    CNodeConnection* find_connection_at(int index) const;
    // The position of a connection; -1 when it is not listed.
    int find_index_of_connection(const CNodeConnection* connection) const;

    // The data type the node's descriptor declares for this channel; 0 when
    // the channel is in no set or the set has no node.
    int find_data_type() const;
    // Whether the channel's data type has an order among several inputs;
    // true when the type has no descriptor.
    bool inq_can_order_data() const;

    // Layout, in node coordinates.
    double inq_width() const { return m_border_rect.inq_width(); }
    const KRVRectangle& inq_border_rect() const { return m_border_rect; }
    void set_border_rect(const KRVRectangle& rect) { m_border_rect = rect; }
    // Where connection index meets the strip, or with insert where a new
    // connection at index would go. Inputs of ordered data spread their
    // connections across the strip; other channels meet in the middle.
    Vector2 inq_connection_location(int index, bool insert) const;
    // Where the connection meets the strip; (0, 0) when it is not listed.
    Vector2 inq_connection_location(const CNodeConnection* connection) const;
    // The list position where a connection dropped at p (node coordinates)
    // goes.
    int find_new_con_index(const Vector2& p) const;

    // Used when a graph is read: takes the entry at index out of the list
    // without a report, and drops entries that are not connections.
    void remove_connection_at(int index) { m_connections->take_at(index); }
    void drop_foreign_entries();

  private:
    CNodeChannelSet* m_channel_set = nullptr;
    KRVLinkedList* m_connections;  // owned list of connections owned by the graph
    KRVRectangle m_border_rect;
    bool m_selected = false;
    bool m_in_macro = false;
    // The data type record of a stream older than 92, unused but kept as
    // long as the channel: later objects of the stream may refer back to it.
    std::unique_ptr<ChannelDataType> m_legacy_type;
};
