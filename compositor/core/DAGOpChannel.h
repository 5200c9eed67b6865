#pragma once
// DAGOpChannel: a channel of a mirror node. It lists its mirror
// connections (a channel of an output set owns them), carries the data a
// walk computes for it (the type set of a type check; owned) and runs the
// walk's channel operations.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class DAGExec;
class DAGOpChannelIn;
class DAGOpChannelOut;
class DAGOpChannelSet;
class DAGOpConnection;
class DAGOpNode;

class DAGOpChannel : public KRVObject {
  public:
    DAGOpChannel(DAGOpChannelSet* set, int index);
    DAGOpChannel(const DAGOpChannel&) = delete;
    DAGOpChannel& operator=(const DAGOpChannel&) = delete;
    ~DAGOpChannel() override;

    // Input side: the operation the channel's data descriptor offers for
    // name, else default_op (not owned). The output-side operation is
    // dropped.
    void set_op(const KRVString& name, DAGOpChannelIn* default_op);
    // Output side: likewise with the descriptor's top-down operation.
    void set_op(const KRVString& name, DAGOpChannelOut* default_op);
    // The output-side operation, then the input-side one.
    void execute();
    void set_exec(DAGExec* exec);

    // The data of the channel, owned; set_data deletes the data it replaces.
    KRVObject* inq_data() const { return m_data; }
    void set_data(KRVObject* data);

    int inq_index() const { return m_index; }
    int find_channel_index() const;
    DAGOpNode* inq_node() const;
    DAGOpChannelSet* inq_channel_set() const { return m_channel_set; }
    void set_channel_set(DAGOpChannelSet* set) { m_channel_set = set; }
    const KRVLinkedList* inq_connections_list() const { return &m_connections; }
    // Inserts at index; a negative index (or one beyond the list) puts it
    // first (last).
    void add_connection(DAGOpConnection* connection, int index);
    void attach_connection(DAGOpConnection* connection, int index);
    // Takes the connection out of the list; one that is not listed is
    // reported as a program error and nothing changes.
    bool remove_connection(DAGOpConnection* connection);
    DAGOpConnection* find_connection_at(int i) const;
    int find_index_of_connection(const DAGOpConnection* connection) const;

    DAGOpChannelIn* inq_in_op() const { return m_in_op; }
    DAGOpChannelOut* inq_out_op() const { return m_out_op; }

  private:
    void drop_ops();

    int m_index;
    DAGOpChannelSet* m_channel_set;
    KRVLinkedList m_connections;
    DAGOpChannelOut* m_out_op = nullptr;
    DAGOpChannelIn* m_in_op = nullptr;
    bool m_out_op_owned = false;
    bool m_in_op_owned = false;
    KRVObject* m_data = nullptr;
};
