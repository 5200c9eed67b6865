// Stream forms of the graph, its nodes, channel sets, channels and
// connections: round trips, the older layouts, and damaged streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/ChannelDataType.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

// A node and connection layout that can be compared between graphs:
// nodes by list position.
std::string describe(const CNodeGraph& graph) {
    // Positions stand in for pointers, since a read graph has other node addresses. The size is
    // taken before the insertion, so the first node gets 0, the second 1. A repeated node keeps
    // its first position, because emplace leaves an existing entry alone.
    std::map<const CNode*, int> index;
    for (KRVObject* obj : *graph.inq_nodes_list()) {
        index.emplace(static_cast<CNode*>(obj), static_cast<int>(index.size()));
    }
    // A null link prints as "-". A link to a node outside the graph's list makes at() throw, so a
    // stray pointer fails the test instead of being compared.
    auto pos = [&index](const CNode* n) {
        return n == nullptr ? std::string("-") : std::to_string(index.at(n));
    };
    std::string text = "root " + pos(graph.inq_root_node()) + "\n";
    for (KRVObject* obj : *graph.inq_nodes_list()) {
        auto* n = static_cast<TGraphNode*>(obj);
        // The text covers what should survive a stream. Height, label, type sets and selection are
        // not in it, so tests that care about those check them separately.
        text += n->class_name() + std::string(" ") + n->m_name.str() +
                " w=" + std::to_string(n->inq_width()) +
                " dis=" + std::to_string(n->inq_is_disabled()) +
                " col=" + std::to_string(n->inq_is_collapsed()) +
                " hid=" + std::to_string(n->inq_hidden()) +
                " at=" + std::to_string(n->inq_position().x) + "," +
                std::to_string(n->inq_position().y) +
                " tag=" + std::to_string(n->inq_dw_tag_pos()) + " group=" + pos(n->inq_group()) +
                " macro=" + pos(n->inq_macro()) +
                " graph=" + (n->inq_graph() == &graph ? "yes" : "no");
        for (int i = 0; i < n->inq_n_input_channels(); ++i) {
            CNodeChannel* ch = in(n, i);
            // An "m" after the input number marks a channel inside a macro. Each connection is
            // given as source node position, dot, output channel index, in list order. An input
            // fed by the first outputs of nodes 0 and 1 reads "in0[0.0 1.0 ]", so swapped
            // connections show up as a difference.
            text += " in" + std::to_string(i) + (ch->inq_is_in_macro() ? "m" : "") + "[";
            for (KRVObject* c : *ch->inq_connections_list()) {
                CNodeChannel* src = static_cast<CNodeConnection*>(c)->inq_output_channel();
                text +=
                    pos(src->inq_node()) + "." + std::to_string(src->find_channel_index()) + " ";
            }
            text += "]";
        }
        for (int i = 0; i < n->inq_n_output_channels(); ++i) {
            // A count is enough on the output side, because the input side already names both ends
            // of each connection.
            text += " out" + std::to_string(i) + "[" +
                    std::to_string(out(n, i)->inq_n_connections()) + "]";
        }
        text += "\n";
    }
    return text;
}

// Without an error pointer the read must end in error state 0. With one, the caller gets the state
// and judges it, which the truncation test needs. The graph may be null either way, so callers
// check before using it.
std::unique_ptr<CNodeGraph> read_graph(const std::vector<std::uint8_t>& bytes,
                                       int* error = nullptr) {
    KRVIStream is(bytes);
    std::unique_ptr<CNodeGraph> graph(CNodeGraph::read_owned_from(is));
    if (error != nullptr) {
        *error = is.inq_error_state();
    } else {
        EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    }
    return graph;
}

std::vector<std::uint8_t> write(KRVObject* obj) {
    BinOStream os;
    // The class header goes out in front of the object, which is what the read_owned_from calls in
    // these tests expect to find first.
    os.insert_with_class_hdr(obj);
    return os.inq_bytes();
}

class GraphStream : public ::testing::Test {
  protected:
    // The test types have to be registered before anything is built or read. The tag flag is a
    // static member shared by all tests in the process, so it is set here and again in TearDown,
    // and a test that clears it can not affect the next one.
    void SetUp() override {
        register_test_types();
        CNode::read_tags_pos_info = true;
    }
    void TearDown() override { CNode::read_tags_pos_info = true; }

    // Fills the fixture's graph with six nodes. The tests rely on their list order, since nodes of
    // a read graph are found by position: a is 0, b 1, over 2, group 3, macro 4 and root 5.
    void build_scene() {
        TestScene scene = build_test_scene(graph);
        a = scene.a;
        b = scene.b;
        over = scene.over;
        group = scene.group;
        macro = scene.macro;
        root = scene.root;
    }

    CNodeGraph graph{nullptr};
    TGraphNode *a = nullptr, *b = nullptr, *over = nullptr, *group = nullptr, *macro = nullptr,
               *root = nullptr;
};

}  // namespace

TEST_F(GraphStream, GraphWithGroupsAndMacrosRoundTrips) {
    build_scene();
    std::vector<std::uint8_t> bytes = write(&graph);
    std::unique_ptr<CNodeGraph> read = read_graph(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(describe(*read), describe(graph));
    EXPECT_TRUE(read->inq_type_checker_enabled());
    // The sheet is not part of the stream. It stays null until load_finished_with_abort hands one
    // over, as the next test does.
    EXPECT_EQ(read->inq_xsheet(), nullptr);
    // Written again, the read graph gives the same bytes.
    EXPECT_EQ(write(read.get()), bytes);
    // Read nodes have new labels, no type sets and clear flags.
    auto* first = static_cast<CNode*>(read->inq_nodes_list()->inq_first());
    // The first read node corresponds to a, which is at position 0 in both lists.
    EXPECT_NE(first->inq_label(), a->inq_label());
    EXPECT_EQ(first->inq_types(), nullptr);
    EXPECT_FALSE(first->inq_is_selected());
    EXPECT_EQ(first->inq_height(), 24.0);
}

TEST_F(GraphStream, ReadGraphCompletesItsLoading) {
    build_scene();
    std::unique_ptr<CNodeGraph> read = read_graph(write(&graph));
    int sheet_stand_in = 0;
    // The address of an int poses as a sheet. It serves only for comparing pointers, as the memory
    // behind it is no XSheet and must not be used as one.
    auto* sheet = reinterpret_cast<XSheet*>(&sheet_stand_in);
    // Building the scene and reading it back come before this point, so the log is emptied to
    // count only the calls made while loading finishes.
    node_log().clear();
    EXPECT_FALSE(read->load_finished_with_abort(sheet));
    EXPECT_EQ(read->inq_xsheet(), sheet);
    EXPECT_EQ(node_log().size(), 18u);  // six nodes, three calls each
    // Position 3 is the group. Type sets are null straight after reading, so a set here can only
    // come from the load that has just finished.
    auto* read_group = static_cast<CNode*>(read->inq_nodes_list()->inq_at(3));
    ASSERT_NE(read_group->inq_types(), nullptr);  // the full check ran
}

TEST_F(GraphStream, NodeWidthAndDisabledFollowTheStreamVersion) {
    build_scene();
    struct Case {
        int version;
        double width;
        bool disabled;
    };
    // The versions come in pairs on either side of a change. The disabled flag is read from 136 on
    // and the width from 146 on; before that the node keeps a width of -1 and counts as enabled.
    for (const Case& t : {Case{135, -1.0, false}, Case{136, -1.0, true}, Case{145, -1.0, true},
                          Case{146, 50.0, true}}) {
        // The writer puts the same scene into the layout of the given version. Its second argument
        // says whether tag positions are written, and has to agree with read_tags_pos_info on the
        // reading side.
        std::unique_ptr<CNodeGraph> read =
            read_graph(LegacyGraphWriter(t.version, true).write(&graph));
        ASSERT_NE(read, nullptr) << t.version;
        auto* read_a = static_cast<TGraphNode*>(read->inq_nodes_list()->inq_first());
        EXPECT_EQ(read_a->m_name, "a") << t.version;
        EXPECT_EQ(read_a->inq_width(), t.width) << t.version;
        EXPECT_EQ(read_a->inq_is_disabled(), t.disabled) << t.version;
        EXPECT_EQ(read_a->inq_group(), read->inq_nodes_list()->inq_at(3)) << t.version;
        // The macro link starts at 144, so of these four versions 145 and 146 have it and 135 and
        // 136 do not.
        EXPECT_EQ(read_a->inq_macro() != nullptr, t.version >= 144) << t.version;
    }
}

TEST_F(GraphStream, OlderNodesLackGroupsAndMacros) {
    build_scene();
    struct Case {
        int version;
        bool group;
        bool macro;
    };
    // Group links start at 102 and macro links at 144, so each limit is tested with the last
    // version without the link and the first one with it.
    for (const Case& t : {Case{101, false, false}, Case{102, true, false}, Case{143, true, false},
                          Case{144, true, true}}) {
        std::unique_ptr<CNodeGraph> read =
            read_graph(LegacyGraphWriter(t.version, true).write(&graph));
        ASSERT_NE(read, nullptr);
        auto* read_a = static_cast<TGraphNode*>(read->inq_nodes_list()->inq_first());
        EXPECT_EQ(read_a->inq_group() != nullptr, t.group) << t.version;
        // Node a is hidden in the scene and belongs to the group. Its hidden flag appears in the
        // same version as the group link, so a stream of 101 gives a visible node without a group.
        EXPECT_EQ(read_a->inq_hidden(), t.group) << t.version;
        EXPECT_EQ(read_a->inq_macro() != nullptr, t.macro) << t.version;
        EXPECT_EQ(out(read_a)->inq_is_in_macro(), t.macro) << t.version;
        EXPECT_EQ(read_a->m_name, "a");
        // The two connections into over, from a and b, must survive in each layout, whatever the
        // nodes themselves lack.
        EXPECT_EQ(
            in(static_cast<CNode*>(read->inq_nodes_list()->inq_at(2)), 0)->inq_n_connections(), 2);
    }
}

TEST_F(GraphStream, TagPositionOfOldStreamsOnlyWhenTheFolderHasTags) {
    build_scene();
    // Version 138 streams hold a tag position only when the scene folder had
    // the tags file; the reader is told so through read_tags_pos_info.
    CNode::read_tags_pos_info = false;
    // Writer and reader both leave the tag position out here. If only one of them did, the reader
    // would be off by the size of that field for everything behind it.
    std::unique_ptr<CNodeGraph> without = read_graph(LegacyGraphWriter(138, false).write(&graph));
    auto* read_root = static_cast<TGraphNode*>(without->inq_nodes_list()->inq_last());
    EXPECT_EQ(read_root->inq_dw_tag_pos(), 0.0);
    // The name is checked together with the tag position to show that the rest of the node was
    // still read from the right place.
    EXPECT_EQ(read_root->m_name, "root");

    CNode::read_tags_pos_info = true;
    std::unique_ptr<CNodeGraph> with = read_graph(LegacyGraphWriter(138, true).write(&graph));
    read_root = static_cast<TGraphNode*>(with->inq_nodes_list()->inq_last());
    EXPECT_EQ(read_root->inq_dw_tag_pos(), 2.5);
    EXPECT_EQ(read_root->m_name, "root");

    // From 139 on the tag position is always there.
    CNode::read_tags_pos_info = false;
    // The flag is off while the stream does hold a tag position, so getting 2.5 back shows that
    // the reader ignores the flag for current streams.
    std::unique_ptr<CNodeGraph> current = read_graph(write(&graph));
    EXPECT_EQ(static_cast<CNode*>(current->inq_nodes_list()->inq_last())->inq_dw_tag_pos(), 2.5);
}

TEST_F(GraphStream, ConnectionsOf102To131CarryAnExtraInt) {
    build_scene();
    // 110 and 131 lie in the range with the extra integer, 101 and 132 just outside it. Skipping
    // it in the wrong version would shift all that follows, and the children of over would not
    // come out as a and b.
    for (int version : {101, 110, 131, 132}) {
        std::unique_ptr<CNodeGraph> read =
            read_graph(LegacyGraphWriter(version, true).write(&graph));
        ASSERT_NE(read, nullptr) << version;
        auto* read_over = static_cast<CNode*>(read->inq_nodes_list()->inq_at(2));
        // The caller owns the list that inq_child_nodes makes, hence the unique_ptr.
        std::unique_ptr<KRVLinkedList> children(read_over->inq_child_nodes());
        EXPECT_EQ(names(children.get()), "a b") << version;
    }
}

TEST_F(GraphStream, Version91GraphDropsItsLeadingFields) {
    build_scene();
    std::unique_ptr<CNodeGraph> read = read_graph(LegacyGraphWriter(91, true).write(&graph));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->inq_nodes_list()->count(), 6);
    EXPECT_EQ(read->inq_root_node(), read->inq_nodes_list()->inq_last());
    std::unique_ptr<KRVLinkedList> ordered(read->make_ordered_nodes_list());
    // The order runs from the root back through its sources: group feeds root, over feeds group,
    // and a and b feed over. Macro is one of the six nodes but is not in this list.
    EXPECT_EQ(names(ordered.get()), "root group over a b");
    for (KRVObject* obj : *read->inq_nodes_list()) {
        // Each node must point back to the graph that was read, not to the one that was written.
        EXPECT_EQ(static_cast<CNode*>(obj)->inq_graph(), read.get());
    }
}

TEST_F(GraphStream, SingleNodeRoundTrip) {
    // A node on its own (nothing else it could refer to).
    TGraphNode* lone = add_node(graph, Kind::TwoIn, "lone");
    lone->toggle_collapse_state();
    // The node ends up 2 wider than asked for, so 80 is read back as 82.
    lone->reset_width(80);
    lone->set_position(Vector2(-3, 7));
    // Only the second input is marked, so the checks below can tell a flag kept for each channel
    // from one applied to the whole set.
    in(lone, 1)->set_is_in_macro(true);
    KRVIStream is(write(lone));
    std::unique_ptr<TGraphNode> read(static_cast<TGraphNode*>(CNode::read_owned_from(is)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(is.inq_error_state(), 0);
    EXPECT_EQ(read->m_name, "lone");
    EXPECT_EQ(read->inq_width(), 82.0);
    EXPECT_EQ(read->inq_position(), Vector2(-3, 7));
    EXPECT_TRUE(read->inq_is_collapsed());
    // The original belongs to the fixture's graph, but a node read by itself belongs to none.
    EXPECT_EQ(read->inq_graph(), nullptr);
    ASSERT_EQ(read->inq_n_input_channels(), 2);
    // The links from the channel set to its node and from a channel to its set have to be made
    // anew, pointing at the read objects.
    EXPECT_EQ(read->inq_inputs()->inq_node(), read.get());
    EXPECT_EQ(in(read.get(), 1)->inq_channel_set(), read->inq_inputs());
    EXPECT_TRUE(in(read.get(), 1)->inq_is_in_macro());
    EXPECT_FALSE(in(read.get(), 0)->inq_is_in_macro());
}

TEST_F(GraphStream, ConnectionListedInOnlyOneChannelIsDropped) {
    build_scene();
    CNodeConnection* c = in(root)->find_connection_at(0);
    // This takes the connection off the input's list only. The group's output still lists it, so
    // the stream names it at one end and not at the other.
    in(root)->remove_connection_at(0);
    std::unique_ptr<CNodeGraph> read = read_graph(write(&graph));
    // The connection goes back in as soon as the bytes are written, so the fixture's graph is
    // whole again when it is destroyed.
    in(root)->add_connection(c, 0);
    auto* read_group = static_cast<CNode*>(read->inq_nodes_list()->inq_at(3));
    auto* read_root = static_cast<CNode*>(read->inq_nodes_list()->inq_at(5));
    // The output listed the connection in the stream, yet it must be empty after reading: a link
    // known at one end goes from both. The connection from over into the group has both ends and
    // stays.
    EXPECT_EQ(out(read_group)->inq_n_connections(), 0);
    EXPECT_EQ(in(read_root)->inq_n_connections(), 0);
    EXPECT_EQ(in(read_group)->inq_n_connections(), 1);
}

TEST_F(GraphStream, RepeatedNodesInTheListAreReadOnce) {
    build_scene();
    class Writer : public KRVObject {
      public:
        explicit Writer(CNodeGraph* g) : g(g) {}
        // Borrowing the graph's class descriptor makes the header announce a CNodeGraph, so the
        // reader takes what storer writes below as the body of a graph: first the node list, then
        // the root.
        const ClassDescriptor* inq_class_descriptor() const override {
            return CNodeGraph::inq_class_descriptor_s();
        }
        void storer(KRVOStream& os) override {
            // A list that does not own its nodes may name one twice.
            KRVLinkedList nodes(false);
            for (KRVObject* n : *g->inq_nodes_list()) {
                nodes.add(n);
                nodes.add(n);
            }
            os.insert_with_class_hdr(&nodes);
            os.insert_with_class_hdr(g->inq_root_node());
        }
        CNodeGraph* g;
    } writer(&graph);
    std::unique_ptr<CNodeGraph> read = read_graph(write(&writer));
    // Twelve list entries must become six nodes in their first order. A node left in twice would
    // add a line to the text.
    EXPECT_EQ(describe(*read), describe(graph));
}

TEST_F(GraphStream, EveryTruncationReadsToAnErrorWithoutHarm) {
    build_scene();
    std::vector<std::uint8_t> bytes = write(&graph);
    // Each length from 0 up to one byte short of the whole stream is tried, so the cut falls
    // inside every field once.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n));
        int error = 0;
        std::unique_ptr<CNodeGraph> read = read_graph(part, &error);
        EXPECT_NE(error, 0) << n;
        // A cut stream may give no graph or a partial one, and both are accepted as long as the
        // error state is set.
        if (read != nullptr) {
            describe(*read);  // walks every surviving link
        }
    }
}

// A stream may hold a loop (a damaged or hostile file, or one written by a
// graph whose checker was off): each connection that closes one is dropped
// with a report, so the read graph can be checked again, and its checker
// then keeps image data out of a matte-only input.
TEST_F(GraphStream, ALoopReadFromAStreamLosesItsClosingConnection) {
    struct Case {
        const char* what;
        // Builds the loops in g (checker off) and answers the nodes.
        std::function<std::vector<TGraphNode*>(CNodeGraph& g)> build;
        const char* reports;  // one line per dropped connection
        // Connections each node's inputs hold after reading, in list order.
        std::vector<std::string> inputs_after;
    };
    // The expected results are those of taking the nodes in list order and keeping each connection
    // until one closes a loop. With two nodes feeding each other, the input of a is kept first, so
    // b to a stays. Then a into the second input of b would close the loop and is dropped, while
    // the image on its first input stays.
    const Case cases[] = {
        {"a node fed by itself",
         [](CNodeGraph& g) {
             TGraphNode* image = add_node(g, Kind::Image, "image");
             TGraphNode* a = add_node(g, Kind::Over, "a");
             g.make_connection(out(image), in(a), false);
             g.make_connection(out(a), in(a), false);
             return std::vector<TGraphNode*>{image, a};
         },
         "from \"a\" to \"a\"",
         {"", "in0[image]"}},
        {"two nodes feeding each other",
         [](CNodeGraph& g) {
             TGraphNode* image = add_node(g, Kind::Image, "image");
             TGraphNode* a = add_node(g, Kind::Over, "a");
             TGraphNode* b = add_node(g, Kind::TwoIn, "b");
             g.make_connection(out(image), in(b, 0), false);
             g.make_connection(out(b), in(a), false);
             g.make_connection(out(a), in(b, 1), false);
             return std::vector<TGraphNode*>{image, a, b};
         },
         "from \"a\" to \"b\"",
         {"", "in0[b]", "in0[image] in1[]"}},
        {"two loops through one node",
         [](CNodeGraph& g) {
             TGraphNode* a = add_node(g, Kind::TwoIn, "a");
             TGraphNode* b = add_node(g, Kind::Over, "b");
             TGraphNode* c = add_node(g, Kind::Over, "c");
             g.make_connection(out(b), in(a, 0), false);
             g.make_connection(out(c), in(a, 1), false);
             g.make_connection(out(a), in(b), false);
             g.make_connection(out(a), in(c), false);
             return std::vector<TGraphNode*>{a, b, c};
         },
         "from \"a\" to \"b\"|from \"a\" to \"c\"",
         {"in0[b] in1[c]", "in0[]", "in0[]"}},
    };
    // Gives a node's inputs with the names of their sources, such as "in0[image] in1[]". A node
    // without inputs, like an image node, gives an empty text.
    auto inputs_of = [](CNode* node) {
        std::string text;
        for (int i = 0; i < node->inq_n_input_channels(); ++i) {
            text += std::string(text.empty() ? "" : " ") + "in" + std::to_string(i) + "[";
            std::string sources;
            for (KRVObject* c : *in(node, i)->inq_connections_list()) {
                auto* source = static_cast<TGraphNode*>(
                    static_cast<CNodeConnection*>(c)->inq_output_channel()->inq_node());
                sources += (sources.empty() ? "" : " ") + source->m_name.str();
            }
            text += sources + "]";
        }
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNodeGraph looped(nullptr);
        // The checker has to be off before the loops are built, because an enabled one refuses the
        // connection that closes a loop.
        looped.set_type_checker_disabled();
        c.build(looped);
        const std::vector<std::uint8_t> bytes = write(&looped);

        ::testing::internal::CaptureStderr();
        // No error pointer is passed, so this also demands error state 0: a dropped connection is
        // reported on stderr but does not count as a stream error.
        std::unique_ptr<CNodeGraph> read = read_graph(bytes);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(read, nullptr);
        std::string expected;
        std::string reports = c.reports;
        // Splits the reports at each bar and makes one pattern line of each. In the last case both
        // parts are 15 characters long: the first bar is at 15 and the second part starts at 16.
        // No further bar is found, so the end is 31 and the next start, 32, stops the loop.
        for (std::size_t at = 0; at <= reports.size();) {
            std::size_t bar = std::min(reports.find('|', at), reports.size());
            expected += ".*, line [0-9]+: No Loops allowed in the DAG: the connection " +
                        reports.substr(at, bar - at) + " was dropped\\.\n";
            at = bar + 1;
        }
        // The match covers the whole captured text, so an extra or missing report fails. Source
        // file and line number in front of the message are left open.
        EXPECT_TRUE(std::regex_match(err, std::regex(expected))) << err;
        std::vector<std::string> inputs;
        for (KRVObject* obj : *read->inq_nodes_list()) {
            inputs.push_back(inputs_of(static_cast<CNode*>(obj)));
        }
        EXPECT_EQ(inputs, c.inputs_after);
        EXPECT_TRUE(read->set_type_checker_enabled());
        // Written again, the graph reads back without a report.
        ::testing::internal::CaptureStderr();
        std::unique_ptr<CNodeGraph> again = read_graph(write(read.get()));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(GraphStream, AReadGraphThatHeldALoopKeepsImagesOutOfMatteInputs) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    // This node and the next are reached later by position only, as 3 and 4 in the read graph.
    add_node(graph, Kind::MatteUse, "use");
    add_node(graph, Kind::Matte, "matte");
    graph.set_type_checker_disabled();
    graph.make_connection(out(image), in(a), false);
    graph.make_connection(out(a), in(b), false);
    graph.make_connection(out(b), in(a), false);
    ::testing::internal::CaptureStderr();
    std::unique_ptr<CNodeGraph> read = read_graph(write(&graph));
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(read, nullptr);
    auto node = [&read](int i) { return static_cast<CNode*>(read->inq_nodes_list()->inq_at(i)); };
    int sheet_stand_in = 0;
    EXPECT_FALSE(read->load_finished_with_abort(reinterpret_cast<XSheet*>(&sheet_stand_in)));
    // The refusals below mean something only with the checker on, so the test stops here if it is
    // off.
    ASSERT_TRUE(read->inq_type_checker_enabled());
    EXPECT_EQ(read->make_connection(out(node(0)), in(node(3)), false), nullptr);
    EXPECT_EQ(read->inq_check_error(), 1002);
    // Node b lost its only input with the loop, and its output must still be kept away from the
    // matte input.
    EXPECT_EQ(read->make_connection(out(node(2)), in(node(3)), false), nullptr);
    // The loop lost a -> b; putting it back would close the loop again.
    EXPECT_EQ(read->make_connection(out(node(1)), in(node(2)), false), nullptr);
    // The code differs from the 1002 above, so a refused loop can be told from a refused data
    // type.
    EXPECT_EQ(read->inq_check_error(), 1000);
    EXPECT_EQ(in(node(3))->inq_n_connections(), 0);
    // The matte source is accepted, which shows that the input was not simply refusing everything.
    EXPECT_NE(read->make_connection(out(node(4)), in(node(3)), false), nullptr);
}
