// Placeholder nodes of the node panel and node instances (paths from the
// root to one occurrence of a node).

#include <gtest/gtest.h>

#include <new>

#include <regex>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeInstance.h"
#include "compositor/core/CNodeInstanceEntry.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/core/tests/GraphFixtures.h"

// The first tests build placeholder nodes outside any graph, compare what they report with their
// descriptor, and copy them. The Instances tests use a small graph in which one image feeds both
// inputs of a second node, and build paths from the root down to it. A path has to begin with
// push_root_node; each push_node then adds a node and the input it was reached through. That
// number is what separates two occurrences of the same node, and the label kept in each step is
// what separates a node from a later one at the same address.
TEST(Placeholders, StandInMeasuresLikeItsType) {
    register_test_types();
    StandInCNode node(test_desc(Kind::Over));
    node.init();
    EXPECT_EQ(node.inq_n_input_channels(), 1);
    EXPECT_EQ(node.inq_n_output_channels(), 1);
    EXPECT_EQ(node.inq_type(), -1);
    EXPECT_TRUE(node.inq_name().is_null());
    // A real Over with the same open input answers false. A placeholder counts as fully connected
    // although nothing is attached to it.
    EXPECT_TRUE(node.inq_is_fully_connected());
    EXPECT_EQ(node.inq_desc(), test_desc(Kind::Over));
    EXPECT_EQ(node.inq_displayed_type_name(), "Over");
    EXPECT_STREQ(node.class_name(), "CNode");
    EXPECT_EQ(in(&node)->find_data_type(), 100);
    node.set_tab(3);
    // The copy has its input and output settings from the original, without an init() call of its
    // own.
    StandInCNode copy(node);
    EXPECT_EQ(copy.inq_tab(), 3);
    EXPECT_EQ(copy.inq_desc(), test_desc(Kind::Over));
    EXPECT_EQ(copy.inq_n_input_channels(), 1);

    ::testing::internal::CaptureStderr();
    // A placeholder cannot make an operation: it returns null and writes one error line.
    EXPECT_EQ(node.new_nodeop(100), nullptr);
    EXPECT_TRUE(std::regex_match(::testing::internal::GetCapturedStderr(),
                                 std::regex(".*, line [0-9]+: Program error\\.\n")));
}

TEST(Placeholders, MacroStandInIsNamedAfterItsFile) {
    register_test_types();
    // The name is the last part of the path without its ending, so "/studio/macros/Glow.mac" gives
    // "Glow". The full path is still kept as the filename.
    MacroStandInCNode node(test_desc(Kind::Macro), "/studio/macros/Glow.mac");
    EXPECT_EQ(node.inq_name(), "Glow");
    EXPECT_EQ(node.inq_displayed_name(), "Glow");
    EXPECT_EQ(node.inq_displayed_type_name(), "Macro");
    EXPECT_EQ(node.inq_filename(), "/studio/macros/Glow.mac");
    EXPECT_EQ(node.inq_type(), -1);
    MacroStandInCNode copy(node);
    EXPECT_EQ(copy.inq_filename(), "/studio/macros/Glow.mac");
}

namespace {

class Instances : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        image = add_node(graph, Kind::Image, "image");
        two = add_node(graph, Kind::TwoIn, "two");
        root = add_node(graph, Kind::Output, "root");
        // The image is connected to both inputs on purpose: it is one node with two occurrences
        // below the root.
        graph.make_connection(out(image), in(two, 0), false);
        graph.make_connection(out(image), in(two, 1), false);
        graph.make_connection(out(two), in(root), false);
        graph.set_root_node(root);
    }
    CNodeGraph graph{nullptr};
    TGraphNode *image = nullptr, *two = nullptr, *root = nullptr;
};

}  // namespace

TEST_F(Instances, PathsFromTheRootTellOccurrencesApart) {
    CNodeInstance empty;
    EXPECT_FALSE(empty.inq_is_valid());
    EXPECT_EQ(empty.inq_instance_list(), nullptr);
    empty.push_node(image, 0);  // ignored without a root
    EXPECT_EQ(empty.inq_instance_list(), nullptr);

    CNodeInstance left, right, left_again, shorter;
    // All four paths share root and then two by input 0. Only the last step differs: input 0,
    // input 1, input 0 again, or no step at all.
    for (CNodeInstance* path : {&left, &right, &left_again, &shorter}) {
        path->push_root_node(root);
        path->push_node(two, 0);
    }
    left.push_node(image, 0);
    right.push_node(image, 1);
    left_again.push_node(image, 0);
    EXPECT_TRUE(left.is_same_as(&left_again));
    EXPECT_FALSE(left.is_same_as(&right));
    // Checked both ways round, because a comparison that stops at the end of its own list would
    // take the shorter path for equal.
    EXPECT_FALSE(left.is_same_as(&shorter));
    EXPECT_FALSE(shorter.is_same_as(&left));
    EXPECT_FALSE(left.is_same_as(nullptr));
    EXPECT_TRUE(left.inq_is_valid());

    auto* first = static_cast<CNodeInstanceEntry*>(left.inq_instance_list()->inq_first());
    EXPECT_EQ(first->inq_node(), root);
    // The root was not reached through any input, so its step holds -1.
    EXPECT_EQ(first->inq_channel_to_parent(), -1);
    EXPECT_EQ(first->inq_label(), root->inq_label());

    // Pushing a root discards the steps already there: the three entries become one.
    left.push_root_node(two);  // starts again
    EXPECT_EQ(left.inq_instance_list()->count(), 1);
}

TEST_F(Instances, ANodeMadeAtADeletedNodesAddressIsNotTheSameStep) {
    // The allocator is free to hand a deleted node's memory to the next node;
    // here that is forced, so the paths differ only in who lives there.
    alignas(TGraphNode) unsigned char storage[sizeof(TGraphNode)];
    auto* first = new (storage) TGraphNode(Kind::Over, "first");
    CNodeInstance before;
    before.push_root_node(root);
    before.push_node(first, 0);
    // The first path keeps its step for this node after the node is gone, so comparing paths may
    // not rely on the node's address.
    first->~TGraphNode();
    auto* second = new (storage) TGraphNode(Kind::Over, "second");
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    CNodeInstance after;
    after.push_root_node(root);
    after.push_node(second, 0);
    // Both steps hold the same address and the same input. Only the label differs, since the
    // second node was made later.
    EXPECT_FALSE(before.is_same_as(&after));
    EXPECT_FALSE(after.is_same_as(&before));
    CNodeInstance after_again;
    after_again.push_root_node(root);
    after_again.push_node(second, 0);
    EXPECT_TRUE(after.is_same_as(&after_again));
    // Placement new leaves the destructor call to the test; the storage itself is a local array.
    second->~TGraphNode();
}

TEST_F(Instances, PathThroughADeletedNodeStaysInvalid) {
    CNodeInstance path;
    path.push_root_node(root);
    path.push_node(two, 0);
    path.push_node(image, 0);
    ASSERT_TRUE(path.inq_is_valid());
    // remove_node hands the node back to the caller, who then deletes it.
    delete graph.remove_node(two);
    EXPECT_FALSE(path.inq_is_valid());
    // A new node in its place has a new label.
    TGraphNode* replacement = add_node(graph, Kind::TwoIn, "two");
    graph.make_connection(out(image), in(replacement), false);
    graph.make_connection(out(replacement), in(root), false);
    // The replacement has the same kind, name and place between image and root. The path stays
    // invalid because it looks for the old label.
    EXPECT_FALSE(path.inq_is_valid());
}
