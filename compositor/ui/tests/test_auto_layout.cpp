// Automatic layout: rows below the sink, spans shared among inputs, the
// switch, undo, and a walk that stays linear on shared upstream nodes.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "compositor/affine/CNodeCamera.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"

namespace {

// The height a node counts for in its row: its own plus a margin of 8 above and 8 below.
double layout_height(const CNode* node) {
    return node->inq_height() + 2 * 8;
}

// The switch is static and would carry over into later tests, so the destructor turns it off.
struct Laid : ShownGraph {
    Laid() { AutoLayout::set_enabled(true); }
    ~Laid() { AutoLayout::set_enabled(false); }
};

}  // namespace

TEST(AutoLayout, SwitchedOffNothingMoves) {
    ShownGraph g;
    AutoLayout::set_enabled(false);
    g.image->set_position(Vector2(300, 300));
    EXPECT_TRUE(AutoLayout::layout_graph(g.graph, &g.canvas).is_empty());
    EXPECT_EQ(g.image->inq_position(), Vector2(300, 300));
    // An empty undo history shows that no change was recorded, beyond the node having stayed put.
    EXPECT_FALSE(g.mngr.can_undo(nullptr));
}

TEST(AutoLayout, AChainHangsInRowsSixteenApartAndUndoPutsItBack) {
    Laid g;
    g.transform->set_position(Vector2(140, -300));
    g.image->set_position(Vector2(-90, 40));
    const BoundingBox area = AutoLayout::layout_graph(g.graph, &g.canvas);
    EXPECT_FALSE(area.is_empty());
    EXPECT_EQ(g.output->inq_position(), Vector2(0, 0));
    // Rows are placed by their centres. With all heights at 20 a node counts for 36, so ty = -(16
    // + 18 + 18) = -52 and iy = -104.
    const double ty = -(16 + layout_height(g.output) / 2 + layout_height(g.transform) / 2);
    const double iy = ty - (16 + layout_height(g.transform) / 2 + layout_height(g.image) / 2);
    EXPECT_DOUBLE_EQ(g.transform->inq_position().y, ty);
    EXPECT_DOUBLE_EQ(g.image->inq_position().y, iy);
    EXPECT_DOUBLE_EQ(g.transform->inq_position().x, 0);
    EXPECT_DOUBLE_EQ(g.image->inq_position().x, 0);
    // Closes the recorded moves into one step, so the single undo below puts both nodes back.
    g.graph->end_change("Auto Layout");
    ASSERT_TRUE(g.mngr.undo());
    EXPECT_EQ(g.transform->inq_position(), Vector2(140, -300));
    EXPECT_EQ(g.image->inq_position(), Vector2(-90, 40));
    // Laid out already: a second run moves nothing and records nothing.
    ASSERT_TRUE(g.mngr.redo());
    AutoLayout::layout_graph(g.graph, &g.canvas);
    EXPECT_TRUE(AutoLayout::layout_graph(g.graph, &g.canvas).is_empty());
}

TEST(AutoLayout, TwoInputsSitSideBySideEachCentredInItsSpan) {
    // A node wider than its inputs' spans shares the rest among them.
    for (const double wide : {0.0, 600.0}) {
        Laid g;
        if (wide > 0) {
            g.output->reset_width(wide);
        }
        auto* second = make_node<CNodeScreen>(g.graph, Vector2(400, -500));
        g.graph->make_connection(output_of(second), input_of(g.output), true);
        // make_node adds to the graph only, so the display on the canvas is made by hand.
        auto* display = new DisplayCNode(second, g.context.get());
        g.canvas.add_graphic(display);
        display->set_bounds();
        AutoLayout::layout_graph(g.graph, &g.canvas);
        // Spans follow the order of the wires on the channel.
        CNode* left_node =
            input_of(g.output)->find_connection_at(0)->inq_output_channel()->inq_node();
        CNode* right_node = left_node == second ? static_cast<CNode*>(g.transform) : second;
        // The transform's span covers its whole subtree, so it takes the wider of transform and
        // image; the second card has just itself.
        auto span = [&](CNode* n) {
            return n == second ? second->inq_width() + 16
                               : std::max(g.transform->inq_width(), g.image->inq_width()) + 16;
        };
        const double wl = span(left_node);
        const double wr = span(right_node);
        const double own = g.output->inq_width() + 16;
        const double total = std::max(own, wl + wr);
        // What the node needs beyond its inputs is shared equally. With own = 616 and two spans of
        // 116, extra is (616 - 232) / 2 = 192, left is -308, and the inputs stand at -154 and 154;
        // with a narrow node extra is 0 and they stand at -58 and 58.
        const double extra = (total - wl - wr) / 2;
        const double left = -total / 2;
        EXPECT_DOUBLE_EQ(left_node->inq_position().x, left + (wl + extra) / 2);
        EXPECT_DOUBLE_EQ(right_node->inq_position().x, left + wl + extra + (wr + extra) / 2);
        EXPECT_DOUBLE_EQ(g.image->inq_position().x, g.transform->inq_position().x);
        // A source sits in the sources' row, under the longest chain.
        EXPECT_DOUBLE_EQ(second->inq_position().y, g.image->inq_position().y);
        // Makes sure the wide case really had room to share, so the formulas above were tried with
        // an extra other than 0.
        if (wide > 0) {
            EXPECT_GT(extra, 0);
        }
    }
}

// layout_subtree ignores the switch but needs the canvas: the null call leaves the image alone,
// and the second one moves it under the transform, which stays put as the subtree's root.
TEST(AutoLayout, ASubtreeIsLaidOutWhateverTheSwitchAndWithoutACanvasNothingMoves) {
    ShownGraph g;
    AutoLayout::set_enabled(false);
    g.image->set_position(Vector2(200, -400));
    AutoLayout::layout_subtree(g.transform, nullptr);
    EXPECT_EQ(g.image->inq_position(), Vector2(200, -400));
    AutoLayout::layout_subtree(g.transform, &g.canvas);
    EXPECT_DOUBLE_EQ(g.image->inq_position().x, g.transform->inq_position().x);
    EXPECT_EQ(g.transform->inq_position(), Vector2(0, -60));
}

namespace {

// levels rows of two cameras, each fed by both cameras of the row below,
// over two cards, under one top camera: 2^levels paths from the top.
std::vector<std::vector<CNode*>> diamond_lattice(ShownGraph& g, int levels) {
    g.graph->set_type_checker_disabled();
    std::vector<std::vector<CNode*>> rows;
    for (int r = 0; r <= levels; ++r) {
        std::vector<CNode*> row;
        const int n = r == levels ? 1 : 2;
        for (int i = 0; i < n; ++i) {
            // The row of cards lies lowest: with 30 levels, r = 0 gives y = -3100 and the top
            // camera, r = 30, gives y = -100.
            const Vector2 at(300 + 100 * i, -100.0 * (levels - r + 1));
            row.push_back(r == 0 ? static_cast<CNode*>(make_node<CNodeScreen>(g.graph, at))
                                 : static_cast<CNode*>(make_node<CNodeCamera>(g.graph, at)));
            if (r > 0) {
                // rows.back() is still the row below, because the current row is pushed after its
                // nodes are wired; the r > 0 test keeps it from being read while rows is empty.
                for (CNode* below : rows.back()) {
                    g.graph->make_connection(output_of(below), input_of(row.back()), false);
                }
            }
            auto* display = new DisplayCNode(row.back(), g.context.get());
            g.canvas.add_graphic(display);
            display->set_bounds();
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(AutoLayout, SharedUpstreamNodesAreWalkedABoundedNumberOfTimes) {
    Laid g;
    const int levels = 30;
    const auto rows = diamond_lattice(g, levels);
    // If the inputs held a single wire the lattice would have no shared paths, and the visit limit
    // would prove nothing.
    ASSERT_EQ(input_of(rows[1][0])->inq_n_connections(), 2);
    ASSERT_EQ(input_of(rows.back().front())->inq_n_connections(), 2);
    AutoLayout::layout_subtree(rows.back().front(), &g.canvas);
    // 30 rows of two and the top camera make 61 nodes, so up to 488 visits pass, while following
    // each of the 2^30 paths would take over a billion.
    const long nodes = 2 * levels + 1;
    EXPECT_LE(AutoLayout::inq_last_visits(), 8 * nodes);
    // Each lattice row shares one y, and the rows stack downward.
    for (int r = 0; r < levels; ++r) {
        EXPECT_DOUBLE_EQ(rows[r][0]->inq_position().y, rows[r].back()->inq_position().y) << r;
        EXPECT_LT(rows[r][0]->inq_position().y, rows[r + 1][0]->inq_position().y) << r;
    }
}

TEST(AutoLayout, ATransmitterFeedingNothingIsATreeOfItsOwn) {
    Laid g;
    auto* transmit = make_node<CNodeUniversalTransmitter>(g.graph, Vector2(500, -40));
    auto* card = make_node<CNodeScreen>(g.graph, Vector2(-700, 300));
    ASSERT_NE(g.graph->make_connection(output_of(card), input_of(transmit), true), nullptr);
    for (CNode* node : {static_cast<CNode*>(transmit), static_cast<CNode*>(card)}) {
        auto* display = new DisplayCNode(node, g.context.get());
        g.canvas.add_graphic(display);
        display->set_bounds();
    }
    AutoLayout::layout_graph(g.graph, &g.canvas);
    // The transmitter is the root of its own tree, so it keeps its place, and the card is laid out
    // from it, not from the output.
    EXPECT_EQ(transmit->inq_position(), Vector2(500, -40));
    EXPECT_DOUBLE_EQ(card->inq_position().x, 500);
    EXPECT_DOUBLE_EQ(card->inq_position().y,
                     -40 - (16 + layout_height(transmit) / 2 + layout_height(card) / 2));
    EXPECT_EQ(g.output->inq_position(), Vector2(0, 0));
}
