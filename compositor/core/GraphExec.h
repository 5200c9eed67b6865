#pragma once
// GraphExec: evaluates frames of the compositing graph for one data type.
//
// Built once for a root node, one of its output channels and a data type
// (in practice 100, image data): the constructor builds one operation
// (CNodeOp) per node occurrence, walking every connection upstream from the
// root, so a node feeding two inputs is evaluated twice. Per frame the
// caller
//   1. sets the request on inq_root_data() (CDataRender::set_request_data),
//   2. sets the flags it wants (restricted, interactive, interactive node,
//      disabled labels, ignore temporary disable),
//   3. calls setup_data() (the request pass, root first),
//   4. calls generate_data(panel) (the immediate and generated passes,
//      sources first), and
//   5. takes the result from the root data (CDataImage::extract_pixmap).
// Each setup_data resets every other data object, so an evaluation can be
// reused frame after frame. See docs/evaluation.md for the passes.
//
// Failures: when the tree cannot be built (a node's data type cannot be
// settled, a node makes no operation, a node feeds itself through a loop of
// connections, or the tree would hold more than max_occurrences operations)
// the evaluation is unusable:
// inq_build_error() describes why, setup_data reports that error to the
// reporters and neither pass touches anything; the root data is then a data
// object of the requested type that nothing fills (null only when that type
// has no registered data). A user abort (the abort panel's query, asked
// before every operation) ends the pass in progress; after an abort in the
// immediate pass the generated pass does not start, and the root data holds
// whatever was produced so far.
//
// Threads: one thread at a time; the drawing window prepares on the user
// interface thread and runs generate_data on its worker. Nothing is locked.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"

class AbortPanel;
class CData;
class CNode;
class CNodeOp;
class CNodeOpArray;
class GraphExecBuildError;
class GraphExecReporter;
class KRVError;

class GraphExec {
  public:
    // The most operations one evaluation builds. Every connection gets its
    // own operation, so chains of nodes that feed two inputs each double
    // the count at every step; past this the graph is refused rather than
    // exhausting memory.
    static constexpr long max_occurrences = 100000;

    GraphExec(int data_type, CNode* root, int output_channel);
    GraphExec(const GraphExec&) = delete;
    GraphExec& operator=(const GraphExec&) = delete;
    // Destroys every operation and data object; not the reporters.
    ~GraphExec();

    // The root operation's output data, on which the caller sets the request
    // and from which it takes the result.
    CData* inq_root_data() const;
    CNodeOp* inq_root_op() const { return m_root_op; }
    CNode* inq_root_node() const { return m_root_node; }
    // The operations in evaluation order: every operation after those that
    // feed it, the root last.
    const std::vector<CNodeOp*>& inq_ops() const { return m_ops; }
    // Why the tree could not be built; null when it was.
    const GraphExecBuildError* inq_build_error() const { return m_build_error.get(); }

    // The request pass.
    void setup_data();
    // The immediate and generated passes; the panel may be null.
    void generate_data(AbortPanel* panel);
    // Asks the subtrees of one input channel of op again: their request and
    // then their immediate data are recomputed.
    void changed_request(int channel, CNodeOp* op, AbortPanel* panel);

    // Reporters are not owned; a reporter must stay registered no longer
    // than it lives.
    void register_reporter(GraphExecReporter* reporter);
    void unregister_reporter(GraphExecReporter* reporter);
    bool inq_has_reporters() const { return m_reporters != nullptr; }
    // Each reporter gets its own copy of error; false when any of them
    // answers false, else true (also without reporters). Takes ownership of
    // error and deletes it.
    bool signal_exception(KRVError* error);
    // Each reporter gets its own copy; takes ownership of status.
    void report_status(KRVError* status);

    // Nodes whose labels are listed here are disabled (the labels are
    // copied).
    void set_disabled_nodes(const unsigned* labels, int count);
    void clear_disabled_nodes();
    bool inq_is_disabled(unsigned label) const;

    // A restricted evaluation computes only what is reached through selected
    // channels; the rest passes its inputs through.
    bool inq_is_restricted() const { return m_restricted; }
    void set_is_restricted(bool on) { m_restricted = on; }
    // An interactive evaluation computes only interactive operations and the
    // interactive node; the rest passes its inputs through.
    bool inq_is_interactive() const { return m_interactive; }
    void set_is_interactive(bool on) { m_interactive = on; }
    int inq_interactive_node() const { return m_interactive_node; }
    void set_interactive_node(int label) { m_interactive_node = label; }
    // True (the default): nodes' temporarily-disabled flags are ignored.
    bool inq_ignore_temp_disable() const { return m_ignore_temp_disable; }
    void set_ignore_temp_disable(bool on) { m_ignore_temp_disable = on; }
    // A flag for the caller; the passes poll only the abort panel.
    bool inq_abort() const { return m_abort; }
    void set_abort(bool on) { m_abort = on; }
    // The operation list is rebuilt before the next pass (an input array was
    // reordered).
    void set_needs_reorder() { m_needs_reorder = true; }

  private:
    // Checks that the tree can be built: no loop, not too many operations.
    bool check_tree(CNode* root);
    CNodeOp* new_nodeop(CNodeOpArray* parent, int requested_type, CNode* node, int channel);
    void fail(int reason, CNode* node);
    void reorder_graph();
    void add_in_post_order(CNodeOp* op);
    void request_subtree(CNodeOp* op, AbortPanel* panel);
    void immediate_subtree(CNodeOp* op, AbortPanel* panel);
    static bool aborted(AbortPanel* panel);

    bool m_restricted = false;
    bool m_interactive = false;
    bool m_ignore_temp_disable = true;
    bool m_needs_reorder = false;
    CNode* m_root_node;
    int m_output_channel;
    CNodeOp* m_root_op = nullptr;
    bool m_abort = false;
    std::unique_ptr<std::vector<GraphExecReporter*>> m_reporters;
    // Every operation made, owned here; m_ops is their evaluation order.
    std::vector<std::unique_ptr<CNodeOp>> m_owned;
    std::vector<CNodeOp*> m_ops;
    std::vector<unsigned> m_disabled;
    int m_interactive_node = 0;
    std::unique_ptr<GraphExecBuildError> m_build_error;
    // The root data of an evaluation that could not be built.
    std::unique_ptr<CData> m_unbuilt_root_data;
};
