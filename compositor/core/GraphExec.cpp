/*
 * Turns a graph of nodes into a tree of operations and runs the evaluation passes over it. The
 * constructor first counts the operations the tree would need, then builds them recursively from
 * the root upstream, with each operation listed after its inputs. Request work walks that list
 * backwards, from consumers to sources, while the immediate and generated passes walk it forwards.
 * A build error leaves the list empty and turns both passes into early returns. The operations
 * belong to m_owned, so m_ops can be cleared and rebuilt when the input order changes without
 * destroying anything.
 */
#include "compositor/core/GraphExec.h"

#include <algorithm>
#include <unordered_map>

#include "compositor/core/CData.h"
#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeOpArray.h"
#include "compositor/core/CNodeOpArraySet.h"
#include "compositor/core/CNodeStatus.h"
#include "compositor/core/GraphExecBuildError.h"
#include "compositor/core/GraphExecReporter.h"
#include "compositor/core/cdata_tDArray.h"
#include "platform/krvlib/AbortPanel.h"

namespace {

// Settles the placeholder types 1 and 2 from the node's type set (written
// by the type checker); 0 when it cannot be settled.
int resolve_type(int type, const CNode* node, int requested_type) {
    if (type != 1 && type != 2) {
        return type;
    }
    const cdata_tDArray* types = node->inq_types();
    // A node with no recorded types, or an empty set of them, counts as image data (100) whatever
    // was requested.
    if (types == nullptr || types->size() == 0) {
        return 100;
    }
    // A single type wins even when another was requested; the caller then deals with the
    // difference.
    if (types->size() == 1) {
        return (*types)[0];
    }
    // With types {100, 7}, a request for 7 gives 7 and a request for 9 gives 0.
    return types->contains(requested_type) ? requested_type : 0;
}

// The number of operations the tree above node needs (one per connection
// path), at most limit + 1; -1 when a loop of connections is found, with
// *looping set to a node on it. Nodes on the current path are marked 0 in
// counts while they are being counted.
long count_occurrences(CNode* node, std::unordered_map<CNode*, long>& counts, long limit,
                       CNode** looping) {
    // The 0 entry serves as the mark for a node still being counted. Finished counts are at least
    // 1, so meeting a 0 again means the path has come back to itself, while any other value is a
    // total that can be reused.
    auto [it, fresh] = counts.try_emplace(node, 0);
    if (!fresh) {
        if (it->second == 0) {
            *looping = node;
            return -1;
        }
        return it->second;
    }
    long total = 1;
    const int n_inputs = node->inq_n_input_channels();
    for (int i = 0; i < n_inputs; ++i) {
        CNodeChannel* in = node->inq_inputs()->inq_channel(i);
        for (int k = 0; k < in->inq_n_connections(); ++k) {
            CNodeConnection* connection = in->find_connection_at(k);
            CNodeChannel* out = connection != nullptr ? connection->inq_output_channel() : nullptr;
            CNode* source = out != nullptr ? out->inq_node() : nullptr;
            if (source == nullptr) {
                // Building reports this connection.
                continue;
            }
            const long above = count_occurrences(source, counts, limit, looping);
            if (above < 0) {
                return -1;
            }
            // Adds the source's total once per connection: a source without inputs that feeds both
            // inputs of a node gives 1 + 1 + 1 = 3. The cap at limit + 1 keeps repeated doubling
            // from overflowing while still showing that the limit was passed.
            total = std::min(total + above, limit + 1);
        }
    }
    counts[node] = total;
    return total;
}

}  // namespace

GraphExec::GraphExec(int data_type, CNode* root, int output_channel)
    : m_root_node(root), m_output_channel(output_channel) {
    if (root != nullptr) {
        if (check_tree(root)) {
            m_root_op = new_nodeop(nullptr, data_type, root, output_channel);
        }
    } else {
        fail(GraphExecBuildError::no_operation, nullptr);
    }
    if (m_build_error) {
        // Callers set their request on the root data whatever happened, so an
        // unusable evaluation still offers one; nothing ever fills it.
        m_root_op = nullptr;
        // Operations finished before the failure stay in m_owned until the evaluation is
        // destroyed; only the evaluation list is emptied.
        m_ops.clear();
        m_unbuilt_root_data.reset(CDataDescriptor::new_data(data_type));
    }
}

GraphExec::~GraphExec() = default;

CData* GraphExec::inq_root_data() const {
    if (m_root_op != nullptr) {
        return m_root_op->inq_output_data();
    }
    return m_unbuilt_root_data.get();
}

bool GraphExec::check_tree(CNode* root) {
    // Counted over the graph once, before anything is made, so a graph that
    // cannot be evaluated costs no more than a walk over its nodes.
    std::unordered_map<CNode*, long> counts;
    CNode* looping = nullptr;
    const long total = count_occurrences(root, counts, max_occurrences, &looping);
    if (total < 0) {
        fail(GraphExecBuildError::cyclic, looping);
        return false;
    }
    // In a chain where each node feeds both inputs of the next, the totals run 1, 3, 7 and so on:
    // 16 nodes need 65535 operations and pass, 17 would need 131071 and are refused.
    if (total > max_occurrences) {
        fail(GraphExecBuildError::too_large, root);
        return false;
    }
    return true;
}

void GraphExec::fail(int reason, CNode* node) {
    // The first failure is kept, so the error names the place where building actually stopped.
    if (m_build_error) {
        return;
    }
    const KRVString name = node != nullptr ? node->inq_name() : KRVString("the root");
    m_build_error = std::make_unique<GraphExecBuildError>(
        static_cast<GraphExecBuildError::Reason>(reason), name);
}

// Builds the operation for one occurrence of a node and, through recursion, everything that feeds
// it. Relies on check_tree having ruled out loops, since nothing here would end the recursion. On
// failure it records the reason and returns null, which each caller up the chain passes on; the
// unfinished operation is destroyed with its unique_ptr.
CNodeOp* GraphExec::new_nodeop(CNodeOpArray* parent, int requested_type, CNode* node, int channel) {
    std::unique_ptr<CNodeOp> op(node->new_nodeop(channel));
    if (!op) {
        fail(GraphExecBuildError::no_operation, node);
        return nullptr;
    }
    op->set_parent(parent);
    const int n_inputs = node->inq_n_input_channels();
    auto* inputs = new CNodeOpArraySet(op.get(), n_inputs);
    op->set_inputs(inputs);
    // Inputs are built before the operation is listed, last channel and
    // last connection first, so the list comes out in post-order.
    for (int i = n_inputs - 1; i >= 0; --i) {
        CNodeChannel* in = node->inq_inputs()->inq_channel(i);
        // A placeholder channel settles on the type asked of this node when the node's set holds
        // it, so a request travels upstream through nodes that accept several types.
        const int type = resolve_type(in->find_data_type(), node, requested_type);
        if (type == 0) {
            fail(GraphExecBuildError::unresolved_type, node);
            return nullptr;
        }
        const int n = in->inq_n_connections();
        auto* array = new CNodeOpArray(n, type, in->inq_is_selected());
        inputs->set_nodeop_array(i, array);
        // With one connection on each of two channels, the source on channel 1 is listed first,
        // then the source on channel 0, then this node.
        for (int k = n - 1; k >= 0; --k) {
            CNodeConnection* connection = in->find_connection_at(k);
            CNodeChannel* out = connection != nullptr ? connection->inq_output_channel() : nullptr;
            CNode* source = out != nullptr ? out->inq_node() : nullptr;
            if (source == nullptr) {
                fail(GraphExecBuildError::no_operation, node);
                return nullptr;
            }
            // The channel's settled type becomes the type requested of the source, which may hold
            // another type natively.
            CNodeOp* child = new_nodeop(array, type, source, out->find_channel_index());
            if (child == nullptr) {
                return nullptr;
            }
            array->set_nodeop(k, child);
        }
    }
    CNodeChannel* out =
        node->inq_outputs() != nullptr ? node->inq_outputs()->inq_channel(channel) : nullptr;
    // A node without that output (a root without outputs) is evaluated for
    // the type asked of it.
    const int out_type =
        out != nullptr ? resolve_type(out->find_data_type(), node, requested_type) : requested_type;
    CData* data = out_type != 0 ? CDataDescriptor::new_data(out_type) : nullptr;
    if (data == nullptr) {
        fail(GraphExecBuildError::unresolved_type, node);
        return nullptr;
    }
    op->set_output_channel_index(channel);
    op->set_outputs(requested_type, data);
    if (op->inq_output_data()->inq_type() != requested_type) {
        // Neither the type asked for nor convertible to it.
        fail(GraphExecBuildError::unresolved_type, node);
        return nullptr;
    }
    op->set_graph(this);
    // The raw pointer is taken before ownership moves to m_owned, because op is empty afterwards.
    CNodeOp* made = op.get();
    m_ops.push_back(made);
    m_owned.push_back(std::move(op));
    return made;
}

bool GraphExec::aborted(AbortPanel* panel) {
    // Without a panel the passes cannot be interrupted.
    return panel != nullptr && panel->inq_user_abort();
}

void GraphExec::setup_data() {
    if (m_build_error) {
        signal_exception(m_build_error->clone());
        return;
    }
    // An interactive evaluation sends no status, though its errors still reach the reporters.
    if (m_reporters && !m_interactive) {
        report_status(new CNodeStatus());
    }
    m_root_op->set_quiescent(m_restricted);
    // Resetting is a separate walk that finishes before any operation is set up, so that no reset
    // can wipe out what a consumer has just asked of its inputs.
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
        CNodeOp* op = *it;
        op->inq_nodeop_array_set()->reset_union_data();
        // The caller has already put its request on the root's data, so that data must not be
        // reset here.
        if (op == m_root_op) {
            continue;
        }
        op->inq_node_data()->reset_data();
        if (CData* converted = op->inq_converted_data()) {
            converted->reset_data();
        }
    }
    // Consumers come before what feeds them in this walk, so each consumer's
    // quiescent flag is settled when its inputs ask for it.
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it) {
        CNodeOp* op = *it;
        // The root is built without a parent array and takes its flag from the evaluation; the
        // others inherit their consumer's.
        const bool quiescent = op == m_root_op ? m_restricted : op->inq_consumer()->inq_quiescent();
        op->do_setup_data(quiescent);
    }
}

void GraphExec::generate_data(AbortPanel* panel) {
    if (m_build_error) {
        return;
    }
    if (m_needs_reorder) {
        reorder_graph();
    }
    // A reorder asked for during this loop only raises the flag, so the list is not rebuilt while
    // it is being indexed.
    for (std::size_t i = 0; i < m_ops.size(); ++i) {
        if (aborted(panel)) {
            return;
        }
        m_ops[i]->do_immediate_data(panel);
    }
    // Looked at again because the immediate pass may have raised the flag since the first check.
    if (m_needs_reorder) {
        reorder_graph();
    }
    for (std::size_t i = 0; i < m_ops.size(); ++i) {
        if (aborted(panel)) {
            return;
        }
        CNodeOp* op = m_ops[i];
        if (m_reporters && !m_interactive) {
            report_status(new CNodeStatus(op->inq_node_name()));
        }
        op->generate_node_data(panel);
    }
}

void GraphExec::request_subtree(CNodeOp* op, AbortPanel* panel) {
    if (op == nullptr) {
        return;
    }
    // Asks the consumer before its inputs, the same direction as setup_data.
    op->do_request_data(panel);
    for (int i = 0; i < op->inq_n_inputs(); ++i) {
        if (CNodeOpArray* array = op->inq_inputs(i)) {
            for (int k = 0; k < array->inq_n_nodes(); ++k) {
                request_subtree(array->inq_nodeop(k), panel);
            }
        }
    }
}

void GraphExec::immediate_subtree(CNodeOp* op, AbortPanel* panel) {
    if (op == nullptr) {
        return;
    }
    for (int i = 0; i < op->inq_n_inputs(); ++i) {
        if (CNodeOpArray* array = op->inq_inputs(i)) {
            for (int k = 0; k < array->inq_n_nodes(); ++k) {
                immediate_subtree(array->inq_nodeop(k), panel);
            }
        }
    }
    // Runs after the inputs, whose immediate data must be up to date first.
    op->do_immediate_data(panel);
}

void GraphExec::changed_request(int channel, CNodeOp* op, AbortPanel* panel) {
    CNodeOpArray* array = op != nullptr ? op->inq_inputs(channel) : nullptr;
    if (array == nullptr) {
        return;
    }
    // Both steps cover the whole channel in turn: with two connected sources, both subtrees are
    // asked again before either recomputes its immediate data. The operation op itself is not
    // recomputed.
    for (int k = 0; k < array->inq_n_nodes(); ++k) {
        request_subtree(array->inq_nodeop(k), panel);
    }
    for (int k = 0; k < array->inq_n_nodes(); ++k) {
        immediate_subtree(array->inq_nodeop(k), panel);
    }
}

void GraphExec::add_in_post_order(CNodeOp* op) {
    if (op == nullptr) {
        return;
    }
    for (int i = 0; i < op->inq_n_inputs(); ++i) {
        if (CNodeOpArray* array = op->inq_inputs(i)) {
            // Channels are taken first to last here, whereas new_nodeop takes them last to first,
            // so the inputs of an operation can change places in the list. Each operation still
            // comes after those that feed it.
            for (int k = array->inq_n_nodes() - 1; k >= 0; --k) {
                add_in_post_order(array->inq_nodeop(k));
            }
        }
    }
    m_ops.push_back(op);
}

void GraphExec::reorder_graph() {
    // The flag is cleared first, so a later request for a reorder is noticed again. Only the order
    // list is rebuilt; m_owned is left alone.
    m_needs_reorder = false;
    m_ops.clear();
    add_in_post_order(m_root_op);
}

void GraphExec::register_reporter(GraphExecReporter* reporter) {
    if (reporter == nullptr) {
        return;
    }
    if (!m_reporters) {
        m_reporters = std::make_unique<std::vector<GraphExecReporter*>>();
    }
    // Registering the same reporter twice has no effect, so it is told once and one unregister
    // call removes it.
    if (std::find(m_reporters->begin(), m_reporters->end(), reporter) == m_reporters->end()) {
        m_reporters->push_back(reporter);
    }
}

void GraphExec::unregister_reporter(GraphExecReporter* reporter) {
    if (!m_reporters) {
        return;
    }
    std::erase(*m_reporters, reporter);
    // Dropping the empty vector keeps a non-null m_reporters equal to having at least one
    // reporter, which inq_has_reporters and the status checks rely on.
    if (m_reporters->empty()) {
        m_reporters.reset();
    }
}

bool GraphExec::signal_exception(KRVError* error) {
    // Takes ownership at once so that the early return deletes the error too.
    std::unique_ptr<KRVError> owned(error);
    if (!m_reporters || !error) {
        return true;
    }
    bool go_on = true;
    // A copy: a reporter may unregister itself while it is told.
    const std::vector<GraphExecReporter*> reporters = *m_reporters;
    for (GraphExecReporter* reporter : reporters) {
        // A false answer does not end the loop; the remaining reporters are still told.
        if (!reporter->signal_exception(error->clone())) {
            go_on = false;
        }
    }
    return go_on;
}

void GraphExec::report_status(KRVError* status) {
    std::unique_ptr<KRVError> owned(status);
    if (!m_reporters || !status) {
        return;
    }
    // Works on a copy as signal_exception does. A reporter unregistered during the round is still
    // told in it, so it must live until the round ends.
    const std::vector<GraphExecReporter*> reporters = *m_reporters;
    for (GraphExecReporter* reporter : reporters) {
        reporter->report_status(status->clone());
    }
}

void GraphExec::set_disabled_nodes(const unsigned* labels, int count) {
    // The new list replaces the old one; null labels or a count of 0 or less leave no node
    // disabled.
    m_disabled.clear();
    if (labels != nullptr && count > 0) {
        m_disabled.assign(labels, labels + count);
    }
}

void GraphExec::clear_disabled_nodes() {
    m_disabled.clear();
}

bool GraphExec::inq_is_disabled(unsigned label) const {
    return std::find(m_disabled.begin(), m_disabled.end(), label) != m_disabled.end();
}
