/*
 * Owns a network of nodes and keeps its parts in step as it changes: the node list, the
 * connections listed in the channels at both ends, the nodes' type sets and inchoate flags, and
 * the watchers. A new link passes can_link, then a trial type check when the checker is on, and
 * only then is made and listed; updates toward the root and a notice to the watchers follow. A
 * graph read from a stream is repaired and freed of loops before its constructor returns, because
 * later methods follow links without testing them again.
 */
#include "compositor/core/CNodeGraph.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraphSelectionWatcher.h"
#include "compositor/core/CNodeGraphWatcher.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/core/cdata_tDArray.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

KRV_DEFINE_PERSISTENT(CNodeGraph, "KRVObject", 92)

namespace {

constexpr int current_layout_since = 92;
constexpr int max_deletions_per_channel = 1000000;

// The type sets of every node, put back when a refused connection's trial
// check has already replaced some of them.
class TypeSetSnapshot {
  public:
    explicit TypeSetSnapshot(const KRVLinkedList& nodes) {
        for (KRVObject* obj : nodes) {
            auto* node = static_cast<CNode*>(obj);
            const cdata_tDArray* types = node->inq_types();
            // Copies, because a storing check replaces the node's own set. A node without a type
            // set is saved as null and gets null back.
            m_saved.emplace_back(node, types ? std::make_unique<cdata_tDArray>(*types) : nullptr);
        }
    }
    void restore() {
        for (auto& [node, types] : m_saved) {
            // release hands the copy to the node, so restore works only once. A snapshot that is
            // not restored frees its copies itself.
            node->set_types(types.release());
        }
    }

  private:
    std::vector<std::pair<CNode*, std::unique_ptr<cdata_tDArray>>> m_saved;
};

// Unlinks c from channel when the channel lists it.
void unlink(CNodeChannel* channel, CNodeConnection* c) {
    // Looking first lets callers pass a channel that is null or no longer lists c, as happens when
    // one connection is unlinked through several channels in turn.
    if (channel != nullptr && channel->find_index_of_connection(c) >= 0) {
        channel->remove_connection(c);
    }
}

}  // namespace

// The node list owns its nodes and the watcher list does not own its watchers, so deleting the
// graph deletes the first and leaves the second alone.
CNodeGraph::CNodeGraph(XSheet* xsheet)
    : m_xsheet(xsheet), m_nodes(new KRVLinkedList(true)), m_watchers(new KRVLinkedList(false)) {}

CNodeGraph::CNodeGraph(KRVIStream& is) : KRVObject(is) {
    // Versions below 92 put an int, a graph, two channel sets and a vector ahead of the node list.
    // They have to be read in this order for the list to be found at the right place.
    if (is.inq_version() < current_layout_since) {
        int dropped = 0;
        is >> dropped;
        CNodeGraph::read_from(is);
        m_legacy_sets[0].reset(CNodeChannelSet::read_owned_from(is));
        m_legacy_sets[1].reset(CNodeChannelSet::read_owned_from(is));
        Vector2 dropped_position(is);
    }
    // Neither result can be relied on yet: the list may be null and the root may be a node outside
    // it until repair_after_read has run.
    m_nodes = KRVLinkedList::read_owned_from(is);
    m_root = CNode::read_from(is);
    m_watchers = new KRVLinkedList(false);
    repair_after_read();
}

CNodeGraph::~CNodeGraph() {
    // The connections go while the nodes and their channels still exist, because deleting one
    // reaches into the channels at both ends.
    delete_all_connections();
    for (KRVObject* obj : *m_watchers) {
        static_cast<CNodeGraphWatcher*>(obj)->graph_destroyed();
    }
    // The nodes lose their graph pointer before m_nodes deletes them, so a node's destructor
    // cannot reach back through it into a graph that is being taken apart.
    for (KRVObject* obj : *m_nodes) {
        static_cast<CNode*>(obj)->set_graph(nullptr);
    }
    delete m_nodes;
    delete m_watchers;
    delete m_selection_watchers;
    delete m_end_change_name;
}

// The list goes before the root, as the reading constructor takes them. Watchers and dropped
// connections are not stored.
void CNodeGraph::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_nodes);
    os.insert_with_class_hdr(m_root);
}

void CNodeGraph::repair_after_read() {
    // Whatever a damaged stream holds, the graph leaves here owning a list of
    // distinct nodes whose connections are each listed once in both of
    // their channels, both of which belong to nodes of the graph. Nodes and
    // other objects dropped on the way are left alone (not freed): something
    // else read from the stream may still point at them. Dropped connections
    // that no channel of the graph lists any more are kept to be freed with
    // the graph.
    if (m_nodes == nullptr) {
        m_nodes = new KRVLinkedList(true);
    }
    m_nodes->set_owns_elements(true);
    std::unordered_set<CNode*> nodes;
    // The index moves on only when the entry stays, because taking entry 2 brings the next one to
    // index 2. The second part of insert's answer is false for a node seen before, so the first of
    // two equal entries is kept.
    for (int i = 0; i < m_nodes->count();) {
        auto* node = dynamic_cast<CNode*>(m_nodes->inq_at(i));
        if (node == nullptr || !nodes.insert(node).second) {
            m_nodes->take_at(i);
        } else {
            ++i;
        }
    }
    // A root outside the list would be a node the graph does not own and remove_node could never
    // clear.
    if (m_root != nullptr && nodes.count(m_root) == 0) {
        m_root = nullptr;
    }
    std::unordered_set<CNodeConnection*> dropped;
    // Tells whether a channel really is one of a listed node's channels on the wanted side: its
    // set must list it, and that set must be the node's own input or output set. An output channel
    // offered as an input fails the last test.
    auto belongs = [&nodes](CNodeChannel* channel, bool input) {
        if (channel == nullptr || channel->inq_channel_set() == nullptr) {
            return false;
        }
        CNodeChannelSet* set = channel->inq_channel_set();
        CNode* node = set->inq_node();
        if (node == nullptr || nodes.count(node) == 0 || set->find_channel_index(channel) < 0) {
            return false;
        }
        return input ? node->inq_inputs() == set : node->inq_outputs() == set;
    };
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        node->set_graph(this);
        // Group and macro are pointers to other nodes, so one that leads outside the list is cut.
        if (node->inq_group() != nullptr && nodes.count(node->inq_group()) == 0) {
            node->remove_from_group();
        }
        if (node->inq_macro() != nullptr && nodes.count(node->inq_macro()) == 0) {
            node->remove_from_macro();
        }
        for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
            for (int i = 0; set != nullptr && i < set->inq_n_channels(); ++i) {
                CNodeChannel* channel = set->inq_channel(i);
                const KRVLinkedList* list = channel->inq_connections_list();
                // Runs from the back, so that removing entry j does not move the entries still to
                // be looked at.
                for (int j = list->count() - 1; j >= 0; --j) {
                    auto* c = static_cast<CNodeConnection*>(list->inq_at(j));
                    CNodeChannel* out = c->inq_output_channel();
                    CNodeChannel* in = c->inq_input_channel();
                    // The last test keeps only the first of several equal entries. With c at 0 and
                    // 2, j = 2 finds c at 0 and is removed; j = 0 then finds itself and stays. The
                    // two tests before it drop a connection that only one of its ends lists.
                    bool keep = belongs(out, false) && belongs(in, true) &&
                                (channel == out || channel == in) &&
                                out->find_index_of_connection(c) >= 0 &&
                                in->find_index_of_connection(c) >= 0 && list->find_index_of(c) == j;
                    if (!keep) {
                        channel->remove_connection_at(j);
                        dropped.insert(c);
                    }
                }
            }
        }
    }
    // A connection noted as dropped because it was listed twice is still listed once. Such
    // connections are taken out of the set here, or the graph would own and later free a second
    // time what its channels still use.
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
            for (int i = 0; set != nullptr && i < set->inq_n_channels(); ++i) {
                for (KRVObject* c : *set->inq_channel(i)->inq_connections_list()) {
                    dropped.erase(static_cast<CNodeConnection*>(c));
                }
            }
        }
    }
    for (CNodeConnection* c : dropped) {
        m_dropped_connections.add(c);
    }
    // Comes last, since the walk follows each link to its source node without null tests and
    // relies on the links having been checked above.
    break_loops_after_read();
}

void CNodeGraph::break_loops_after_read() {
    // The walk of the type checker's sort (nodes in list order, then up
    // through input channels in index order and connections in list order),
    // without recursion, so a hostile stream's long chain cannot exhaust the
    // stack. A connection that reaches a node still on the path closes a
    // loop: it is dropped and the walk goes on, so every loop loses one
    // connection and the rest of the graph stays as it was.
    enum : char { unvisited = 0, on_path = 1, done = 2 };
    // Stands in for the locals of a recursive call: a node on the path, the input channel reached,
    // and the next connection to follow in that channel's list.
    struct Step {
        CNode* node;
        int channel;
        int connection;
    };
    // Looking up a node for the first time adds it with the value 0, which is why unvisited has to
    // be 0.
    std::unordered_map<CNode*, char> state;
    std::vector<Step> path;
    auto name_of = [](CNode* node) {
        KRVString name = node->inq_name();
        return name.is_null() ? KRVString(node->class_name()) : name;
    };
    for (KRVObject* obj : *m_nodes) {
        auto* start = static_cast<CNode*>(obj);
        if (state[start] != unvisited) {
            continue;
        }
        state[start] = on_path;
        path.push_back({start, 0, 0});
        while (!path.empty()) {
            // A reference into the vector: it no longer holds once path grows, so step must not be
            // used after a push_back in the same round.
            Step& step = path.back();
            CNodeChannelSet* inputs = step.node->inq_inputs();
            // A node without inputs, or with its last input channel used up, is done. Reaching it
            // again by another route is then no loop, and it is not walked twice.
            if (inputs == nullptr || step.channel >= inputs->inq_n_channels()) {
                state[step.node] = done;
                path.pop_back();
                continue;
            }
            CNodeChannel* input = inputs->inq_channel(step.channel);
            const KRVLinkedList* list = input->inq_connections_list();
            if (step.connection >= list->count()) {
                ++step.channel;
                step.connection = 0;
                continue;
            }
            auto* c = static_cast<CNodeConnection*>(list->inq_at(step.connection));
            CNodeChannel* output = c->inq_output_channel();
            CNode* source = output->inq_node();
            char& seen = state[source];
            // Take A and B feeding each other, with A first in the list. The walk goes from A to
            // its source B, finds that B's source A is still on the path, and drops the link from
            // A to B. The link from B to A stays.
            if (seen == on_path) {
                KRV_REPORT_ERROR() << "No Loops allowed in the DAG: the connection from \""
                                   << name_of(source).c_str() << "\" to \""
                                   << name_of(step.node).c_str() << "\" was dropped.\n";
                unlink(output, c);
                unlink(input, c);
                m_dropped_connections.add(c);
                continue;  // the next connection now has this index
            }
            // Moved on before the push, so that the walk carries on with the next connection when
            // it comes back to this node.
            ++step.connection;
            if (seen == unvisited) {
                seen = on_path;
                path.push_back({source, 0, 0});
            }
        }
    }
}

void CNodeGraph::mark_used_assets() {
    for (KRVObject* obj : *m_nodes) {
        static_cast<CNode*>(obj)->mark_used_assets();
    }
}

bool CNodeGraph::load_finished_with_abort(XSheet* sheet) {
    m_xsheet = sheet;
    // Walks a copy, so that a node which changes the graph's list during these calls does not
    // disturb the loops.
    KRVLinkedList nodes(*m_nodes);
    for (KRVObject* obj : nodes) {
        // The first node that answers true ends the load: the nodes after it are not called, and
        // neither the passes nor the type check below run.
        if (static_cast<CNode*>(obj)->load_finished_with_abort()) {
            return true;
        }
    }
    // The second pass starts only after the first has reached the end of the list, so a node's
    // second call can build on what the others did in their first.
    for (int pass = 0; pass < 2; ++pass) {
        for (KRVObject* obj : nodes) {
            static_cast<CNode*>(obj)->after_load_finished();
        }
    }
    // Runs whether or not the type checker is enabled. The answer is not passed on, so a failed
    // check does not abort the load and shows only in m_check_error.
    check_types(nullptr, nullptr, true);
    return false;
}

// Hands the node to the graph, which owns it from here on. It is listed and knows its graph before
// its own hook runs, and the watchers hear of it last.
void CNodeGraph::add_node(CNode* node) {
    if (node == nullptr) {
        return;
    }
    m_nodes->add(node);
    node->set_graph(this);
    node->node_just_added_to_graph();
    notify_number_of_nodes_changed();
}

CNode* CNodeGraph::remove_node(CNode* node) {
    // A node that is null or not listed changes nothing, yet the watchers are still told.
    if (node == nullptr || m_nodes->find(node) == nullptr) {
        notify_number_of_nodes_changed();
        return nullptr;
    }
    // Asked before the links go, because afterwards a node other than the root has no way left to
    // reach it.
    const bool reached_root = is_connected_to_root(node);
    // The connections go first, while the node is still in the graph, so
    // nothing that stays holds a link into a node that may be deleted next.
    KRVLinkedList connections(node->inq_in_connections_list());
    // A connection that joins the node to itself is in both lists; the find keeps it from being
    // deleted twice.
    for (KRVObject* c : node->inq_out_connections_list()) {
        if (connections.find(c) == nullptr) {
            connections.add(c);
        }
    }
    for (KRVObject* c : connections) {
        delete_connection(static_cast<CNodeConnection*>(c), true);
    }
    // take lets go of the node without deleting it, so it now belongs to the caller.
    m_nodes->take(node);
    if (m_root == node) {
        m_root = nullptr;
    }
    // Members of a group or macro hold a pointer to it, which must be gone before the caller may
    // delete the node.
    for (KRVObject* obj : *m_nodes) {
        auto* other = static_cast<CNode*>(obj);
        if (other->inq_group() == node) {
            other->remove_from_group();
        }
        if (other->inq_macro() == node) {
            other->remove_from_macro();
        }
    }
    node->set_graph(nullptr);
    node->node_just_removed_from_graph();
    // The entries were deleted above, so the list may only be asked whether it is empty, not read.
    if (!connections.is_empty()) {
        notify_connections_changed(reached_root);
    }
    if (node->inq_is_selected()) {
        selection_changed();
    }
    notify_number_of_nodes_changed();
    return node;
}

// The caller deletes the list but not what is in it. The same holds for make_ordered_nodes_list,
// inq_nodes_with_no_out_puts and find_connections.
KRVLinkedList* CNodeGraph::inq_nodes_of_type(int type) const {
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : *m_nodes) {
        if (static_cast<CNode*>(obj)->inq_type() == type) {
            list->add(obj);
        }
    }
    return list;
}

KRVLinkedList* CNodeGraph::make_ordered_nodes_list() const {
    auto* list = new KRVLinkedList(false);
    // Without a root the list is empty. The flags are kept on the nodes, so they are cleared first
    // to keep marks of an earlier call out of this walk.
    if (m_root != nullptr) {
        m_root->clear_in_list_flags();
        m_root->add_to_ordered_list(list);
    }
    return list;
}

KRVLinkedList* CNodeGraph::inq_nodes_with_no_out_puts() const {
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        // Only the first n output channels are looked at, n being the number of visible ones, so a
        // node with no visible output counts as unconnected and is listed.
        int n = node->inq_n_vis_output_channels();
        bool connected = false;
        for (int i = 0; i < n && !connected; ++i) {
            CNodeChannel* channel = node->inq_outputs()->inq_channel(i);
            connected = channel != nullptr && !channel->inq_connections_list()->is_empty();
        }
        if (!connected) {
            list->add(node);
        }
    }
    return list;
}

CNode* CNodeGraph::find_single_selected_node() const {
    CNode* selected = nullptr;
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        if (node->inq_is_selected()) {
            if (selected != nullptr) {
                // Two selected nodes give the same answer as none.
                return nullptr;
            }
            selected = node;
        }
    }
    return selected;
}

bool CNodeGraph::inq_contains_node(unsigned label) const {
    return find_node(label) != nullptr;
}

CNode* CNodeGraph::find_node(unsigned label) const {
    // Labels are not checked for repeats; the earlier node in the list wins.
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        if (node->inq_label() == label) {
            return node;
        }
    }
    return nullptr;
}

bool CNodeGraph::inq_channels_selected() const {
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
            for (int i = 0; set != nullptr && i < set->inq_n_channels(); ++i) {
                if (set->inq_channel(i)->inq_is_selected()) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool CNodeGraph::is_connected_to_root(CNode* node) const {
    if (node == nullptr) {
        return false;
    }
    // Each node is looked at once, so a graph given a loop still ends.
    std::vector<CNode*> pending{node};
    std::unordered_set<CNode*> seen{node};
    while (!pending.empty()) {
        CNode* current = pending.back();
        pending.pop_back();
        // A node that is itself the root counts as connected. Without a root this never holds, as
        // pending takes no null, so the walk ends in false.
        if (current == m_root) {
            return true;
        }
        KRVLinkedList* parents = current->inq_parent_nodes();
        for (KRVObject* obj : *parents) {
            auto* parent = static_cast<CNode*>(obj);
            if (parent != nullptr && seen.insert(parent).second) {
                pending.push_back(parent);
            }
        }
        delete parents;
    }
    return false;
}

void CNodeGraph::update_input_connections(CNode* node) {
    KRVLinkedList path(false);
    update_input_connections(node, path);
}

// path holds only the nodes between the start and this one, and each takes itself off again on the
// way out. A node reached by two routes is therefore updated once for each: if A feeds B and C,
// and both feed D, a call for A updates D twice.
void CNodeGraph::update_input_connections(CNode* node, KRVLinkedList& path) {
    if (node == nullptr || path.find(node) != nullptr) {
        return;  // a loop: the node is already being updated along this path
    }
    node->input_connections_updated();
    // The root is told too, but the walk does not go on to its parents.
    if (node == m_root) {
        return;
    }
    path.add(node);
    KRVLinkedList* parents = node->inq_parent_nodes();
    for (KRVObject* obj : *parents) {
        update_input_connections(static_cast<CNode*>(obj), path);
    }
    delete parents;
    path.take(node);
}

// Two separate passes, because marking one node spreads to others; clearing and marking in a
// single pass could wipe a mark set a moment before.
void CNodeGraph::update_inchoate_flags() {
    for (KRVObject* obj : *m_nodes) {
        static_cast<CNode*>(obj)->set_inchoate_flag(false);
    }
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        if (!node->inq_is_fully_connected()) {
            node->set_and_propogate_inchoate_flag();
        }
    }
}

KRVLinkedList* CNodeGraph::find_connections(const KRVLinkedList& nodes) {
    auto* list = new KRVLinkedList(false);
    for (KRVObject* obj : nodes) {
        auto* node = static_cast<CNode*>(obj);
        for (const KRVLinkedList& connections :
             {node->inq_in_connections_list(), node->inq_out_connections_list()}) {
            for (KRVObject* c : connections) {
                // A connection between two of the given nodes turns up at both of them, so it is
                // added only if not yet listed.
                if (list->find(c) == nullptr) {
                    list->add(c);
                }
            }
        }
    }
    return list;
}

CNodeChannel* CNodeGraph::find_channel_at(const Vector2& p) const {
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        // Channels are looked up relative to their node: with the node at (100, 50), the point
        // (110, 55) becomes (10, 5).
        Vector2 q = p - node->inq_position();
        if (!node->inq_bounds().is_inside(q)) {
            continue;
        }
        for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
            if (set != nullptr) {
                if (CNodeChannel* channel = set->find_channel_at(q)) {
                    return channel;
                }
            }
        }
    }
    return nullptr;
}

CNodeChannel* CNodeGraph::find_channel_near(const Vector2& p, double d) const {
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        if (node->inq_hidden()) {
            continue;
        }
        // No bounds test here, unlike in find_channel_at, since a point within d of a channel may
        // lie outside the node. The first node in the list with a hit wins, even if a later one is
        // nearer, and inputs go before outputs.
        Vector2 q = p - node->inq_position();
        CNodeChannel* channel = nullptr;
        if (node->inq_n_vis_input_channels() > 0) {
            channel = node->inq_inputs()->find_channel_near(q, d);
        }
        if (channel == nullptr && node->inq_n_vis_output_channels() > 0) {
            channel = node->inq_outputs()->find_channel_near(q, d);
        }
        if (channel != nullptr) {
            return channel;
        }
    }
    return nullptr;
}

bool CNodeGraph::check_types(CNodeChannel* output, CNodeChannel* input, bool store) {
    // Declared before exec, so that it is destroyed after it; exec holds a pointer to it.
    DAGExecTypeCheckerReporter reporter;
    DAGExec exec(this, "type_checker", new DAGOpBottomUpDefault());
    exec.set_reporter(&reporter);
    // The trial link goes into the executor's graph, not into the channels' own lists, and has to
    // be there before execute for the check to cover it. With either end null the graph is checked
    // as it stands.
    if (output != nullptr && input != nullptr) {
        exec.inq_graph()->make_connection(output, input);
    }
    exec.init();
    // A storing check replaces type sets on the nodes, which is why make_connection takes a
    // snapshot first.
    if (store) {
        exec.set_store_result(true);
    }
    const bool passed = exec.execute();
    // Holds the outcome of the latest check only, so a mere question through
    // inq_can_connect_data_types overwrites it too.
    m_check_error = passed ? 0 : reporter.inq_error();
    return passed;
}

// Refuses null, a channel whose node this graph does not list, and channels given the wrong way
// round, so that make_connection can use both ends and their nodes without further tests.
bool CNodeGraph::can_link(CNodeChannel* output, CNodeChannel* input) const {
    auto in_graph = [this](CNodeChannel* channel, bool want_input) {
        CNode* node = channel != nullptr ? channel->inq_node() : nullptr;
        if (node == nullptr || node->inq_graph() != this || m_nodes->find(node) == nullptr) {
            return false;
        }
        CNodeChannelSet* set = channel->inq_channel_set();
        return set->find_channel_index(channel) >= 0 &&
               (want_input ? node->inq_inputs() == set : node->inq_outputs() == set);
    };
    return in_graph(output, false) && in_graph(input, true);
}

CNodeConnection* CNodeGraph::make_connection(CNodeChannel* output, CNodeChannel* input,
                                             bool notify) {
    return make_connection(output, -1, input, -1, notify);
}

CNodeConnection* CNodeGraph::make_connection(CNodeChannel* output, int output_index,
                                             CNodeChannel* input, int input_index, bool notify) {
    if (!can_link(output, input)) {
        return nullptr;
    }
    if (m_type_checker_enabled) {
        // A refused connection leaves the graph as it was, type sets included.
        TypeSetSnapshot before(*m_nodes);
        // No connection has been made yet, so a refusal only needs the type sets put back. restore
        // leaves m_check_error alone, and the caller can still ask for the reason.
        if (!check_types(output, input, true)) {
            before.restore();
            return nullptr;
        }
    }
    // Both channels must list the connection before the calls below, which let nodes and watchers
    // look at the new state.
    auto* connection = new CNodeConnection(output, input);
    output->add_connection(connection, output_index);
    input->add_connection(connection, input_index);
    CNode* input_node = input->inq_node();
    // The flag governs only these two node calls; the updates and the notice to the watchers below
    // happen either way.
    if (notify) {
        input_node->input_connections_changed();
        output->inq_node()->output_connections_changed();
    }
    if (CNodeGraph* graph = input_node->inq_graph()) {
        graph->update_input_connections(input_node);
    }
    // Asked of the input's node because data flows from there toward the root: if it leads there,
    // so does the new link.
    notify_connections_changed(is_connected_to_root(input_node));
    return connection;
}

void CNodeGraph::delete_connection(CNodeConnection* connection, bool notify) {
    if (connection == nullptr) {
        return;
    }
    CNodeChannel* output = connection->inq_output_channel();
    CNodeChannel* input = connection->inq_input_channel();
    // At each end the connection leaves the list before the node is told, so the node finds the
    // new state when it looks.
    if (output != nullptr) {
        output->remove_connection(connection);
        if (notify && output->inq_node() != nullptr) {
            output->inq_node()->output_connections_changed();
        }
    }
    if (input != nullptr) {
        input->remove_connection(connection);
        if (notify && input->inq_node() != nullptr) {
            input->inq_node()->input_connections_changed();
        }
    }
    // Checked once both ends are unlinked, so the stored type sets no longer count this link. The
    // answer is not passed on.
    if (m_type_checker_enabled) {
        check_types(nullptr, nullptr, true);
    }
    CNode* input_node = input != nullptr ? input->inq_node() : nullptr;
    if (input_node != nullptr && input_node->inq_graph() != nullptr) {
        input_node->inq_graph()->update_input_connections(input_node);
    }
    // The watchers are not told here. remove_node tells them once after a whole batch; another
    // caller has to do the same if they are to know.
    delete connection;
}

bool CNodeGraph::inq_can_connect_data_types(CNodeChannel* output, CNodeChannel* input) {
    if (output == nullptr || input == nullptr) {
        return false;
    }
    return check_types(output, input, false);
}

bool CNodeGraph::inq_can_connect_acyclic(CNodeChannel* output, CNodeChannel* input) {
    CNode* out_node = output != nullptr ? output->inq_node() : nullptr;
    CNode* in_node = input != nullptr ? input->inq_node() : nullptr;
    if (out_node == nullptr || in_node == nullptr) {
        return false;
    }
    for (KRVObject* obj : *m_nodes) {
        static_cast<CNode*>(obj)->set_acyclic_check_flag(false);
    }
    // Set after the sweep, which would wipe it. This mark is what the walk from out_node can run
    // into when the new link would close a loop.
    in_node->set_acyclic_check_flag(true);
    bool acyclic = out_node->do_acyclic_check();
    // The walk leaves marks behind when it finds a loop; nothing reads them.
    for (KRVObject* obj : *m_nodes) {
        static_cast<CNode*>(obj)->set_acyclic_check_flag(false);
    }
    // Cleared by itself because in_node need not be in this graph's list, in which case the sweep
    // above missed it.
    in_node->set_acyclic_check_flag(false);
    return acyclic;
}

bool CNodeGraph::inq_is_connected(CNodeChannel* output, CNodeChannel* input) const {
    if (input == nullptr) {
        return false;
    }
    const KRVLinkedList* connections = input->inq_connections_list();
    if (connections->is_empty()) {
        return true;
    }
    for (KRVObject* obj : *connections) {
        if (static_cast<CNodeConnection*>(obj)->inq_output_channel() == output) {
            return true;
        }
    }
    return false;
}

CNodeConnection* CNodeGraph::find_connection_between(CNodeChannel* output,
                                                     CNodeChannel* input) const {
    if (output == nullptr) {
        return nullptr;
    }
    for (KRVObject* obj : *output->inq_connections_list()) {
        auto* c = static_cast<CNodeConnection*>(obj);
        if (c->inq_input_channel() == input) {
            return c;
        }
    }
    return nullptr;
}

// The checker stays on even when this first check fails; the answer only tells whether the graph
// passes as it stands.
bool CNodeGraph::set_type_checker_enabled() {
    m_type_checker_enabled = true;
    return check_types(nullptr, nullptr, true);
}

void CNodeGraph::attach_watcher(CNodeGraphWatcher* watcher) {
    if (watcher != nullptr) {
        m_watchers->add(watcher);
    }
}

void CNodeGraph::unattach_watcher(CNodeGraphWatcher* watcher) {
    m_watchers->remove(watcher);
}

void CNodeGraph::add_selection_watcher(CNodeGraphSelectionWatcher* watcher) {
    if (watcher == nullptr) {
        return;
    }
    if (m_selection_watchers == nullptr) {
        m_selection_watchers = new KRVLinkedList(false);
    }
    m_selection_watchers->add(watcher);
}

void CNodeGraph::remove_selection_watcher(CNodeGraphSelectionWatcher* watcher) {
    if (m_selection_watchers != nullptr) {
        m_selection_watchers->remove(watcher);
    }
}

void CNodeGraph::selection_changed() {
    if (m_selection_watchers == nullptr) {
        return;
    }
    // A copy, so that a watcher may add or remove watchers during its call. One removed during the
    // round is still in the copy and still gets called, so it must live until the round ends.
    KRVLinkedList watchers(*m_selection_watchers);
    for (KRVObject* obj : watchers) {
        static_cast<CNodeGraphSelectionWatcher*>(obj)->selection_changed();
    }
}

void CNodeGraph::notify_connections_changed(bool connected_to_root) {
    // Done before the watchers are called, so that one that reads the flags finds them up to date.
    update_inchoate_flags();
    KRVLinkedList watchers(*m_watchers);
    for (KRVObject* obj : watchers) {
        static_cast<CNodeGraphWatcher*>(obj)->connections_changed(connected_to_root);
    }
}

// Passes a channel selection on as connections_changed(true), without refreshing the inchoate
// flags, since no link has changed. With false nothing happens.
void CNodeGraph::notify_chan_selection_changed(bool flag) {
    if (!flag) {
        return;
    }
    KRVLinkedList watchers(*m_watchers);
    for (KRVObject* obj : watchers) {
        static_cast<CNodeGraphWatcher*>(obj)->connections_changed(true);
    }
}

void CNodeGraph::notify_number_of_nodes_changed() {
    // A copy: a watcher may detach itself meanwhile.
    KRVLinkedList watchers(*m_watchers);
    for (KRVObject* obj : watchers) {
        static_cast<CNodeGraphWatcher*>(obj)->number_of_nodes_changed();
    }
}

void CNodeGraph::notify_nodes_enabled_changed() {
    KRVLinkedList watchers(*m_watchers);
    for (KRVObject* obj : watchers) {
        static_cast<CNodeGraphWatcher*>(obj)->nodes_enabled_changed();
    }
}

void CNodeGraph::add_change_event(ChangeEvt* event) {
    if (m_change_recorder != nullptr) {
        m_change_recorder->add(event);
    }
}

void CNodeGraph::end_change(const char* label) {
    if (m_change_recorder == nullptr) {
        return;
    }
    // The caller's label wins over the stored name. With neither, null goes to the recorder. The
    // stored name is kept for later changes too.
    if (label == nullptr && m_end_change_name != nullptr) {
        label = m_end_change_name->c_str();
    }
    m_change_recorder->end(label);
}

void CNodeGraph::set_end_change_name(const char* name) {
    delete m_end_change_name;
    m_end_change_name = new KRVString(name);
}

// Empties the channels one by one from the front. A connection leaves both its ends at once, so
// the far channel no longer lists it when its turn comes. Nodes and watchers are not told, and no
// type check runs.
void CNodeGraph::delete_all_connections() {
    for (KRVObject* obj : *m_nodes) {
        auto* node = static_cast<CNode*>(obj);
        for (CNodeChannelSet* set : {node->inq_outputs(), node->inq_inputs()}) {
            for (int i = 0; set != nullptr && i < set->inq_n_channels(); ++i) {
                CNodeChannel* channel = set->inq_channel(i);
                const CNodeConnection* previous = nullptr;
                int deleted = 0;
                while (!channel->inq_connections_list()->is_empty()) {
                    CNodeConnection* c = channel->find_connection_at(0);
                    // The connection just deleted is at the front again, so unlinking did not take
                    // it out; stopping here avoids deleting it twice. previous is only compared,
                    // not followed.
                    if (c == previous) {
                        KRV_REPORT_ERROR() << "Program error (repeated value).\n";
                        break;
                    }
                    // Counted before the test, so the loop stops at the millionth connection and
                    // deletes at most 999999 in one channel.
                    if (++deleted >= max_deletions_per_channel) {
                        KRV_REPORT_ERROR() << "Program error (timeout).\n";
                        break;
                    }
                    unlink(c->inq_output_channel(), c);
                    unlink(c->inq_input_channel(), c);
                    // Covers a channel that lists c without being either of its ends; otherwise
                    // the loop would meet c again after its deletion.
                    unlink(channel, c);
                    delete c;
                    previous = c;
                }
            }
        }
    }
}
