#pragma once
// CNodeInstanceEntry: one step of a node instance's path: the node, the
// index of the input channel of the previous node through which it feeds
// it (-1 for the root) and the node's label when the entry was made.

#include "platform/krvlib/KRVObject.h"

class CNode;

class CNodeInstanceEntry : public KRVObject {
  public:
    explicit CNodeInstanceEntry(CNode* node, int channel_to_parent = -1);
    CNodeInstanceEntry(const CNodeInstanceEntry& other) = default;
    ~CNodeInstanceEntry() override;

    CNode* inq_node() const { return m_node; }
    int inq_channel_to_parent() const { return m_channel_to_parent; }
    unsigned inq_label() const { return m_label; }

  private:
    CNode* m_node;
    int m_channel_to_parent;
    unsigned m_label;
};
