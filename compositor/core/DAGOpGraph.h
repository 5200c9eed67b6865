#pragma once
// DAGOpGraph: the mirror of a node graph for one graph walk: a mirror node
// per graph node and a mirror connection per connection, to which a trial
// connection can be added, or from which one can be removed, without
// touching the real graph. It owns its mirror nodes.

#include "platform/krvlib/Dictionary.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"

class CNode;
class CNodeChannel;
class CNodeConnection;
class CNodeGraph;
class DAGOpChannel;
class DAGOpConnection;
class DAGOpNode;

class DAGOpGraph : public KRVObject {
  public:
    // Mirrors every node of graph in node order, then every connection.
    explicit DAGOpGraph(CNodeGraph* graph);
    DAGOpGraph(const DAGOpGraph&) = delete;
    DAGOpGraph& operator=(const DAGOpGraph&) = delete;
    ~DAGOpGraph() override;

    // Connects the mirrors of two real channels (the same channel indexes
    // on the mirrors of their nodes); null when either has no mirror.
    DAGOpConnection* make_connection(CNodeChannel* output, CNodeChannel* input);
    // Connects two mirror channels, first in both lists; null when either is
    // null.
    DAGOpConnection* make_connection(DAGOpChannel* output, DAGOpChannel* input);
    // Removes and deletes the mirror of a real connection: the last one in
    // the input channel's list that comes from the mirrored output channel.
    // Without one, both channels report a program error.
    void delete_connection(CNodeConnection* connection);
    // Removes and deletes a mirror connection; null is ignored.
    void delete_connection(DAGOpConnection* connection);

    void add_node(DAGOpNode* node);
    // The node, taken out of the graph (not deleted); null when not here.
    DAGOpNode* remove_node(DAGOpNode* node);
    void set_root_node(DAGOpNode* root) { m_root = root; }
    DAGOpNode* inq_root_node() const { return m_root; }
    const KRVLinkedList& inq_nodes_list() const { return m_nodes; }
    CNodeGraph* inq_c_graph() const { return m_c_graph; }
    // The mirror of a graph node; null when it has none.
    DAGOpNode* find_mirror(const CNode* node) const;
    // The mirror of a real channel; null when it has none.
    DAGOpChannel* find_mirror(const CNodeChannel* channel) const;
    // Sorts the nodes so that every node follows the nodes that feed it.
    // False, with the order unchanged, when the graph has a loop.
    bool top_sort_nodes();

  private:
    KRVLinkedList m_nodes;  // owns the mirror nodes
    DAGOpNode* m_root = nullptr;
    CNodeGraph* m_c_graph;
    Dictionary m_mirrors;  // CNode -> DAGOpNode
};
