#pragma once
// CNodeGraph: the compositing graph of one scene: its nodes, the root node
// whose output a render evaluates, and a pointer to the scene's exposure
// sheet (not owned). The graph owns its nodes and its connections, and is
// the only place where connections are made and deleted: it type-checks a
// candidate connection on a mirror before linking, keeps the nodes'
// inchoate marks, tells its watchers about changes, forwards undo events to
// the scene's change recorder and completes the loading of a scene's nodes.
//
// Stream form (version 92): the node list (object), the root node (object).
// Before 92 an int, a graph, two channel sets and a position came first.

#include <memory>

#include "compositor/core/CNodeChannelSet.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

#include "compositor/core/CNode.h"

class ChangeEvt;
class ChangeRecorder;
class CNodeChannel;
class CNodeChannelSet;
class CNodeConnection;
class CNodeGraphSelectionWatcher;
class CNodeGraphWatcher;
class XSheet;

class CNodeGraph : public KRVObject {
  public:
    // An empty graph for the exposure sheet; the type checker is on.
    explicit CNodeGraph(XSheet* xsheet);
    // Reads a graph. Damage is repaired rather than kept (see
    // repair_after_read); a connection that closes a loop is dropped and
    // reported on the error stream ("No Loops allowed in the DAG: ..."), so
    // a read graph is always free of loops.
    explicit CNodeGraph(KRVIStream& is);
    CNodeGraph(const CNodeGraph&) = delete;
    CNodeGraph& operator=(const CNodeGraph&) = delete;
    // Deletes every connection, then every node. Watchers are not told; they
    // are let go, so one destroyed later does not reach for the graph.
    ~CNodeGraph() override;

    KRV_DECLARE_PERSISTENT(CNodeGraph)
    void storer(KRVOStream& os) override;
    // mark_used_assets() of every node.
    virtual void mark_used_assets();

    XSheet* inq_xsheet() const { return m_xsheet; }
    CNode* inq_root_node() const { return m_root; }
    void set_root_node(CNode* root) { m_root = root; }
    const KRVLinkedList* inq_nodes_list() const { return m_nodes; }
    KRVString inq_name() const { return KRVString("Graph"); }

    // Completes a read graph: sets the exposure sheet, asks each node in
    // turn to finish loading (stopping at the first that asks to abort),
    // then calls after_load_finished on every node twice over and type
    // checks the whole graph. True when a node asked to abort.
    bool load_finished_with_abort(XSheet* sheet);
    // Records, for each node reachable from the root, the library that
    // provides it (usage->record_object_usage(node)).
    template <class UsageList>
    void record_dll_usage(UsageList* usage) const {
        KRVLinkedList* nodes = make_ordered_nodes_list();
        for (KRVObject* node : *nodes) {
            usage->record_object_usage(node);
        }
        delete nodes;
    }

    // --- Nodes ---

    // Appends the node, makes this its graph and tells it and the watchers.
    void add_node(CNode* node);
    // Takes the node out of the graph (not deleting it) and answers it; null
    // when it is not in the graph. Its connections are deleted (the nodes at
    // their other ends are told, and the watchers when there were any), it
    // stops being the root, nodes it grouped or held in a macro leave it,
    // and the selection watchers hear of it when it was selected. The
    // watchers are told that the node count changed in every case.
    CNode* remove_node(CNode* node);
    // New lists, owned by the caller, not owning the nodes:
    // the nodes of a type id, in node order;
    KRVLinkedList* inq_nodes_of_type(int type) const;
    // the root and every node upstream of it, depth first, each once;
    // empty without a root;
    KRVLinkedList* make_ordered_nodes_list() const;
    // the nodes none of whose visible outputs is connected.
    KRVLinkedList* inq_nodes_with_no_out_puts() const;
    // The one selected node; null when none or several are selected.
    CNode* find_single_selected_node() const;
    // Lookups by node label.
    bool inq_contains_node(unsigned label) const;
    CNode* find_node(unsigned label) const;
    // Some node has a selected input or output channel.
    bool inq_channels_selected() const;
    // The node is the root or feeds, directly or not, the root.
    bool is_connected_to_root(CNode* node) const;
    // input_connections_updated() on the node and, unless it is the root,
    // on every node downstream of it (once per path).
    void update_input_connections(CNode* node);
    // Recomputes every node's inchoate mark.
    void update_inchoate_flags();
    // Every distinct connection of the listed nodes, input connections of a
    // node before its output connections. New list.
    static KRVLinkedList* find_connections(const KRVLinkedList& nodes);
    // Hit tests in scene coordinates.
    CNodeChannel* find_channel_at(const Vector2& p) const;
    CNodeChannel* find_channel_near(const Vector2& p, double d) const;

    // --- Connections ---

    // Connects an output channel to an input channel of nodes in this graph
    // and answers the connection, inserted first in both channels' lists (or
    // at the given positions; negative means first, beyond the end means
    // last). Null, with nothing changed, when the channels are not an output
    // and an input channel of this graph's nodes or, while the type checker
    // is on, when the check refuses the graph with the connection added:
    // data types that do not fit, a loop (this connection would close one,
    // or the graph already holds one), several connections that cannot be
    // combined; inq_check_error() then tells which. The multiple-input rule
    // stays the caller's to test beforehand.
    CNodeConnection* make_connection(CNodeChannel* output, CNodeChannel* input, bool notify);
    CNodeConnection* make_connection(CNodeChannel* output, int output_index, CNodeChannel* input,
                                     int input_index, bool notify);
    // Unlinks and deletes a connection (null is ignored); the watchers are
    // not told.
    void delete_connection(CNodeConnection* connection, bool notify);
    // Whether the data types would fit with the connection added, whatever
    // the type checker's state; changes nothing.
    bool inq_can_connect_data_types(CNodeChannel* output, CNodeChannel* input);
    // False when the connection would close a loop.
    bool inq_can_connect_acyclic(CNodeChannel* output, CNodeChannel* input);
    // Always true: the multiple-input rule is the node's
    // (CNode::inq_can_connect_multiple_inputs).
    bool inq_can_connect_multiple(CNodeChannel*, CNodeChannel*) const { return true; }
    // True when the input channel has no connection or one from output.
    bool inq_is_connected(CNodeChannel* output, CNodeChannel* input) const;
    // The first connection of output that goes to input; null if none.
    CNodeConnection* find_connection_between(CNodeChannel* output, CNodeChannel* input) const;
    void set_type_checker_disabled() { m_type_checker_enabled = false; }
    // Turns the checker on and checks the whole graph; whether all types
    // fit. False also when the graph holds a loop (made while the checker
    // was off): until one of its connections is deleted every connection is
    // then refused.
    bool set_type_checker_enabled();
    // The error code of the last type check the graph ran (0 when it passed,
    // 1000 a loop, 1001 several connections that cannot be combined, 1002
    // incompatible types).
    int inq_check_error() const { return m_check_error; }
    bool inq_type_checker_enabled() const { return m_type_checker_enabled; }

    // --- Watchers ---

    void attach_watcher(CNodeGraphWatcher* watcher);
    void unattach_watcher(CNodeGraphWatcher* watcher);
    void add_selection_watcher(CNodeGraphSelectionWatcher* watcher);
    void remove_selection_watcher(CNodeGraphSelectionWatcher* watcher);
    // selection_changed() on every selection watcher.
    void selection_changed();
    // Updates the inchoate marks, then connections_changed on every watcher.
    void notify_connections_changed(bool connected_to_root);
    // connections_changed(true) on every watcher when flag is true.
    void notify_chan_selection_changed(bool flag);
    void notify_number_of_nodes_changed();
    // nodes_enabled_changed() on every watcher: the caller switched nodes
    // off or on for viewing, and tells once for all of them.
    void notify_nodes_enabled_changed();

    // --- Undo ---

    void set_change_recorder(ChangeRecorder* recorder) { m_change_recorder = recorder; }
    ChangeRecorder* inq_change_recorder() const { return m_change_recorder; }
    // Hands the event to the recorder; without one nothing happens and the
    // event stays the caller's.
    void add_change_event(ChangeEvt* event);
    // Closes the undo step under label, or under the end-change name when
    // label is null. Nothing without a recorder.
    void end_change(const char* label);
    void set_end_change_name(const char* name);

  private:
    // The type check of the whole graph, with a trial connection when both
    // channels are given. store: universal nodes keep the types found.
    bool check_types(CNodeChannel* output, CNodeChannel* input, bool store);
    // Whether output and input are an output and an input channel of nodes
    // in this graph.
    bool can_link(CNodeChannel* output, CNodeChannel* input) const;
    void delete_all_connections();
    // Makes the structure of a read graph consistent (see the source).
    void repair_after_read();
    // Drops, with a report, each connection of a read graph that closes a
    // loop, so the graph can be checked and evaluated.
    void break_loops_after_read();
    void update_input_connections(CNode* node, KRVLinkedList& path);

    XSheet* m_xsheet = nullptr;
    KRVLinkedList* m_nodes = nullptr;  // owns the nodes
    CNode* m_root = nullptr;
    ChangeRecorder* m_change_recorder = nullptr;
    KRVLinkedList* m_watchers = nullptr;            // watchers not owned
    KRVLinkedList* m_selection_watchers = nullptr;  // watchers not owned
    bool m_type_checker_enabled = true;
    int m_check_error = 0;
    KRVString* m_end_change_name = nullptr;
    // The channel sets of a stream older than 92, unused but kept as long as
    // the graph: later objects of the stream may refer back to them.
    std::unique_ptr<CNodeChannelSet> m_legacy_sets[2];
    // Connections of a damaged stream that no channel of the graph lists
    // any more; freed with the graph, after the stream's use.
    KRVLinkedList m_dropped_connections{true};
};
