#pragma once
// CNodeOpArraySet: the input arrays of one node operation, one per input
// channel of its node (null until built). Owns the arrays.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"

class AbortPanel;
class CData;
class CNode;
class CNodeOp;
class CNodeOpArray;

class CNodeOpArraySet : public KRVObject {
  public:
    CNodeOpArraySet(CNodeOp* owner, int n_channels);
    CNodeOpArraySet(const CNodeOpArraySet&) = delete;
    CNodeOpArraySet& operator=(const CNodeOpArraySet&) = delete;
    ~CNodeOpArraySet() override;

    // Takes ownership of the array (replacing and deleting any earlier one)
    // and becomes its parent. Nothing (the array is deleted) for a channel
    // outside the set.
    void set_nodeop_array(int channel, CNodeOpArray* array);
    // Null outside 0 .. n-1 or before the array is set.
    CNodeOpArray* inq_nodeop_array(int channel) const;
    int inq_n_channels() const { return static_cast<int>(m_arrays.size()); }
    CNodeOp* inq_owner() const { return m_owner; }
    // The owner's node.
    CNode* inq_node() const;

    // Sets data's request on every channel's data.
    void copy_request_data_from(CData* data);
    // Each applied to every array in channel order.
    void update_request_data();
    void auto_union_immediate_data(AbortPanel* panel);
    void auto_union_generated_data(AbortPanel* panel);
    void auto_union_change_data();
    void reset_union_data();
    // 0 when the array is missing.
    int inq_n_connections(int channel) const;
    // The output data of operation index of a channel; null when missing.
    CData* inq_data(int channel, int index) const;

  private:
    CNodeOp* m_owner;
    std::vector<std::unique_ptr<CNodeOpArray>> m_arrays;
};
