// The node graph: nodes, connections with their type check and callbacks,
// watchers, undo, load completion, and the two repairs: a refused
// connection leaves the graph as it was, and a removed node leaves nothing
// pointing at it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeGraphSelectionWatcher.h"
#include "compositor/core/CNodeGraphWatcher.h"
#include "compositor/core/cdata_tDArray.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"

namespace {

// Drives a CNodeGraph through small hand-built node networks and checks links, return values and
// the exact order of callbacks. The two watcher classes write into node_log(), the same log the
// test nodes write to, so one vector comparison fixes how node and watcher calls interleave. The
// fixture gives each test its own graph and an emptied log. A test builds its network, drops the
// setup entries with take_log(), performs one step and compares what that step alone logged.
class LogWatcher : public CNodeGraphWatcher {
  public:
    explicit LogWatcher(CNodeGraph* graph) : CNodeGraphWatcher(graph) {}
    void connections_changed(bool connected_to_root) override {
        node_log().push_back(std::string("watcher.connections_changed(") +
                             (connected_to_root ? "true" : "false") + ")");
    }
    void number_of_nodes_changed() override {
        node_log().push_back("watcher.number_of_nodes_changed");
    }
};

class LogSelectionWatcher : public CNodeGraphSelectionWatcher {
  public:
    void selection_changed() override { node_log().push_back("selection_changed"); }
};

class Graph : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        node_log().clear();
    }
    // Copies the log and empties it, so each call returns only the entries added since the
    // previous one. Calling it and ignoring the result discards setup noise.
    std::vector<std::string> take_log() {
        std::vector<std::string> log = node_log();
        node_log().clear();
        return log;
    }
    // As a fixture member it outlives the locals of a test body. Watchers, recorders and other
    // graphs declared in a test are therefore destroyed while this graph still exists.
    CNodeGraph graph{nullptr};
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Graph, AddAndRemoveNodesTellTheNodeAndTheWatchers) {
    // Passing the graph to the constructor is enough to attach this watcher; no separate add call
    // is needed.
    LogWatcher watcher(&graph);
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    EXPECT_EQ(take_log(), (Log{"a.added", "watcher.number_of_nodes_changed"}));
    EXPECT_EQ(graph.remove_node(a), a);
    EXPECT_EQ(a->inq_graph(), nullptr);
    EXPECT_EQ(take_log(), (Log{"a.removed", "watcher.number_of_nodes_changed"}));
    // Removing a node that is no longer in the graph returns null and logs no "a.removed", yet the
    // watchers still hear about the node count.
    EXPECT_EQ(graph.remove_node(a), nullptr);
    EXPECT_EQ(take_log(), (Log{"watcher.number_of_nodes_changed"}));
    // remove_node hands the node back to the caller, who then has to delete it.
    delete a;
}

TEST_F(Graph, LookupsByTypeLabelAndSelection) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* c = add_node(graph, Kind::Image, "c");
    std::unique_ptr<KRVLinkedList> images(graph.inq_nodes_of_type(static_cast<int>(Kind::Image)));
    EXPECT_EQ(names(images.get()), "a c");
    EXPECT_EQ(graph.find_node(b->inq_label()), b);
    EXPECT_TRUE(graph.inq_contains_node(c->inq_label()));
    EXPECT_FALSE(graph.inq_contains_node(0));
    // The lookup answers with a node only when exactly one is selected: null with none, b with b
    // alone, null again once a is selected too.
    EXPECT_EQ(graph.find_single_selected_node(), nullptr);
    b->set_is_selected(true);
    EXPECT_EQ(graph.find_single_selected_node(), b);
    a->set_is_selected(true);
    EXPECT_EQ(graph.find_single_selected_node(), nullptr);
    EXPECT_EQ(graph.inq_name(), "Graph");
}

TEST_F(Graph, OrderedListStartsAtTheRootAndLeavesOutStrayNodes) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Image, "b");
    TGraphNode* two = add_node(graph, Kind::TwoIn, "two");
    TGraphNode* root = add_node(graph, Kind::Output, "root");
    TGraphNode* stray = add_node(graph, Kind::Over, "stray");
    // Without a root the result is an empty list, not null, and the caller owns it.
    std::unique_ptr<KRVLinkedList> empty(graph.make_ordered_nodes_list());
    EXPECT_TRUE(empty->is_empty());
    graph.make_connection(out(a), in(two, 0), false);
    graph.make_connection(out(b), in(two, 1), false);
    // a now feeds both two and stray. The list is built from the root up through the inputs, so a
    // is in it, while stray, which reads from a but leads nowhere, is not.
    graph.make_connection(out(a), in(stray), false);
    graph.make_connection(out(two), in(root), false);
    graph.set_root_node(root);
    std::unique_ptr<KRVLinkedList> ordered(graph.make_ordered_nodes_list());
    // The root comes first, then its input two, then two's sources in channel order: a on input 0,
    // b on input 1.
    EXPECT_EQ(names(ordered.get()), "root two a b");
    // A second walk must give the same answer, so the first may not leave marks on the nodes that
    // change the next one.
    std::unique_ptr<KRVLinkedList> again(graph.make_ordered_nodes_list());
    EXPECT_EQ(names(again.get()), "root two a b");

    // A plain local struct with no base class: the graph needs nothing from its argument beyond
    // record_object_usage().
    struct Usage {
        std::vector<KRVObject*> recorded;
        void record_object_usage(KRVObject* obj) { recorded.push_back(obj); }
    } usage;
    graph.record_dll_usage(&usage);
    // Four is the length of the ordered list, although the graph holds five nodes; stray adds
    // nothing.
    EXPECT_EQ(usage.recorded.size(), 4u);

    std::unique_ptr<KRVLinkedList> loose(graph.inq_nodes_with_no_out_puts());
    EXPECT_EQ(names(loose.get()), "root stray");
    EXPECT_TRUE(graph.is_connected_to_root(a));
    EXPECT_FALSE(graph.is_connected_to_root(stray));
}

TEST_F(Graph, MakeConnectionLinksFirstAndTellsTheWatchers) {
    LogWatcher watcher(&graph);
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Image, "b");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    TGraphNode* root = add_node(graph, Kind::Output, "root");
    graph.set_root_node(root);
    graph.make_connection(out(over), in(root), false);
    graph.make_connection(out(a), in(over), false);
    take_log();

    CNodeConnection* c = graph.make_connection(out(b), in(over), false);
    // ASSERT rather than EXPECT, because the lines below dereference c and must not run if it is
    // null.
    ASSERT_NE(c, nullptr);
    // over already had a on this channel, so finding the new connection at index 0 shows that the
    // form without positions inserts at the front.
    EXPECT_EQ(in(over)->find_connection_at(0), c);
    EXPECT_EQ(out(b)->find_connection_at(0), c);
    EXPECT_EQ(c->inq_output_channel(), out(b));
    EXPECT_EQ(c->inq_input_channel(), in(over));
    // With the last argument false the two ends get no connections_changed call, but the update
    // still runs from over downstream to root. The watcher receives true because over leads to the
    // root.
    EXPECT_EQ(take_log(), (Log{"over.input_connections_updated", "root.input_connections_updated",
                               "watcher.connections_changed(true)"}));

    TGraphNode* stray = add_node(graph, Kind::Over, "stray");
    take_log();
    graph.make_connection(out(a), in(stray), true);
    // With true, the input side is told first, then the output side, and only then does the update
    // run. The watcher gets false since stray does not reach a root.
    EXPECT_EQ(take_log(),
              (Log{"stray.input_connections_changed", "a.output_connections_changed",
                   "stray.input_connections_updated", "watcher.connections_changed(false)"}));
}

TEST_F(Graph, MakeConnectionAtGivenPositions) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    CNodeConnection* first = graph.make_connection(out(a), in(over), false);
    CNodeConnection* last = graph.make_connection(out(a), 1, in(over), 1, false);
    // Index 9 is past the end of both channels. Each holds two connections by then, so the new one
    // is appended and lands at index 2 instead of being refused.
    CNodeConnection* beyond = graph.make_connection(out(a), 9, in(over), 9, false);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(in(over)->find_index_of_connection(first), 0);
    EXPECT_EQ(in(over)->find_index_of_connection(last), 1);
    EXPECT_EQ(in(over)->find_index_of_connection(beyond), 2);
    EXPECT_EQ(out(a)->find_index_of_connection(beyond), 2);
    // Three parallel connections now join the same two channels; the search returns the one with
    // the lowest index.
    EXPECT_EQ(graph.find_connection_between(out(a), in(over)), first);
    EXPECT_TRUE(graph.inq_is_connected(out(a), in(over)));
}

TEST_F(Graph, IsConnectedIsTrueForAnEmptyInput) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Image, "b");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    // An input with no connections counts as connected to whatever is asked about, so true here
    // does not prove that a link exists. Use find_connection_between() for that: it returns the
    // connection or null.
    EXPECT_TRUE(graph.inq_is_connected(out(a), in(over)));
    graph.make_connection(out(a), in(over), false);
    EXPECT_FALSE(graph.inq_is_connected(out(b), in(over)));
    EXPECT_EQ(graph.find_connection_between(out(b), in(over)), nullptr);
    // An occupied input can still take a further connection, so being filled by a is no reason to
    // refuse b.
    EXPECT_TRUE(graph.inq_can_connect_multiple(out(b), in(over)));
}

TEST_F(Graph, TypeCheckerOffLinksMismatchedTypesAndTurningItOnReportsThem) {
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    EXPECT_EQ(graph.make_connection(out(matte), in(over), false), nullptr);
    graph.set_type_checker_disabled();
    EXPECT_FALSE(graph.inq_type_checker_enabled());
    EXPECT_NE(graph.make_connection(out(matte), in(over), false), nullptr);
    // The false is a report that mismatched links exist, not a refusal: the checker is on
    // afterwards, as the next line shows. The link made while it was off is what it reports.
    EXPECT_FALSE(graph.set_type_checker_enabled());
    EXPECT_TRUE(graph.inq_type_checker_enabled());
}

TEST_F(Graph, TrialCheckAsksWithoutStoringAndMakingStores) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* universal = add_node(graph, Kind::Universal, "u");
    // Asking runs the type check but must leave no trace, so u still has no type set afterwards.
    // Only making the connection stores one, here the single entry 100 that comes from the image.
    EXPECT_TRUE(graph.inq_can_connect_data_types(out(image), in(universal)));
    EXPECT_EQ(universal->inq_types(), nullptr);
    graph.make_connection(out(image), in(universal), false);
    ASSERT_NE(universal->inq_types(), nullptr);
    EXPECT_EQ(universal->inq_types()->size(), 1);
    EXPECT_EQ((*universal->inq_types())[0], 100);
}

TEST_F(Graph, RefusedConnectionLeavesTheGraphAsItWas) {
    // image -> u -> use(matte): the universal node u stores {100} during the
    // trial before use's check fails; the stored set must not survive.
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* u = add_node(graph, Kind::Universal, "u");
    TGraphNode* use = add_node(graph, Kind::MatteUse, "use");
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    graph.make_connection(out(matte), in(u), false);
    graph.make_connection(out(u), in(use), false);
    ASSERT_NE(u->inq_types(), nullptr);
    // A copy, because inq_types() returns a pointer to the node's current set, and comparing that
    // set with itself would hide a change.
    const cdata_tDArray before(*u->inq_types());
    EXPECT_EQ(before[0], 200);
    // Feeding u an image as well makes its types disjoint: refused.
    EXPECT_EQ(graph.make_connection(out(image), in(u), false), nullptr);
    EXPECT_TRUE(u->inq_types()->is_equal_to(before));
    // Replace the matte with the image: the trial stores {100} on u and then
    // fails at use.
    graph.delete_connection(in(u)->find_connection_at(0), false);
    // Taken again after the deletion, so the comparison is with the state just before the second
    // attempt and does not depend on what deleting a connection does to the stored types.
    const cdata_tDArray after_delete(*u->inq_types());
    EXPECT_EQ(graph.make_connection(out(image), in(u), false), nullptr);
    EXPECT_TRUE(u->inq_types()->is_equal_to(after_delete));
    // A refused connection may not stay on either end, so both channels are checked.
    EXPECT_EQ(in(u)->inq_n_connections(), 0);
    EXPECT_EQ(out(image)->inq_n_connections(), 0);
}

TEST_F(Graph, ConnectionsOutsideTheGraphAreRefusedUntouched) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    CNodeGraph other(nullptr);
    TGraphNode* elsewhere = add_node(other, Kind::Over, "elsewhere");
    // Both channels must belong to nodes of the graph that is asked. elsewhere lives in the other
    // graph, so the call returns null and neither channel gains a connection.
    EXPECT_EQ(graph.make_connection(out(a), in(elsewhere), false), nullptr);
    EXPECT_EQ(graph.make_connection(in(over), out(a), false), nullptr);  // ends swapped
    EXPECT_EQ(graph.make_connection(nullptr, in(over), false), nullptr);
    EXPECT_EQ(out(a)->inq_n_connections(), 0);
    EXPECT_EQ(in(elsewhere)->inq_n_connections(), 0);
}

TEST_F(Graph, DeleteConnectionCallsOutputSideFirstAndNoWatcher) {
    LogWatcher watcher(&graph);
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    CNodeConnection* c = graph.make_connection(out(a), in(over), false);
    take_log();
    graph.delete_connection(c, true);
    // The order is the reverse of making a connection: output side first, then input side, then
    // the update. The attached watcher logs nothing, so deleting a connection does not by itself
    // tell watchers.
    EXPECT_EQ(take_log(), (Log{"a.output_connections_changed", "over.input_connections_changed",
                               "over.input_connections_updated"}));
    EXPECT_EQ(out(a)->inq_n_connections(), 0);
    EXPECT_EQ(in(over)->inq_n_connections(), 0);
    // Null is accepted and does nothing, even with notification requested.
    graph.delete_connection(nullptr, true);
    EXPECT_TRUE(take_log().empty());
}

TEST_F(Graph, WatcherNotifications) {
    LogWatcher watcher(&graph);
    // The argument decides whether anything is sent: false is silent, true reaches the watcher as
    // connections_changed(true).
    graph.notify_chan_selection_changed(false);
    EXPECT_TRUE(take_log().empty());
    graph.notify_chan_selection_changed(true);
    EXPECT_EQ(take_log(), (Log{"watcher.connections_changed(true)"}));

    // Unlike LogWatcher it takes no graph, so it hears nothing until it is added and must be
    // removed by hand before it goes out of scope.
    LogSelectionWatcher selection;
    graph.selection_changed();
    EXPECT_TRUE(take_log().empty());
    graph.add_selection_watcher(&selection);
    graph.selection_changed();
    EXPECT_EQ(take_log(), (Log{"selection_changed"}));
    graph.remove_selection_watcher(&selection);
    graph.selection_changed();
    EXPECT_TRUE(take_log().empty());
}

TEST_F(Graph, WatcherThatDetachesItselfDuringANotification) {
    struct SelfRemoving : CNodeGraphWatcher {
        using CNodeGraphWatcher::CNodeGraphWatcher;
        void connections_changed(bool) override {}
        // Changes the list of watchers while the graph is in the middle of going through it.
        void number_of_nodes_changed() override { inq_graph()->unattach_watcher(this); }
    };
    SelfRemoving first(&graph);
    // Attached after the watcher that drops out, so a notification loop that lost its place on the
    // removal would miss this one. It must log once in the same round and once in the next.
    LogWatcher second(&graph);
    graph.notify_number_of_nodes_changed();
    EXPECT_EQ(take_log(), (Log{"watcher.number_of_nodes_changed"}));
    graph.notify_number_of_nodes_changed();
    EXPECT_EQ(take_log(), (Log{"watcher.number_of_nodes_changed"}));
}

TEST_F(Graph, WatcherOutlivingItsGraphDoesNotReachForIt) {
    // Allocated on the heap so that the graph can die before the watcher, the opposite of the
    // usual order in these tests.
    auto* doomed = new CNodeGraph(nullptr);
    LogWatcher watcher(doomed);
    EXPECT_EQ(watcher.inq_graph(), doomed);
    delete doomed;
    // Destroying the graph clears the back pointer in its watchers, which leaves the watcher with
    // null instead of a dangling address.
    EXPECT_EQ(watcher.inq_graph(), nullptr);
}

TEST_F(Graph, UndoStepsGoToTheRecorderUnderTheEndChangeName) {
    struct Evt : ChangeEvt {
        Evt() : ChangeEvt(nullptr, false) {}
        void do_action() override {}
        void do_opp_action() override {}
    };
    Evt loose;
    // The event can live on the stack because without a recorder the graph does not keep it. Once
    // a recorder is set, events are created with new and the test no longer deletes them.
    graph.add_change_event(&loose);  // no recorder: nothing happens
    graph.end_change("Nothing");

    ChangeMngr mngr(40);
    ChangeRecorder recorder(&mngr);
    graph.set_change_recorder(&recorder);
    graph.add_change_event(new Evt);
    graph.set_end_change_name("Move Node(s)");
    // A null name falls back to the one given to set_end_change_name(); the later call with
    // "Connect" shows that a name passed directly is the one used.
    graph.end_change(nullptr);
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Move Node(s)");
    graph.add_change_event(new Evt);
    graph.end_change("Connect");
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Connect");
    // The recorder is a local and dies before the fixture's graph, so the graph must let go of it
    // first.
    graph.set_change_recorder(nullptr);
}

TEST_F(Graph, EndChangeWithoutANamePassesNull) {
    struct Evt : ChangeEvt {
        Evt() : ChangeEvt(nullptr, false) {}
        void do_action() override {}
        void do_opp_action() override {}
    };
    ChangeMngr mngr(40);
    ChangeRecorder recorder(&mngr);
    graph.set_change_recorder(&recorder);
    graph.add_change_event(new Evt);
    graph.end_change(nullptr);
    KRVString label;
    // A step closed without any name can still be undone; it just has an empty label.
    EXPECT_TRUE(mngr.can_undo(&label));
    EXPECT_EQ(label, "");
    graph.set_change_recorder(nullptr);
}

TEST_F(Graph, LoadCompletionRunsAfterLoadTwiceThenChecksTypes) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* u = add_node(graph, Kind::Universal, "u");
    TGraphNode* c = add_node(graph, Kind::Output, "c");
    graph.make_connection(out(a), in(u), false);
    // Wipes the set that make_connection() stored, so a set found at the end can only come from
    // the load pass.
    u->set_types(nullptr);
    take_log();
    // False means that no node aborted. Each pass covers all nodes in the order they were added
    // before the next begins: load_finished once, then two complete rounds of after_load_finished,
    // not two calls in a row per node.
    EXPECT_FALSE(graph.load_finished_with_abort(nullptr));
    EXPECT_EQ(take_log(),
              (Log{"a.load_finished", "u.load_finished", "c.load_finished", "a.after_load_finished",
                   "u.after_load_finished", "c.after_load_finished", "a.after_load_finished",
                   "u.after_load_finished", "c.after_load_finished"}));
    EXPECT_EQ(a->m_after_load, 2);
    EXPECT_EQ(c->m_after_load, 2);
    ASSERT_NE(u->inq_types(), nullptr);  // the full check stored its types
}

TEST_F(Graph, LoadCompletionStopsWhenTheSecondOfThreeNodesAborts) {
    add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Image, "b");
    add_node(graph, Kind::Image, "c");
    b->m_abort = true;
    take_log();
    // True reports the abort. b itself still logs its call, but c is never reached and no
    // after_load_finished round starts, not even for a, which had finished.
    EXPECT_TRUE(graph.load_finished_with_abort(nullptr));
    EXPECT_EQ(take_log(), (Log{"a.load_finished", "b.load_finished"}));
}

TEST_F(Graph, FindConnectionsListsEachOnce) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* c = add_node(graph, Kind::Over, "c");
    CNodeConnection* ab = graph.make_connection(out(a), in(b), false);
    CNodeConnection* bc = graph.make_connection(out(b), in(c), false);
    KRVLinkedList nodes(false);
    nodes.add(b);
    nodes.add(c);
    // A static call that works from the node list alone. ab is found although a is not in the
    // list, and bc, which is both b's output and c's input, must appear only once.
    std::unique_ptr<KRVLinkedList> found(CNodeGraph::find_connections(nodes));
    ASSERT_EQ(found->count(), 2);
    EXPECT_EQ(found->inq_at(0), ab);
    EXPECT_EQ(found->inq_at(1), bc);
}

TEST_F(Graph, AcyclicCheckRefusesALoop) {
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* c = add_node(graph, Kind::Over, "c");
    graph.make_connection(out(a), in(b), false);
    graph.make_connection(out(b), in(c), false);
    // c to a would close the loop a, b, c, a. The next question, a to c, only adds a second route
    // in the same direction, so it is allowed.
    EXPECT_FALSE(graph.inq_can_connect_acyclic(out(c), in(a)));
    EXPECT_TRUE(graph.inq_can_connect_acyclic(out(a), in(c)));
    // The check marks nodes as it walks; the marks must be cleared again after both a refusal and
    // an acceptance.
    EXPECT_FALSE(a->inq_acyclic_check_flag());
    EXPECT_FALSE(b->inq_acyclic_check_flag());
}

TEST_F(Graph, WalksEndOnAGraphGivenALoop) {
    // With the type checker off the graph links whatever it is given; a
    // loop made so must still not hang or overflow the graph's walks.
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    graph.set_type_checker_disabled();
    ASSERT_NE(graph.make_connection(out(a), in(b), false), nullptr);
    ASSERT_NE(graph.make_connection(out(b), 1, in(a), 1, false), nullptr);
    graph.set_root_node(b);
    std::unique_ptr<KRVLinkedList> ordered(graph.make_ordered_nodes_list());
    // Starts at the root b, moves to its input a, and stops when a leads back to b, so each node
    // is listed once.
    EXPECT_EQ(names(ordered.get()), "b a");
    std::unique_ptr<KRVLinkedList> upstream(b->inq_descendents(true, true));
    // Seen from b, the loop makes b its own upstream node, so it appears in its own result after
    // a.
    EXPECT_EQ(names(upstream.get()), "a b");
    std::unique_ptr<KRVLinkedList> conns(b->inq_descendent_conns());
    EXPECT_EQ(conns->count(), 2);
    // Both nodes in the loop have an input, so the search upstream finds no source to name and
    // returns a null string.
    EXPECT_TRUE(b->inq_source_node_names().is_null());
    EXPECT_TRUE(graph.is_connected_to_root(a));
    // These two calls have no expectation: returning at all is what is being tested.
    graph.update_input_connections(a);
    graph.update_inchoate_flags();
}

TEST_F(Graph, RemovedNodeLeavesNothingPointingAtIt) {
    LogWatcher watcher(&graph);
    LogSelectionWatcher selection;
    graph.add_selection_watcher(&selection);
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* group = add_node(graph, Kind::Group, "group");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* root = add_node(graph, Kind::Output, "root");
    graph.make_connection(out(a), in(group), false);
    graph.make_connection(out(group), in(b), false);
    graph.make_connection(out(b), in(root), false);
    graph.set_root_node(root);
    // Gives the group node two more kinds of references besides its connections: a names it as its
    // group, b as its macro. Removal has to clear both.
    a->add_to_group(group);
    b->add_to_macro(group);
    group->set_is_selected(true);
    take_log();

    EXPECT_EQ(graph.remove_node(group), group);
    EXPECT_EQ(out(a)->inq_n_connections(), 0);
    EXPECT_EQ(in(b)->inq_n_connections(), 0);
    EXPECT_EQ(in(group)->inq_n_connections(), 0);
    EXPECT_EQ(out(group)->inq_n_connections(), 0);
    EXPECT_EQ(a->inq_group(), nullptr);
    EXPECT_EQ(b->inq_macro(), nullptr);
    Log log = take_log();
    // Removing the group drops two connections, a to group and group to b, but watchers are told
    // once. The value is true because the group led to the root. Counting leaves the order of
    // these entries open, apart from the last.
    EXPECT_EQ(std::count(log.begin(), log.end(), "watcher.connections_changed(true)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "selection_changed"), 1);
    // The node count is announced last, after the connection and selection news.
    EXPECT_EQ(log.back(), "watcher.number_of_nodes_changed");
    delete group;  // the caller may now delete it safely

    graph.remove_node(root);
    // Removing the root also clears the graph's root pointer, which would otherwise refer to the
    // node deleted next.
    EXPECT_EQ(graph.inq_root_node(), nullptr);
    delete root;
    graph.remove_selection_watcher(&selection);
}

TEST_F(Graph, DeletingANodeStillInTheGraphTakesItOutFirst) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    graph.make_connection(out(a), in(b), false);
    // Deleted without calling remove_node() first: the node takes itself out, so only b remains in
    // the list and its input no longer holds a connection from a.
    delete a;
    EXPECT_EQ(graph.inq_nodes_list()->count(), 1);
    EXPECT_EQ(in(b)->inq_n_connections(), 0);
}
