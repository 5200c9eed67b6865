// Nodes, channel sets, channels and connections: the walks over
// connections, the multiple-input rule, copies, groups and the channel
// operations.

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/ChannelDataType.h"
#include "compositor/core/cdata_tDArray.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BoundingBox.h"

namespace {

// Each test builds a small network with add_node and link, then reads it back through node,
// channel and graph queries. Walks that return a list are compared as names joined by spaces, so
// the order of the walk is tested along with its content. SetUp registers the test types before a
// node is made and clears the node log, which is reached through a free function rather than
// through the fixture. Nodes that are not under test mostly serve as sources, consumers or
// containers for the one that is.
class Nodes : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        node_log().clear();
    }
    // Connects the first output of one node to the chosen input of another. A refused connection
    // comes back as null and is reported here, at the link that failed, but the test carries on.
    CNodeConnection* link(CNode* from, CNode* to, int input = 0) {
        CNodeConnection* c = graph.make_connection(out(from), in(to, input), false);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // gtest constructs a new fixture for each test, so nodes, connections and flags do not carry
    // over from one to the next.
    CNodeGraph graph{nullptr};
};

}  // namespace

TEST_F(Nodes, NewNodeDefaults) {
    TGraphNode* node = add_node(graph, Kind::Over, "n");
    EXPECT_EQ(node->inq_width(), 50.0);
    EXPECT_EQ(node->inq_height(), 24.0);
    EXPECT_EQ(node->inq_position(), Vector2(0, 0));
    EXPECT_FALSE(node->inq_is_disabled());
    EXPECT_FALSE(node->inq_is_collapsed());
    EXPECT_FALSE(node->inq_hidden());
    EXPECT_EQ(node->inq_group(), nullptr);
    EXPECT_EQ(node->inq_types(), nullptr);
    EXPECT_EQ(node->inq_graph(), &graph);
    EXPECT_EQ(node->inq_n_vis_input_channels(), 1);
    EXPECT_EQ(node->inq_n_vis_output_channels(), 1);
    EXPECT_EQ(node->inq_displayed_type_name(), "Over");
    // The qualified call bypasses virtual dispatch, so this reads the base class's own name even
    // if the test node overrides it.
    EXPECT_STREQ(static_cast<CNode*>(node)->CNode::class_name(), "CNode");
    EXPECT_FALSE(node->inq_is_fully_connected());
    EXPECT_FALSE(node->check_state());
    // Labels grow in order of creation. Node instances depend on this to tell a node from an
    // earlier one that has gone.
    TGraphNode* later = add_node(graph, Kind::Over, "m");
    EXPECT_GT(later->inq_label(), node->inq_label());
}

// Children here are the nodes that feed a node, and parents the nodes it feeds. With a on both
// inputs of b, the children of b are "a a" and the parents of a are "b b", while the descendent
// walk reports a once.
TEST_F(Nodes, ChildNodesListOneEntryPerConnectionDescendentsEachOnce) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::TwoIn, "b");
    link(a, b, 0);
    link(a, b, 1);
    // The list belongs to the caller, but the nodes in it do not: deleting the list leaves them in
    // the graph.
    std::unique_ptr<KRVLinkedList> children(b->inq_child_nodes());
    EXPECT_EQ(names(children.get()), "a a");
    std::unique_ptr<KRVLinkedList> descendents(b->inq_descendents(false, false));
    EXPECT_EQ(names(descendents.get()), "a");
    std::unique_ptr<KRVLinkedList> parents(a->inq_parent_nodes());
    EXPECT_EQ(names(parents.get()), "b b");
    EXPECT_EQ(b->inq_in_connections_list().count(), 2);
    EXPECT_EQ(a->inq_out_connections_list().count(), 2);
}

TEST_F(Nodes, DescendentsHonourHiddenAndCollapsedNodes) {
    // a -> h -> d   and   c -> k -> d ; h hidden, k collapsed.
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* h = add_node(graph, Kind::Over, "h");
    TGraphNode* c = add_node(graph, Kind::Image, "c");
    TGraphNode* k = add_node(graph, Kind::Over, "k");
    TGraphNode* d = add_node(graph, Kind::TwoIn, "d");
    link(a, h);
    link(h, d, 0);
    link(c, k);
    link(k, d, 1);
    h->set_is_hidden(true);
    k->toggle_collapse_state();

    struct Case {
        bool hidden;
        bool collapsed;
        const char* expected;
    };
    // With both flags false, h is skipped and the walk does not pass it, so a is missing too; k is
    // listed, but the walk stops there and c is missing. The first flag brings back h and then a
    // behind it, the second brings back c behind k.
    for (const Case& t : {Case{false, false, "k"}, Case{true, false, "h a k"},
                          Case{false, true, "k c"}, Case{true, true, "h a k c"}}) {
        std::unique_ptr<KRVLinkedList> list(d->inq_descendents(t.hidden, t.collapsed));
        EXPECT_EQ(names(list.get()), t.expected) << t.hidden << t.collapsed;
    }
}

TEST_F(Nodes, DescendentsOfADiamondLatticeListEachNodeOnceInWalkOrder) {
    // levels[l] holds two nodes, each fed by both nodes of the level below:
    // a path count that doubles with every level. A walk that follows every
    // path instead of every node never finishes at this depth.
    const int depth = 40;
    std::vector<std::vector<TGraphNode*>> levels(depth);
    for (int l = 0; l < depth; ++l) {
        for (int j = 0; j < 2; ++j) {
            // The letter repeats after 26 levels, so the level number is what keeps names apart:
            // level 2 gives "c2_0" and "c2_1", level 26 gives "a26_0".
            const std::string name = std::string(1, static_cast<char>('a' + l % 26)) +
                                     std::to_string(l) + "_" + std::to_string(j);
            // The bottom level has nothing below it to connect to; every higher level needs two
            // inputs to take both nodes beneath it.
            TGraphNode* node = add_node(graph, l == 0 ? Kind::Image : Kind::TwoIn, name.c_str());
            if (l > 0) {
                link(levels[l - 1][0], node, 0);
                link(levels[l - 1][1], node, 1);
            }
            levels[l].push_back(node);
        }
    }
    std::unique_ptr<KRVLinkedList> top(levels[depth - 1][0]->inq_descendents(false, false));
    // The start node is not part of its own list. That leaves two nodes on each of the 39 levels
    // below it, 78 in all.
    EXPECT_EQ(top->count(), 2 * (depth - 1));
    std::unique_ptr<KRVLinkedList> small(levels[2][0]->inq_descendents(false, false));
    // The walk goes deep first, input 0 before input 1: b1_0, then its sources a0_0 and a0_1, then
    // b1_1, whose sources are already listed.
    EXPECT_EQ(names(small.get()), "b1_0 a0_0 a0_1 b1_1");
    // Nothing is left marked: a second walk answers the same.
    std::unique_ptr<KRVLinkedList> again(levels[2][0]->inq_descendents(false, false));
    EXPECT_EQ(names(again.get()), "b1_0 a0_0 a0_1 b1_1");
}

TEST_F(Nodes, DescendentConnectionsIncludeOtherConsumersOfUpstreamNodes) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* other = add_node(graph, Kind::Over, "other");
    TGraphNode* d = add_node(graph, Kind::Over, "d");
    CNodeConnection* ab = link(a, b);
    CNodeConnection* a_other = link(a, other);
    CNodeConnection* bd = link(b, d);
    std::unique_ptr<KRVLinkedList> conns(d->inq_descendent_conns());
    // The walk reaches b and then a, and at a it takes all outgoing connections. So a_other is
    // counted although the node it leads to does not feed d.
    EXPECT_EQ(conns->count(), 3);
    // Only the first place is fixed, the connection into the start node. The other two are looked
    // up without relying on their order.
    EXPECT_EQ(conns->inq_at(0), bd);
    EXPECT_GE(conns->find_index_of(ab), 0);
    EXPECT_GE(conns->find_index_of(a_other), 0);
}

TEST_F(Nodes, DiamondIsAcyclicAndLeavesNoMarks) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* c = add_node(graph, Kind::Over, "c");
    TGraphNode* d = add_node(graph, Kind::TwoIn, "d");
    link(a, b);
    link(a, c);
    link(b, d, 0);
    link(c, d, 1);
    // The walk meets a twice, once through b and once through c. Meeting a node again on another
    // branch must not count as a loop; only meeting it on the current path may.
    EXPECT_TRUE(d->do_acyclic_check());
    for (CNode* n : {static_cast<CNode*>(a), static_cast<CNode*>(b), static_cast<CNode*>(c),
                     static_cast<CNode*>(d)}) {
        EXPECT_FALSE(n->inq_acyclic_check_flag());
    }
    // A mark that is already set reads as a node on the current path, so the check fails without
    // any loop. This is why a finished walk has to clear its marks: one left behind would fail the
    // next check.
    a->set_acyclic_check_flag(true);
    EXPECT_FALSE(d->do_acyclic_check());
}

TEST_F(Nodes, MultipleInputsFollowTheChannelsDataType) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    TGraphNode* use = add_node(graph, Kind::MatteUse, "use");
    TGraphNode* universal = add_node(graph, Kind::Universal, "u");
    // Empty channels take a first connection whatever the type.
    EXPECT_TRUE(over->inq_can_connect_multiple_inputs(0));
    EXPECT_TRUE(use->inq_can_connect_multiple_inputs(0));
    EXPECT_TRUE(universal->inq_can_connect_multiple_inputs(0));
    // Over has a single input, number 0. An index without a channel gives false and not an error.
    EXPECT_FALSE(over->inq_can_connect_multiple_inputs(1));
    EXPECT_FALSE(image->inq_can_connect_multiple_inputs(0));
    // From here each input holds one connection, so the answers below depend on whether its data
    // type can be combined, no longer on the input being empty.
    link(image, over);
    link(matte, use);
    link(image, universal);
    EXPECT_TRUE(over->inq_can_connect_multiple_inputs(0));        // images combine
    EXPECT_FALSE(use->inq_can_connect_multiple_inputs(0));        // mattes do not
    EXPECT_FALSE(universal->inq_can_connect_multiple_inputs(0));  // type 1 has no descriptor
}

TEST_F(Nodes, CopyHasANewLabelEmptyChannelsAndKeepsTheMacro) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* group = add_node(graph, Kind::Group, "group");
    TGraphNode* macro = add_node(graph, Kind::Macro, "macro");
    TGraphNode* n = add_node(graph, Kind::TwoIn, "n");
    link(a, n);
    n->add_to_group(group);
    n->add_to_macro(macro);
    n->set_position(Vector2(3, 4));
    n->set_is_selected(true);
    // Given to the original so that the null on the copy below shows that a type set is not
    // carried over.
    n->set_types(new cdata_tDArray(1));
    // The copy lives on the stack and is not added to a graph, which is why its graph is null
    // while the original's is not.
    TGraphNode copy(*n);
    EXPECT_NE(copy.inq_label(), n->inq_label());
    EXPECT_EQ(copy.inq_group(), nullptr);
    EXPECT_EQ(copy.inq_macro(), macro);
    EXPECT_EQ(copy.inq_graph(), nullptr);
    EXPECT_EQ(copy.inq_types(), nullptr);
    EXPECT_EQ(copy.inq_position(), Vector2(3, 4));
    EXPECT_TRUE(copy.inq_is_selected());
    // This has to stop the test on failure, because the checks below reach into the copy's
    // channels.
    ASSERT_EQ(copy.inq_n_input_channels(), 2);
    EXPECT_EQ(copy.inq_n_output_channels(), 1);
    EXPECT_TRUE(in(&copy)->inq_connections_list()->is_empty());
    // The copy's channels must name the copy as their node. If they still pointed at n, a walk
    // starting from the copy would continue in the original.
    EXPECT_EQ(in(&copy)->inq_node(), &copy);
}

TEST_F(Nodes, SourceNamesLastConnectionFirst) {
    TGraphNode* first = add_node(graph, Kind::Image, "First");
    TGraphNode* second = add_node(graph, Kind::Image, "Second");
    TGraphNode* transform = add_node(graph, Kind::Over, "Transform");
    TGraphNode* n = add_node(graph, Kind::Over, "n");
    // The number after in(transform) is the place in that input's list: First goes to 0 and Second
    // to 1. The names are then read from the end of the list, giving "Second, First".
    graph.make_connection(out(first), 0, in(transform), 0, false);
    graph.make_connection(out(second), 0, in(transform), 1, false);
    link(transform, n);
    EXPECT_EQ(n->inq_source_node_names(), "Second, First");
    KRVString names_out;
    // The static form also returns a node, the one named first in the text. Given a null node it
    // returns null.
    EXPECT_EQ(CNode::inq_source_node_names(n, &names_out), second);
    EXPECT_EQ(CNode::inq_source_node_names(nullptr, &names_out), nullptr);
    // A node with nothing connected to its input is its own source, so it answers with its own
    // name.
    EXPECT_EQ(first->inq_source_node_names(), "First");
}

TEST_F(Nodes, GroupOffsetsFollowTheHiddenState) {
    TGraphNode* group = add_node(graph, Kind::Group, "group");
    TGraphNode* member = add_node(graph, Kind::Over, "member");
    group->set_position(Vector2(100, 50));
    member->set_position(Vector2(110, 40));
    member->add_to_group(group);
    member->set_is_hidden(true);
    // While hidden, a member keeps its position relative to its group: 110 - 100 = 10 and 40 - 50
    // = -10. Showing it adds the group's position back, which restores (110, 40).
    EXPECT_EQ(member->inq_position(), Vector2(10, -10));
    // A hidden member is represented by its group, and by itself again once it is shown.
    EXPECT_EQ(member->inq_effective_node(), group);
    member->set_is_hidden(true);  // no change, no second offset
    EXPECT_EQ(member->inq_position(), Vector2(10, -10));
    member->set_is_hidden(false);
    EXPECT_EQ(member->inq_position(), Vector2(110, 40));
    EXPECT_EQ(member->inq_effective_node(), member);
    // The member leaves the group while it is shown, when its position is already absolute again.
    member->remove_from_group();
    EXPECT_EQ(member->inq_group(), nullptr);
}

TEST_F(Nodes, MacroChannelsAndSelectedChannels) {
    TGraphNode* n = add_node(graph, Kind::TwoIn, "n");
    EXPECT_FALSE(n->inq_is_in_macro());
    // One marked channel is enough for the whole node to count as being in a macro.
    out(n)->set_is_in_macro(true);
    EXPECT_TRUE(n->inq_is_in_macro());
    EXPECT_FALSE(n->inq_any_channel_selected());
    in(n, 1)->set_is_selected(true);
    EXPECT_TRUE(n->inq_any_channel_selected());
    n->toggle_collapse_state();  // inputs no longer visible
    EXPECT_FALSE(n->inq_any_channel_selected());
    // The selection on input 1 is still set. The node leaves it out because collapsing hid the
    // input, but the graph counts it all the same.
    EXPECT_TRUE(graph.inq_channels_selected());
}

TEST_F(Nodes, InchoateFlagsSpreadUpstreamFromUnconnectedNodes) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    TGraphNode* root = add_node(graph, Kind::Output, "root");
    link(a, b);
    link(b, root);
    graph.update_inchoate_flags();
    EXPECT_FALSE(a->inq_inchoate_flag());
    EXPECT_FALSE(root->inq_inchoate_flag());

    // Cut b off from the root: b and everything feeding it become inchoate.
    graph.delete_connection(in(root)->find_connection_at(0), false);
    BoundingBox box;
    // Flags are brought up to date by a call, not read from the connections on each query.
    // Starting at b, the walk sets b and then a, and reports an area through the box, which went
    // in empty.
    b->update_and_propogate_inchoate_flag(&box);
    EXPECT_TRUE(b->inq_inchoate_flag());
    EXPECT_TRUE(a->inq_inchoate_flag());
    EXPECT_FALSE(box.is_empty());
    graph.update_inchoate_flags();
    // With nothing on its input, the root is now inchoate as well, and a full update marks it
    // together with the part cut off from it.
    EXPECT_TRUE(root->inq_inchoate_flag());
    EXPECT_TRUE(a->inq_inchoate_flag());
}

TEST_F(Nodes, ChannelConnectionListPositions) {
    TGraphNode* n = add_node(graph, Kind::Over, "n");
    CNodeChannel* channel = in(n);
    // Naming a channel in the constructor does not enter the connection in that channel's list.
    // That takes add_connection or attach_connection, so the count below is 4 and not 8.
    CNodeConnection c1(nullptr, channel), c2(nullptr, channel), c3(nullptr, channel),
        c4(nullptr, channel);
    channel->add_connection(&c1, 0);
    // Position -1 means the front. The list becomes c2, c1, then c3 is put at 2 and c4 goes last
    // at 3.
    channel->add_connection(&c2, -1);
    EXPECT_EQ(channel->find_connection_at(0), &c2);
    channel->add_connection(&c3, 2);
    EXPECT_EQ(channel->find_connection_at(2), &c3);
    channel->attach_connection(&c4, 99);  // beyond the list: last
    EXPECT_EQ(channel->find_index_of_connection(&c4), 3);
    EXPECT_EQ(channel->find_connection_at(4), nullptr);

    ::testing::internal::CaptureStderr();
    CNodeConnection stranger(nullptr, nullptr);
    EXPECT_FALSE(channel->remove_connection(&stranger));
    // The pattern has to cover the whole captured text, and a dot does not match a line break, so
    // exactly one error line is accepted.
    EXPECT_TRUE(std::regex_match(::testing::internal::GetCapturedStderr(),
                                 std::regex(".*, line [0-9]+: Program error\\.\n")));
    EXPECT_EQ(channel->inq_n_connections(), 4);
    // The connections are locals and die before the fixture's graph does, so they are taken out of
    // the channel's list first.
    for (CNodeConnection* c : {&c1, &c2, &c3, &c4}) {
        EXPECT_TRUE(channel->remove_connection(c));
    }
}

TEST_F(Nodes, ChannelSetsIndexesAndResizing) {
    TGraphNode* n = add_node(graph, Kind::Mixed, "n");
    CNodeChannelSet* inputs = n->inq_inputs();
    EXPECT_TRUE(inputs->inq_is_input_channel_set());
    EXPECT_FALSE(inputs->inq_is_output_channel_set());
    EXPECT_TRUE(n->inq_outputs()->inq_is_output_channel_set());
    // The node has inputs 0 and 1. An index past the end or below zero gives null.
    EXPECT_EQ(inputs->inq_channel(2), nullptr);
    EXPECT_EQ(inputs->inq_channel(-1), nullptr);
    EXPECT_EQ(inputs->find_channel_index(in(n, 1)), 1);
    EXPECT_EQ(in(n, 1)->find_channel_index(), 1);
    EXPECT_EQ(in(n, 0)->find_data_type(), 100);
    EXPECT_EQ(in(n, 1)->find_data_type(), 200);
    EXPECT_EQ(out(n)->find_data_type(), 100);
    EXPECT_TRUE(in(n, 0)->inq_can_order_data());
    EXPECT_FALSE(in(n, 1)->inq_can_order_data());
    CNodeChannel* kept = in(n, 0);
    // Growing adds channels at the end and keeps the existing objects. Connections refer to
    // channels by pointer, so a rebuilt channel 0 would leave them pointing at the old one.
    inputs->set_n_channels(3);
    EXPECT_EQ(inputs->inq_channel(0), kept);
    EXPECT_EQ(inputs->inq_channel(2)->inq_channel_set(), inputs);
    EXPECT_EQ(in(n, 2)->find_data_type(), 0);  // beyond the descriptor's channels
    // Shrinking drops channels from the end, so channel 0 is still the same object.
    inputs->set_n_channels(1);
    EXPECT_EQ(inputs->inq_n_channels(), 1);
    EXPECT_EQ(inputs->inq_channel(0), kept);
    // A channel outside any set has no node to ask, so it answers type 0 and a null node.
    CNodeChannel loose(nullptr);
    EXPECT_EQ(loose.find_data_type(), 0);
    EXPECT_EQ(loose.inq_node(), nullptr);
}

TEST(ChannelDataTypes, AllowableTypesAndAcceptance) {
    const int types[] = {100, 300};
    ChannelDataType single(100);
    ChannelDataType list(2, types);
    CNodeChannel channel(nullptr);
    ChannelDataType of_channel(&channel);
    EXPECT_EQ(single.inq_current_type(), 100);
    // There is no single current type while two are allowed, and -1 says so.
    EXPECT_EQ(list.inq_current_type(), -1);
    EXPECT_TRUE(list.inq_is_allowable_type(300));
    EXPECT_FALSE(list.inq_is_allowable_type(200));
    EXPECT_FALSE(of_channel.inq_is_allowable_type(100));
    // One shared type is enough, in either direction: {100, 300} and {100} meet at 100, while
    // {200} has nothing in common with the list.
    EXPECT_TRUE(list.inq_can_accept(&single));
    EXPECT_TRUE(single.inq_can_accept(&list));
    ChannelDataType other(200);
    EXPECT_FALSE(list.inq_can_accept(&other));
    ChannelDataType copy(list);
    EXPECT_TRUE(copy.inq_is_allowable_type(100));
}
