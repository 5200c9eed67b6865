#pragma once
// DAGOpNode: the mirror of one graph node in a graph walk. Its channel sets
// have the node type's channel counts; it carries the visit mark of the
// topological sort and runs the walk's node operation.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class CNode;
class DAGExec;
class DAGOpBottomUp;
class DAGOpChannelSet;
class DAGOpGraph;
class DAGOpTopDown;

class DAGOpNode : public KRVObject {
  public:
    explicit DAGOpNode(CNode* node);
    DAGOpNode(const DAGOpNode&) = delete;
    DAGOpNode& operator=(const DAGOpNode&) = delete;
    ~DAGOpNode() override;

    virtual void init() {}
    virtual int inq_n_vis_input_channels() const { return inq_n_input_channels(); }
    virtual int inq_n_vis_output_channels() const { return inq_n_output_channels(); }
    // Appends the node to the graph's list and makes that its graph.
    virtual void add_to_graph(DAGOpGraph* graph);
    // Leaves its graph.
    virtual void remove_from_graph();

    void set_is_enabled(bool enabled) { m_enabled = enabled; }
    bool inq_is_enabled() const { return m_enabled; }
    DAGOpGraph* inq_graph() const { return m_graph; }
    void set_graph(DAGOpGraph* graph) { m_graph = graph; }
    CNode* inq_c_node() const { return m_c_node; }
    DAGOpChannelSet* inq_inputs() const { return m_inputs; }
    DAGOpChannelSet* inq_outputs() const { return m_outputs; }
    int inq_n_input_channels() const;
    int inq_n_output_channels() const;
    // New lists of every connection of all input (output) channels, channel
    // by channel; owned by the caller.
    KRVLinkedList* inq_in_connections_list() const;
    KRVLinkedList* inq_out_connections_list() const;

    // Visit mark: 0 not visited, 1 being visited, 2 done.
    int inq_flags() const { return m_flags; }
    void set_flags(int flags) { m_flags = flags; }
    // Depth-first visit of the topological sort: appends the node to list
    // after every node feeding it. False when it meets a node being visited
    // (a loop).
    bool df_visit(KRVLinkedList* list);

    // The node's own operation for name (CNode::inq_td_dag_op /
    // inq_bu_dag_op), else default_op (not owned). The previous operations
    // are dropped.
    void set_op(const KRVString& name, DAGOpTopDown* default_op);
    void set_op(const KRVString& name, DAGOpBottomUp* default_op);
    // Gives the walker to the bottom-up operation.
    void set_exec(DAGExec* exec);
    // The top-down operation, then the bottom-up one.
    void execute();
    DAGOpBottomUp* inq_bu_op() const { return m_bu_op; }
    DAGOpTopDown* inq_td_op() const { return m_td_op; }

  private:
    void drop_ops();

    bool m_enabled = true;
    DAGOpGraph* m_graph = nullptr;
    CNode* m_c_node;
    DAGOpChannelSet* m_inputs = nullptr;
    DAGOpChannelSet* m_outputs = nullptr;
    int m_flags = 0;
    DAGOpTopDown* m_td_op = nullptr;
    DAGOpBottomUp* m_bu_op = nullptr;
    bool m_td_owned = false;
    bool m_bu_owned = false;
};
