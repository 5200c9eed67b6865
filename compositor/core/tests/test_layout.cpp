// Node boxes, channel strips, where connections meet channels, where a
// dropped connection goes, and the graph's hit tests.

#include <gtest/gtest.h>

#include <string>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

class Layout : public ::testing::Test {
  protected:
    void SetUp() override { register_test_types(); }

    // Edges are given as left, bottom, right, top, with y growing upwards. Input strips therefore
    // lie below the node's box and output strips above it.
    static void expect_rect(const KRVRectangle& r, double left, double bottom, double right,
                            double top) {
        EXPECT_DOUBLE_EQ(r.inq_left(), left);
        EXPECT_DOUBLE_EQ(r.inq_bottom(), bottom);
        EXPECT_DOUBLE_EQ(r.inq_right(), right);
        EXPECT_DOUBLE_EQ(r.inq_top(), top);
    }

    // An input channel x -30 .. 30 of an ordered type with n connections
    // from an image source.
    CNodeChannel* wide_channel(int n) {
        TGraphNode* node = add_node(graph, Kind::Over, "wide");
        // The corners are given as top left and bottom right. The strip is 60 wide instead of the
        // usual 50, which gives round numbers for the connection places.
        in(node)->set_border_rect(KRVRectangle(Vector2(-30, -12), Vector2(30, -20)));
        TGraphNode* source = add_node(graph, Kind::Image, "source");
        for (int i = 0; i < n; ++i) {
            // The same output is connected n times on purpose; repeated connections between two
            // channels each take a place of their own.
            graph.make_connection(out(source), in(node), false);
        }
        return in(node);
    }

    CNodeGraph graph{nullptr};
};

}  // namespace

TEST_F(Layout, ThreeInputStripsShareTheWidth) {
    TGraphNode* node = add_node(graph, Kind::ThreeIn, "n");
    const double third = 50.0 / 3;
    expect_rect(in(node, 0)->inq_border_rect(), -25, -20, -25 + third, -12);
    expect_rect(in(node, 1)->inq_border_rect(), -25 + third, -20, -25 + 2 * third, -12);
    expect_rect(in(node, 2)->inq_border_rect(), -25 + 2 * third, -20, 25, -12);
    // The shared edges are also checked against written-out numbers, so a mistake in the formula
    // above can not hide: -25 plus 16.67 is -8.33, and another 16.67 gives 8.33.
    EXPECT_DOUBLE_EQ(in(node, 0)->inq_border_rect().inq_right(), -8.333333333333334);
    EXPECT_DOUBLE_EQ(in(node, 1)->inq_border_rect().inq_right(), 8.333333333333332);
    expect_rect(out(node)->inq_border_rect(), -25, 12, 25, 20);
    EXPECT_DOUBLE_EQ(node->inq_inputs()->inq_width(), 50.0);
    // The minimum for three inputs is 150 while the set is only 50 wide, so a new node's width is
    // not raised to that minimum.
    EXPECT_DOUBLE_EQ(node->inq_inputs()->inq_min_width(), 150.0);
}

TEST_F(Layout, BoundsFollowVisibleChannels) {
    TGraphNode* node = add_node(graph, Kind::Over, "n");
    expect_rect(node->inq_border_rect(), -25, -12, 25, 12);
    // The box reaches 12 up and down from the centre, and each visible strip adds 8 outside it.
    expect_rect(node->inq_bounds(), -25, -20, 25, 20);
    node->toggle_collapse_state();
    // Collapsing takes away the input strip only: the bottom rises from -20 to -12 and the top
    // stays at 20.
    expect_rect(node->inq_bounds(), -25, -12, 25, 20);
    node->toggle_collapse_state();
    // The node is opened again first, so that the hidden output alone accounts for the top coming
    // down to 12.
    node->show_output_channel(false);
    EXPECT_EQ(node->inq_n_vis_output_channels(), 0);
    expect_rect(node->inq_bounds(), -25, -20, 25, 12);
}

TEST_F(Layout, ResetHeightMovesStripsToTheNewEdges) {
    TGraphNode* node = add_node(graph, Kind::Over, "n");
    // The stored height is 2 more than asked for, but the strips are placed from the value passed
    // in. Half of 22 puts them at 11 and -11, not at half of the stored 24.
    node->reset_height(22);
    EXPECT_DOUBLE_EQ(node->inq_height(), 24.0);
    expect_rect(out(node)->inq_border_rect(), -25, 11, 25, 19);
    expect_rect(in(node)->inq_border_rect(), -25, -19, 25, -11);
}

TEST_F(Layout, ResetWidthTakesVisibleStripsOrTheMinimum) {
    TGraphNode* node = add_node(graph, Kind::TwoIn, "n");
    // Together the two strips run from -30 to 30. The node takes the larger of their 60 and the
    // width asked for, then adds 2: asking for 40 gives 62, asking for 70 gives 72.
    in(node, 0)->set_border_rect(KRVRectangle(Vector2(-30, -12), Vector2(0, -20)));
    in(node, 1)->set_border_rect(KRVRectangle(Vector2(0, -12), Vector2(30, -20)));
    node->reset_width(40);
    EXPECT_DOUBLE_EQ(node->inq_width(), 62.0);
    node->reset_width(70);
    EXPECT_DOUBLE_EQ(node->inq_width(), 72.0);
    // This node has no visible strip to widen it, so 40 becomes 42. A strip of the usual 50 would
    // have made it 52.
    TGraphNode* bare = add_node(graph, Kind::Macro, "bare");
    bare->reset_width(40);
    EXPECT_DOUBLE_EQ(bare->inq_width(), 42.0);
}

TEST_F(Layout, ConnectionLocationsOnAnOrderedInput) {
    CNodeChannel* channel = wide_channel(3);
    // Three connections share the 60 units of the strip, 20 each, and meet it in the middle of
    // their parts.
    const double expected[] = {-20, 0, 20};
    for (int i = 0; i < 3; ++i) {
        Vector2 p = channel->inq_connection_location(i, false);
        EXPECT_DOUBLE_EQ(p.x, expected[i]);
        EXPECT_DOUBLE_EQ(p.y, -20);  // the outer edge
        EXPECT_EQ(channel->inq_connection_location(channel->find_connection_at(i)), p);
    }
    // Places for inserting lie between the existing ones: -10 and 10 are halfway between
    // neighbours, and -25 and 25 halfway between an outer connection and the strip's end. Three
    // connections give four such places, so the index may equal the count.
    const double inserts[] = {-25, -10, 10, 25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(channel->inq_connection_location(i, true).x, inserts[i]) << i;
    }
    // A connection that is not on the channel gives the point 0, 0. That is an ordinary
    // coordinate, so a caller can not take it as a sure sign of failure.
    CNodeConnection stranger(nullptr, nullptr);
    EXPECT_EQ(channel->inq_connection_location(&stranger), Vector2(0, 0));
}

TEST_F(Layout, EmptyOrderedInputInsertsInTheMiddle) {
    CNodeChannel* channel = wide_channel(0);
    EXPECT_DOUBLE_EQ(channel->inq_connection_location(0, true).x, 0.0);
}

TEST_F(Layout, OutputsAndUnorderedInputsMeetInTheMiddle) {
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* use = add_node(graph, Kind::MatteUse, "use");
    graph.make_connection(out(matte), in(use), false);
    // An output meets its connections on its top edge, which is the outer one for a strip above
    // the box.
    Vector2 at_output = out(matte)->inq_connection_location(0, false);
    EXPECT_DOUBLE_EQ(at_output.x, 0.0);
    EXPECT_DOUBLE_EQ(at_output.y, 20.0);
    // Index 0 does not move the place to the left here, unlike on the ordered input above, where
    // inserting at 0 falls at -25.
    EXPECT_DOUBLE_EQ(in(use)->inq_connection_location(0, true).x, 0.0);
}

TEST_F(Layout, DroppedConnectionIndexes) {
    CNodeChannel* channel = wide_channel(3);
    // The existing connections meet the strip at -20, 0 and 20. An x of -5 lies between the first
    // two and gives 1. Points beyond the strip give the first or last index, so 40 gives 3 and -99
    // gives 0.
    EXPECT_EQ(channel->find_new_con_index(Vector2(-30, 0)), 0);
    EXPECT_EQ(channel->find_new_con_index(Vector2(-5, 0)), 1);
    EXPECT_EQ(channel->find_new_con_index(Vector2(40, 0)), 3);
    EXPECT_EQ(channel->find_new_con_index(Vector2(-99, 0)), 0);
    TGraphNode* source = add_node(graph, Kind::Image, "s");
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    graph.make_connection(out(source), in(a), false);
    graph.make_connection(out(source), in(b), false);
    // On an output the point does not matter: a new connection goes to the end, here after the two
    // that exist, even for a point far to the left.
    EXPECT_EQ(out(source)->find_new_con_index(Vector2(-100, 3)), 2);
    EXPECT_EQ(wide_channel(0)->find_new_con_index(Vector2(10, 0)), 0);
}

TEST_F(Layout, NearestInputChannel) {
    TGraphNode* node = add_node(graph, Kind::ThreeIn, "n");
    // Points are in graph coordinates, so the node's position counts. The strips now run from 75
    // to 125, with borders near 91.7 and 108.3, and 60 lies left of all of them but still gives
    // the first.
    node->set_position(Vector2(100, 0));
    EXPECT_EQ(node->inq_nearest_input_channel(Vector2(60, 0)), 0);
    EXPECT_EQ(node->inq_nearest_input_channel(Vector2(100, 0)), 1);
    EXPECT_EQ(node->inq_nearest_input_channel(Vector2(120, 0)), 2);
    TGraphNode* none = add_node(graph, Kind::Image, "none");
    // A node without inputs gives -1, which callers must check before using the result as an
    // index.
    EXPECT_EQ(none->inq_nearest_input_channel(Vector2(0, 0)), -1);
}

TEST_F(Layout, NearestInputChannelIsAChannelOfTheNodeEvenBetweenStrips) {
    // Strips set apart, with gaps: two inputs at -30 .. -10 and 10 .. 30;
    // three at -30 .. -20, -5 .. 5 and 20 .. 30.
    TGraphNode* two = add_node(graph, Kind::TwoIn, "two");
    in(two, 0)->set_border_rect(KRVRectangle(Vector2(-30, -12), Vector2(-10, -20)));
    in(two, 1)->set_border_rect(KRVRectangle(Vector2(10, -12), Vector2(30, -20)));
    TGraphNode* three = add_node(graph, Kind::ThreeIn, "three");
    in(three, 0)->set_border_rect(KRVRectangle(Vector2(-30, -12), Vector2(-20, -20)));
    in(three, 1)->set_border_rect(KRVRectangle(Vector2(-5, -12), Vector2(5, -20)));
    in(three, 2)->set_border_rect(KRVRectangle(Vector2(20, -12), Vector2(30, -20)));
    struct Case {
        TGraphNode* node;
        double x;
        int channel;
    };
    // In a gap the nearer strip wins, and a tie goes to the left one. For two strips the gap's
    // middle is 0, so 0 gives channel 0 and 1 gives channel 1. For three strips the middles are
    // -12.5 and 12.5, so -13 gives 0, -12 and 12 give 1, and 13 gives 2.
    const Case cases[] = {
        {two, -50, 0},   {two, -10, 0},   {two, -9, 0},   {two, 0, 0},     {two, 1, 1},
        {two, 9, 1},     {two, 10, 1},    {two, 50, 1},   {three, -40, 0}, {three, -20, 0},
        {three, -13, 0}, {three, -12, 1}, {three, -5, 1}, {three, 0, 1},   {three, 5, 1},
        {three, 12, 1},  {three, 13, 2},  {three, 20, 2}, {three, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node->inq_name().c_str()) + " at " + std::to_string(c.x));
        EXPECT_EQ(c.node->inq_nearest_input_channel(Vector2(c.x, -16)), c.channel);
    }
}

TEST_F(Layout, HitTestsFindChannelsOfVisibleNodes) {
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    // At this position the input strip covers y 80 to 88 and the output strip 112 to 120, so 84
    // and 116 hit their middles.
    a->set_position(Vector2(200, 100));
    EXPECT_EQ(graph.find_channel_at(Vector2(200, 84)), in(a));
    EXPECT_EQ(graph.find_channel_at(Vector2(210, 116)), out(a));
    EXPECT_EQ(graph.find_channel_at(Vector2(200, 100)), nullptr);  // the box itself
    // The point is 5 below the input strip's edge at 80: a reach of 2 falls short and a reach of 6
    // finds the channel.
    EXPECT_EQ(graph.find_channel_near(Vector2(200, 75), 2), nullptr);
    EXPECT_EQ(graph.find_channel_near(Vector2(200, 75), 6), in(a));
    // Hiding a node affects only the search with a reach. find_channel_at still returns the
    // channel of a hidden node, so its callers must look at the flag themselves if it matters to
    // them.
    a->set_is_hidden(true);
    EXPECT_EQ(graph.find_channel_near(Vector2(200, 75), 6), nullptr);
    EXPECT_EQ(graph.find_channel_at(Vector2(200, 84)), in(a));
}

TEST_F(Layout, ReadNodeHasNoStripsUntilLaidOut) {
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    a->set_position(Vector2(200, 100));
    BinOStream os;
    os.insert_with_class_hdr(&graph);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CNodeGraph> read(CNodeGraph::read_owned_from(is));
    ASSERT_NE(read, nullptr);
    CNode* copy = static_cast<CNode*>(read->inq_nodes_list()->inq_first());
    // Strip rectangles are not in the stream. A read channel has width 0 and can not be hit until
    // its set is given a width.
    EXPECT_EQ(in(copy)->inq_width(), 0.0);
    EXPECT_EQ(read->find_channel_at(Vector2(200, 84)), nullptr);
    // The node's own width was read, and passing it to the set puts the input strip back at y 80
    // to 88.
    copy->inq_inputs()->set_width(copy->inq_width());
    EXPECT_EQ(read->find_channel_at(Vector2(200, 84)), in(copy));
}
