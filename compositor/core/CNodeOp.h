#pragma once
// CNodeOp: the evaluation of one occurrence of a node in one GraphExec. The
// evaluation makes one operation per connection that reaches a node (a node
// feeding two inputs is evaluated twice), through the node's new_nodeop.
//
// An operation owns the data of its node's output type (node data) and,
// when its consumer asked for another type, the converted data and the
// convertor between them; its output data is the converted data when there
// is one, else the node data. It owns one CNodeOpArray per input channel of
// its node, holding the operations that feed that channel (owned by the
// evaluation, not by the array).
//
// The protocol a node family implements is the virtual operations below, in
// slot order. Per frame the evaluation calls, on every operation:
//   request pass (root first): copy_node_info, then
//     copy_request_data_to_inputs (or its disabled_ form);
//   immediate pass (sources first): auto_union_immediate_data, then
//     init_data (or disabled_init_data);
//   generated pass (sources first): auto_union_generated_data, then
//     generate_data (or disabled_generate_data).
// The disabled_ forms run for disabled and quiescent operations and pass
// their inputs through. See docs/evaluation.md.

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class AbortPanel;
class CData;
class CDataConvertor;
class CNode;
class CNodeOpArray;
class CNodeOpArraySet;
class GraphExec;
class KRVError;

// What an operation does in the current evaluation.
enum nodeop_state_t {
    nodeop_normal = 0,     // computes its own result
    nodeop_disabled = 1,   // shows its first input channel
    nodeop_quiescent = 2,  // shows all its input channels combined
};

class CNodeOp : public KRVObject {
  public:
    // Node, name (the node's inq_name()) and label from node; everything
    // else empty.
    explicit CNodeOp(CNode* node);
    CNodeOp(const CNodeOp&) = delete;
    CNodeOp& operator=(const CNodeOp&) = delete;
    // Deletes the input set, the node data, the converted data and the
    // convertor; not the input operations (the evaluation owns them).
    ~CNodeOp() override;

    // --- The protocol, in slot order ---

    // Reads what the operation needs of its node for the frame of its output
    // data (column values, transform, image). Nothing by default.
    virtual void copy_node_info(CNode* node);
    // Passes the node data's request to every input channel.
    virtual void copy_request_data_to_inputs();
    // Sets the node data's immediate data: by default channel 0's immediate
    // data copied, or cleared when channel 0 has no data.
    virtual void init_data(AbortPanel* panel);
    // Sets the node data's generated data: by default channel 0's generated
    // data handed on.
    virtual void generate_data(AbortPanel* panel);
    // The request pass of a disabled or quiescent operation; by default
    // copy_request_data_to_inputs().
    virtual void disabled_copy_request_data_to_inputs();
    // Pass-through of immediate (generated) data: a disabled operation shows
    // channel 0, a quiescent one all channels combined, channel 0
    // underneath. When an input carries another type than the node data,
    // the operation's own init_data (generate_data) runs instead.
    virtual void disabled_init_data(AbortPanel* panel);
    virtual void disabled_generate_data(AbortPanel* panel);
    // Combines the inputs of every channel with several connections.
    virtual void auto_union_immediate_data(AbortPanel* panel);
    virtual void auto_union_generated_data(AbortPanel* panel);
    // Whether the operation may draw straight into a consumer's data (see
    // inq_composite_output). By default: in an interactive evaluation, for
    // an operation that is not interactive.
    virtual bool inq_can_composite() const;
    // Whether operations feeding this one may draw through it into its own
    // composite output. Same default as inq_can_composite.
    virtual bool inq_composite_through() const;
    // Whether the operation computes in an interactive evaluation (the
    // others pass their inputs through there). False by default.
    virtual bool inq_interactive() const;

    // --- Accessors ---

    CNode* inq_node() const { return m_node; }
    CData* inq_node_data() const { return m_node_data.get(); }
    CData* inq_converted_data() const { return m_converted_data.get(); }
    // The converted data when there is one, else the node data.
    CData* inq_output_data() const;
    nodeop_state_t inq_state() const { return m_state; }
    CNodeOpArraySet* inq_nodeop_array_set() const { return m_inputs.get(); }
    CNodeOpArray* inq_parent() const { return m_parent; }
    void set_parent(CNodeOpArray* parent) { m_parent = parent; }
    // The operation whose input this one feeds; null for the root.
    CNodeOp* inq_consumer() const;
    const KRVString& inq_node_name() const { return m_node_name; }
    void set_node_name(const KRVString& name) { m_node_name = name; }
    unsigned inq_label() const { return m_label; }
    GraphExec* inq_graph() const { return m_graph; }
    void set_graph(GraphExec* graph) { m_graph = graph; }
    bool inq_quiescent() const { return m_quiescent; }
    void set_quiescent(bool quiescent) { m_quiescent = quiescent; }
    int inq_output_channel_index() const { return m_output_channel; }
    void set_output_channel_index(int index) { m_output_channel = index; }
    // Takes ownership of the input set.
    void set_inputs(CNodeOpArraySet* inputs);
    // The number of input channels.
    int inq_n_inputs() const;
    // The array of input channel i; null outside 0 .. n-1.
    CNodeOpArray* inq_inputs(int channel) const;
    // The data of input channel i (the one operation's output data, or the
    // union of several); null without such a channel or connection.
    CData* inq_input_data(int channel) const;
    bool inq_is_input_channel_selected(int channel) const;
    // Whether the node's output channel that this operation evaluates is
    // selected.
    bool inq_is_output_channel_selected() const;

    // Takes ownership of node_data. When its type is not requested_type,
    // converted data of that type is made with the repository's convertor;
    // without a convertor for the pair no converted data is made, and the
    // output data then does not have the requested type.
    void set_outputs(int requested_type, CData* node_data);

    // --- Steps of the passes (GraphExec) ---

    void do_setup_data(bool quiescent);
    void do_request_data(AbortPanel* panel);
    void do_immediate_data(AbortPanel* panel);
    void generate_node_data(AbortPanel* panel);

    // Asks the inputs again: with converted data its request first goes
    // back to the node data; the node data's request goes to every input
    // channel, then each channel's subtrees redo their request and immediate
    // passes.
    void changed_request(AbortPanel* panel);
    void changed_request(int channel, AbortPanel* panel);

    // Hand an error (status) to the evaluation's reporters, which own it.
    // signal_exception answers false when a reporter asks to stop.
    bool signal_exception(KRVError* error);
    void report_status(KRVError* status);

    // Every operation feeding this one can draw straight into a consumer,
    // directly or through operations that composite through.
    bool inq_all_direct_composite() const;
    // The data this operation draws into for a type: the composite output
    // of the nearest consumer it can draw through, else its own node data
    // (null when that is not of the type).
    CData* inq_composite_output(int type) const;
    // The consumer's composite output when this operation can draw through
    // to it, else the output data.
    CData* inq_converted_composite_output(int type) const;

  private:
    // Whether there is a consumer into which this operation may draw.
    CNodeOp* inq_composite_consumer() const;
    bool inq_composites_directly() const;
    // Whether the input data of the considered channels all carry the node
    // data's type.
    bool inputs_match_node_type(int n_channels) const;

    CNode* m_node;
    KRVString m_node_name;
    CNodeOpArray* m_parent = nullptr;
    std::unique_ptr<CNodeOpArraySet> m_inputs;
    int m_output_channel = 0;
    std::unique_ptr<CData> m_node_data;
    std::unique_ptr<CData> m_converted_data;
    std::unique_ptr<CDataConvertor> m_convertor;
    nodeop_state_t m_state = nodeop_normal;
    GraphExec* m_graph = nullptr;
    bool m_quiescent = false;
    unsigned m_label;
};
