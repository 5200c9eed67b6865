#pragma once
// CNodeOpArray: the operations feeding one input channel of a node
// operation, one per connection, at the connection's index. The array does
// not own the operations (the evaluation does). With two or more
// operations it owns union data of the channel's type, into which their
// data are combined; with exactly one, that operation's output data is the
// channel's data, handed through unchanged.

#include <memory>
#include <vector>

#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVObject.h"

class AbortPanel;
class CData;
class CNodeOp;
class CNodeOpArraySet;

class CNodeOpArray : public KRVObject {
  public:
    // count: the channel's connection count; union data of data_type is
    // made when it is 2 or more.
    CNodeOpArray(int count, int data_type, bool selected);
    CNodeOpArray(const CNodeOpArray&) = delete;
    CNodeOpArray& operator=(const CNodeOpArray&) = delete;
    ~CNodeOpArray() override;

    // Nothing for an index outside 0 .. count-1.
    void set_nodeop(int index, CNodeOp* op);
    // Null for an index outside 0 .. count-1 (or a connection whose
    // operation could not be built).
    CNodeOp* inq_nodeop(int index) const;
    CNodeOp* inq_node_op(int index) const { return inq_nodeop(index); }
    int inq_n_nodes() const { return static_cast<int>(m_ops.size()); }
    int inq_n_connections() const { return inq_n_nodes(); }
    bool inq_is_selected() const { return m_selected; }
    CNodeOpArraySet* inq_parent() const { return m_parent; }
    void set_parent(CNodeOpArraySet* parent) { m_parent = parent; }
    CData* inq_union_data() const { return m_union_data.get(); }

    // The channel's data: the one operation's output data, else the union
    // data (null without connections).
    CData* inq_data() const;
    // The output data of the operation at index; null when there is none.
    CData* inq_data(int index) const;
    // Hands the union data's request to every operation's output data.
    void update_request_data();
    // With union data: clears its immediate (generated, change) data and
    // combines the operations' data into it.
    void auto_union_immediate_data(AbortPanel* panel);
    void auto_union_generated_data(AbortPanel* panel);
    void auto_union_change_data();
    // Deletes the union data.
    void clear_union_data();
    // reset_data() on the union data.
    void reset_union_data();
    // Permutes the operations so that position i holds the one that was at
    // order[i], and keeps a copy of the order (order stays the caller's).
    // Unless relative, an order equal to the one kept changes nothing, and
    // a different one applies to the positions before the kept order. The
    // owning evaluation rebuilds its operation list before its next pass.
    // An order that is not a permutation of the positions is refused.
    void reorder(const IntArray* order, bool relative);
    // The order last applied; null before any.
    const IntArray* inq_current_order() const { return m_order.get(); }

  private:
    void permute(const IntArray& order);

    std::vector<CNodeOp*> m_ops;
    CNodeOpArraySet* m_parent = nullptr;
    std::unique_ptr<CData> m_union_data;
    bool m_selected;
    std::unique_ptr<IntArray> m_order;
};
