#pragma once
// CNodeInstance: one occurrence of a node in the evaluation tree of a
// graph, told apart from other occurrences of the same node by the path
// from the root down to it, each step recording the input channel through
// which it is reached. Nodes are recognised by label, so a path into nodes
// deleted since can be found invalid without touching them.

#include "platform/krvlib/KRVLinkedList.h"

class CNode;
class CNodeGraph;

class CNodeInstance {
  public:
    CNodeInstance() = default;
    CNodeInstance(const CNodeInstance&) = delete;
    CNodeInstance& operator=(const CNodeInstance&) = delete;
    ~CNodeInstance();

    // Starts a new path at the root (an earlier path is discarded).
    void push_root_node(CNode* root);
    // Adds the next node down, reached through the given input channel of
    // the previous one. Ignored before push_root_node.
    void push_node(CNode* node, int channel);
    // The entries (CNodeInstanceEntry); null before push_root_node.
    const KRVLinkedList* inq_instance_list() const { return m_entries; }
    // False without a path or when the graph no longer holds a node with the
    // label of some entry.
    bool inq_is_valid() const;
    // The same length and, step by step, the same nodes (by label, so a node
    // made later at a deleted one's address never matches) and channels.
    bool is_same_as(const CNodeInstance* other) const;

  private:
    KRVLinkedList* m_entries = nullptr;  // owns its entries
    CNodeGraph* m_graph = nullptr;
};
