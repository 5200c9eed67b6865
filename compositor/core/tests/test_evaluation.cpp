// Evaluating a frame of the graph: building the operations, the three
// passes, the order of inputs on a channel, hiding what lies under an
// opaque input, the disabled, quiescent, restricted and interactive states,
// drawing straight through chains, aborts, reporters, and the two repairs:
// a tree that cannot be built reports through the reporters, and an
// aborted evaluation frees everything it made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeOpArray.h"
#include "compositor/core/CNodeStatus.h"
#include "compositor/core/GraphExec.h"
#include "compositor/core/GraphExecBuildError.h"
#include "compositor/core/GraphExecStatusReporter.h"
#include "compositor/core/cdata_tDArray.h"
#include "compositor/core/tests/EvalFixtures.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace {

IntRect rect(int x1, int y1, int x2, int y2) {
    return IntRect(IntVector2(x1, y1), IntVector2(x2, y2));
}

IntBBox box(int x1, int y1, int x2, int y2) {
    return IntBBox(IntVector2(x1, y1), IntVector2(x2, y2));
}

const KRVColour red(1.0, 0.0, 0.0, 1.0);
const KRVColour blue(0.0, 0.0, 1.0, 1.0);
const KRVColour clear(0.0, 0.0, 0.0, 0.0);

// Each test starts with the types registered and the counters at zero. TearDown runs after the
// test body, so a GraphExec local to the test is already gone and its operations must be too; the
// graph, a member of the fixture, is still alive then.
class Evaluation : public ::testing::Test {
  protected:
    void SetUp() override {
        register_eval_types();
        reset_eval_counts();
    }
    void TearDown() override { EXPECT_EQ(eval_counts().ops_alive, 0); }

    // Turns literals into the vector type of the recorded lists, so that EXPECT_EQ compares both
    // order and content.
    static std::vector<std::string> names(std::initializer_list<const char*> list) {
        return std::vector<std::string>(list.begin(), list.end());
    }

    // As a fixture member it outlives the evaluations declared inside the tests, which refer to
    // its nodes.
    CNodeGraph graph{nullptr};
};

// --- Inputs of one channel ---

class TwoSources : public Evaluation, public ::testing::WithParamInterface<bool> {};

// Runs once with sources that draw straight into the root and once with sources that keep their
// own pixels; the picture has to be the same. The squares overlap from 5 to 10, where a, connected
// first, must win.
TEST_P(TwoSources, FirstConnectionEndsOnTop) {
    const bool direct = GetParam();
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* a = add_source(graph, "a", rect(0, 0, 10, 10), red, true, direct);
    ENode* b = add_source(graph, "b", rect(5, 5, 15, 15), blue, true, direct);
    connect(graph, a, root);
    connect(graph, b, root);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));

    // The union of 0 to 10 and 5 to 15 in each direction, not the 20 by 20 area that was asked
    // for.
    EXPECT_EQ(result->inq_image_ibbox_v(), box(0, 0, 15, 15));
    // The union's corners, such as (2, 12), are covered by neither square, so the whole cannot
    // count as opaque even though both inputs are.
    EXPECT_FALSE(result->inq_image_is_opaque());
    EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), red));
    EXPECT_TRUE(same_colour(pixel_at(result, 2, 2), red));
    EXPECT_TRUE(same_colour(pixel_at(result, 12, 12), blue));
    EXPECT_TRUE(same_colour(pixel_at(result, 2, 12), clear));
    // Drawn straight into the root, the sources keep no pixels of their own.
    EXPECT_EQ(data_of(exec, a)->inq_did_composite(), direct);
    EXPECT_EQ(data_of(exec, b)->inq_did_composite(), direct);
}

INSTANTIATE_TEST_SUITE_P(DirectAndOwnPixmaps, TwoSources, ::testing::Bool());

TEST_F(Evaluation, OneConnectionHandsItsDataObjectThroughUnchanged) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* a = add_source(graph, "a", rect(2, 2, 8, 8), red);
    connect(graph, a, root);
    GraphExec exec(100, root, 0);
    CNodeOpArray* inputs = exec.inq_root_op()->inq_inputs(0);
    ASSERT_NE(inputs, nullptr);
    // With a single input there is nothing to combine, so no union object is made and the consumer
    // sees the source's own data object.
    EXPECT_EQ(inputs->inq_union_data(), nullptr);
    EXPECT_EQ(inputs->inq_data(), data_of(exec, a));

    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(result->inq_image_ibbox_v(), box(2, 2, 8, 8));
    EXPECT_TRUE(result->inq_image_is_opaque());
    EXPECT_TRUE(same_colour(pixel_at(result, 5, 5), red));
}

TEST_F(Evaluation, TwoConnectionsAreCombinedInUnionData) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    connect(graph, add_source(graph, "a", rect(0, 0, 4, 4), red), root);
    connect(graph, add_source(graph, "b", rect(4, 0, 8, 4), blue), root);
    GraphExec exec(100, root, 0);
    CNodeOpArray* inputs = exec.inq_root_op()->inq_inputs(0);
    ASSERT_NE(inputs->inq_union_data(), nullptr);
    // Once a union object exists, it is what the consumer gets as its input.
    EXPECT_EQ(inputs->inq_data(), inputs->inq_union_data());
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(result->inq_image_ibbox_v(), box(0, 0, 8, 4));
    // Two opaque halves side by side do not make an opaque whole: only an
    // input that covers the union alone does.
    EXPECT_FALSE(result->inq_image_is_opaque());
}

TEST_F(Evaluation, OpaqueCoveringFirstConnectionHidesTheOthers) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* a = add_source(graph, "a", rect(0, 0, 20, 20), red, true);
    ENode* b = add_source(graph, "b", rect(0, 0, 10, 10), blue, true);
    ENode* c = add_source(graph, "c", rect(5, 5, 15, 15), blue, false);
    ENode* move = add_enode(graph, EKind::Move, "move");
    // Moves c from 5 to 15 to 6 to 16, which is still inside the 20 by 20 square of a, so the
    // covering test has to work on the moved box.
    move->m_offset = Vector2(1.0, 1.0);
    connect(graph, c, move);
    connect(graph, a, root);
    connect(graph, b, root);
    connect(graph, move, root);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 30, 30));

    // b and c lie wholly under a and are not drawn at all, not just painted over.
    EXPECT_EQ(eval_counts().draws, names({"a"}));
    EXPECT_TRUE(data_of(exec, b)->inq_image_ibbox_v().is_empty());
    // The hidden input's whole subtree is asked for nothing.
    EXPECT_TRUE(data_of(exec, move)->inq_image_ibbox_v().is_empty());
    EXPECT_TRUE(data_of(exec, c)->inq_image_ibbox_v().is_empty());
    EXPECT_EQ(result->inq_image_ibbox_v(), box(0, 0, 20, 20));
    EXPECT_TRUE(result->inq_image_is_opaque());
    EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), red));
}

TEST_F(Evaluation, InputsNotCoveredByTheOpaqueOneAreStillDrawn) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    connect(graph, add_source(graph, "a", rect(0, 0, 10, 10), red, true), root);
    connect(graph, add_source(graph, "b", rect(5, 5, 15, 15), blue, true), root);
    // An opaque input underneath hides nothing above it.
    ENode* c = add_source(graph, "c", rect(0, 0, 20, 20), blue, true);
    connect(graph, c, root);
    GraphExec exec(100, root, 0);
    evaluate(exec, box(0, 0, 30, 30));
    // Drawing goes from the last connection to the first, so that the first ends on top. b reaches
    // to 15 while a stops at 10, so a does not hide it, and c is larger than both.
    EXPECT_EQ(eval_counts().draws, names({"c", "b", "a"}));
}

TEST_F(Evaluation, ReorderedInputsChangeWhatEndsOnTop) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* a = add_source(graph, "a", rect(0, 0, 10, 10), red);
    ENode* b = add_source(graph, "b", rect(5, 5, 15, 15), blue);
    connect(graph, a, root);
    connect(graph, b, root);
    GraphExec exec(100, root, 0);
    IntArray swapped;
    // Position 0 of the new order takes connection 1 and position 1 takes connection 0, so b is
    // now on top and is drawn last.
    swapped.add(1);
    swapped.add(0);
    exec.inq_root_op()->inq_inputs(0)->reorder(&swapped, false);
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));
    EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), blue));
    EXPECT_EQ(eval_counts().draws, names({"a", "b"}));

    // The same order again changes nothing; the original order restores it.
    exec.inq_root_op()->inq_inputs(0)->reorder(&swapped, false);
    // The entries name connections by the order in which they were made, so {0, 1} brings a back
    // on top whatever order was in force.
    IntArray original;
    original.add(0);
    original.add(1);
    exec.inq_root_op()->inq_inputs(0)->reorder(&original, false);
    result = evaluate(exec, box(0, 0, 20, 20));
    EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), red));
}

// --- Building ---

TEST_F(Evaluation, NodeFeedingTwoRootInputsIsEvaluatedTwice) {
    ENode* root = add_enode(graph, EKind::TwoIn, "root");
    ENode* a = add_source(graph, "a", rect(0, 0, 10, 10), red);
    connect(graph, a, root, 0);
    connect(graph, a, root, 1);
    GraphExec exec(100, root, 0);
    // One operation for the root and one for each path to a. Nodes reached twice are not shared,
    // so each path has its own data object and its own drawing.
    EXPECT_EQ(exec.inq_ops().size(), 3u);
    EXPECT_EQ(ops_of(exec, a).size(), 2u);
    EXPECT_NE(ops_of(exec, a)[0]->inq_node_data(), ops_of(exec, a)[1]->inq_node_data());
    evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(eval_counts().draws, names({"a", "a"}));
}

TEST_F(Evaluation, OperationsAreListedSourcesFirst) {
    ENode* root = add_enode(graph, EKind::TwoIn, "root");
    ENode* move = add_enode(graph, EKind::Move, "move");
    connect(graph, add_source(graph, "a", rect(0, 0, 1, 1), red), move);
    connect(graph, move, root, 0);
    connect(graph, add_source(graph, "b", rect(0, 0, 1, 1), red), root, 1);
    connect(graph, add_source(graph, "c", rect(0, 0, 1, 1), red), root, 1);
    GraphExec exec(100, root, 0);
    std::vector<std::string> order;
    // Going forwards through this list meets every source before its consumer: a comes before
    // move, and root is last.
    for (CNodeOp* op : exec.inq_ops()) {
        order.push_back(op->inq_node_name().str());
    }
    // The last channel's subtrees first, the last connection first.
    EXPECT_EQ(order, names({"c", "b", "a", "move", "root"}));
}

TEST_F(Evaluation, RootWithoutInputsIsTheWholeEvaluation) {
    ENode* a = add_source(graph, "a", rect(0, 0, 4, 4), red);
    // The source is itself the root here, so it has no consumer to draw into and must still
    // produce a complete result on its own.
    GraphExec exec(100, a, 0);
    ASSERT_EQ(exec.inq_ops().size(), 1u);
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(eval_counts().immediate, names({"a"}));
    EXPECT_TRUE(same_colour(pixel_at(result, 1, 1), red));
}

TEST_F(Evaluation, TreeThatCannotBeBuiltReportsThroughTheReporter) {
    struct Case {
        EKind middle;
        const char* error;
    };
    const Case cases[] = {
        {EKind::Universal,
         "Cannot evaluate the graph: the data type of \"EUniversal\" is not known."},
        {EKind::Opless, "Cannot evaluate the graph: \"EOpless\" cannot be evaluated."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A fresh graph for each case, so that the nodes of one cannot take part in the other.
        CNodeGraph g(nullptr);
        ENode* root = add_enode(g, EKind::Root, "root");
        ENode* middle =
            add_enode(g, c.middle, c.middle == EKind::Universal ? "EUniversal" : "EOpless");
        connect(g, add_source(g, "a", rect(0, 0, 4, 4), red), middle);
        connect(g, middle, root);
        // Several possible types, none of them image data.
        auto* types = new cdata_tDArray();
        // The root works on type 100, which is not in this set, so the choice cannot be settled
        // for the universal node.
        types->insert_tail(200);
        types->insert_tail(300);
        middle->set_types(types);

        GraphExec exec(100, root, 0);
        // The error is found while the tree is built, before a reporter can be registered. It is
        // therefore kept, and reported when evaluate runs.
        ASSERT_NE(exec.inq_build_error(), nullptr);
        RecordingReporter reporter;
        exec.register_reporter(&reporter);
        CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
        // A failed build still gives a result object, so callers need not test for null; the
        // missing pixmap is what shows that nothing was drawn.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(reporter.errors, std::vector<std::string>{c.error});
        EXPECT_TRUE(reporter.statuses.empty());
        EXPECT_EQ(result->extract_pixmap(), nullptr);
        EXPECT_TRUE(eval_counts().immediate.empty());
        // The reporter is declared after the evaluation and so destroyed before it; unregistering
        // keeps the evaluation from holding a pointer to a dead object.
        exec.unregister_reporter(&reporter);
    }
}

TEST_F(Evaluation, LoopsAndRunawayTreesAreRefusedBeforeAnythingIsMade) {
    struct Case {
        bool loop;
        const char* error;
    };
    const Case cases[] = {
        {true, "Cannot evaluate the graph: \"m1\" feeds itself."},
        {false, "Cannot evaluate the graph: more than 100000 node occurrences feed \"root\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        CNodeGraph g(nullptr);
        ENode* root = add_enode(g, EKind::Root, "root");
        if (c.loop) {
            // Only a graph whose checker is off can be given a loop.
            g.set_type_checker_disabled();
            // The chain runs from root to m1 to m2 and back to m1, so following the inputs would
            // never reach a source.
            ENode* m1 = add_enode(g, EKind::Move, "m1");
            ENode* m2 = add_enode(g, EKind::Move, "m2");
            connect(g, m1, root);
            connect(g, m2, m1);
            connect(g, m1, m2);
        } else {
            // Each node feeds both inputs of the next: 2^20 paths to the
            // first source.
            CNode* previous = add_source(g, "a", rect(0, 0, 4, 4), red);
            // The occurrences double with each level. 2^17 is 131072, already above the limit of
            // 100000, so 20 levels pass it with just 21 nodes below the root.
            for (int i = 0; i < 20; ++i) {
                ENode* two = add_enode(g, EKind::TwoIn, "two");
                connect(g, previous, two, 0);
                connect(g, previous, two, 1);
                previous = two;
            }
            connect(g, previous, root);
        }
        GraphExec exec(100, root, 0);
        ASSERT_NE(exec.inq_build_error(), nullptr);
        // Checked straight after construction and before evaluate: the refusal must come before
        // the first operation exists, not after a partial build has been undone.
        EXPECT_EQ(eval_counts().ops_alive, 0);
        RecordingReporter reporter;
        exec.register_reporter(&reporter);
        CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(reporter.errors, std::vector<std::string>{c.error});
        EXPECT_TRUE(eval_counts().immediate.empty());
        exec.unregister_reporter(&reporter);
    }
}

// --- Conversion ---

TEST_F(Evaluation, ConvertedSourceGivesItsConsumerTheTypeItAsksFor) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* grey = add_enode(graph, EKind::Grey, "grey");
    grey->m_rect = rect(0, 0, 4, 4);
    grey->m_colour = KRVColour(0.5, 0.0, 0.0, 1.0);
    connect(graph, grey, root);
    GraphExec exec(100, root, 0);
    ASSERT_EQ(exec.inq_build_error(), nullptr);
    std::vector<CNodeOp*> ops = ops_of(exec, grey);
    ASSERT_EQ(ops.size(), 1u);
    // The node's own data keeps type 700, and the conversion is a second object of type 100 beside
    // it. Consumers read the output data, which is the converted object whenever there is one.
    EXPECT_EQ(ops[0]->inq_node_data()->inq_type(), 700);
    ASSERT_NE(ops[0]->inq_converted_data(), nullptr);
    EXPECT_EQ(ops[0]->inq_output_data(), ops[0]->inq_converted_data());
    EXPECT_EQ(ops[0]->inq_output_data()->inq_type(), 100);

    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(result->inq_image_ibbox_v(), box(0, 0, 4, 4));
    // The first component, 0.5, is spread over all three colour components, and alpha becomes 1.
    EXPECT_TRUE(same_colour(pixel_at(result, 1, 1), KRVColour(0.5, 0.5, 0.5, 1.0)));
    EXPECT_TRUE(same_colour(pixel_at(result, 6, 6), clear));
    EXPECT_EQ(eval_counts().draws, names({"grey"}));
}

TEST_F(Evaluation, ConvertedSourceUnderAnOpaqueOneIsNeverMade) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* grey = add_enode(graph, EKind::Grey, "grey");
    // Wholly inside the 10 by 10 red square and connected after it, so it lies underneath. The
    // empty request has to pass back through the conversion to the grey source.
    grey->m_rect = rect(2, 2, 6, 6);
    connect(graph, add_source(graph, "red", rect(0, 0, 10, 10), red), root);
    connect(graph, grey, root);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(data_of(exec, grey)->inq_image_ibbox_v().is_empty());
    EXPECT_TRUE(same_colour(pixel_at(result, 3, 3), red));
    EXPECT_EQ(eval_counts().draws, names({"red"}));
}

// --- States ---

struct StateCase {
    // Used as the test's name as well, so it may hold only letters and digits.
    const char* name;
    bool disabled;
    bool listed;
    // Takes effect only when ignore_temp is false; the two TempDisabled cases differ in that flag
    // alone.
    bool temp_disabled;
    bool ignore_temp;
    bool restricted;
    KRVColour at_2_2;    // channel 0 alone
    KRVColour at_7_7;    // both
    KRVColour at_12_12;  // channel 1 alone
};

class States : public Evaluation, public ::testing::WithParamInterface<StateCase> {};

// The three sampled points tell the states apart: (2, 2) lies in a alone, (7, 7) in both squares
// and (12, 12) in b alone.
TEST_P(States, TwoInputNodeShowsWhatItsStateSays) {
    const StateCase& c = GetParam();
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* two = add_enode(graph, EKind::TwoIn, "two");
    ENode* a = add_source(graph, "a", rect(0, 0, 10, 10), red);
    ENode* b = add_source(graph, "b", rect(5, 5, 15, 15), blue);
    connect(graph, a, two, 0);
    connect(graph, b, two, 1);
    connect(graph, two, root);
    // Selected outputs keep the sources computing in a restricted
    // evaluation; a quiescent source would show nothing.
    a->inq_outputs()->inq_channel(0)->set_is_selected(true);
    b->inq_outputs()->inq_channel(0)->set_is_selected(true);
    two->set_is_disabled(c.disabled);
    two->set_is_temp_disabled(c.temp_disabled);
    GraphExec exec(100, root, 0);
    exec.set_ignore_temp_disable(c.ignore_temp);
    exec.set_is_restricted(c.restricted);
    if (c.listed) {
        // The node's label comes second, so a lookup that stopped at the first entry would leave
        // it enabled.
        const unsigned labels[] = {12345u, two->inq_label()};
        exec.set_disabled_nodes(labels, 2);
    }
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));
    EXPECT_TRUE(same_colour(pixel_at(result, 2, 2), c.at_2_2));
    EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), c.at_7_7));
    EXPECT_TRUE(same_colour(pixel_at(result, 12, 12), c.at_12_12));
}

// A normal node shows channel 1 alone: clear, blue, blue. A disabled one passes channel 0 through:
// red, red, clear. A quiescent one shows both, channel 1 on top: red, blue, blue. The last case
// sets both conditions, and the disabled result wins.
INSTANTIATE_TEST_SUITE_P(
    Evaluation, States,
    ::testing::Values(
        StateCase{"Normal", false, false, false, true, false, clear, blue, blue},
        StateCase{"Disabled", true, false, false, true, false, red, red, clear},
        StateCase{"InDisabledList", false, true, false, true, false, red, red, clear},
        StateCase{"TempDisabledIgnored", false, false, true, true, false, clear, blue, blue},
        StateCase{"TempDisabled", false, false, true, false, false, red, red, clear},
        StateCase{"QuiescentInRestricted", false, false, false, true, true, red, blue, blue},
        StateCase{"DisabledBeatsQuiescent", true, false, false, true, true, red, red, clear}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// The four sources fill the quadrants of a 20 by 20 area, so each sampled point answers for
// exactly one of them: l0 and l1 in the first row, r0 and r1 in the second.
TEST_F(Evaluation, SelectedRootChannelComputesItsSubtreeNormally) {
    ENode* root = add_enode(graph, EKind::TwoIn, "root");
    ENode* left = add_enode(graph, EKind::TwoIn, "left");
    ENode* right = add_enode(graph, EKind::TwoIn, "right");
    ENode* l0 = add_source(graph, "l0", rect(0, 0, 10, 10), red);
    l0->inq_outputs()->inq_channel(0)->set_is_selected(true);
    connect(graph, l0, left, 0);
    connect(graph, add_source(graph, "l1", rect(10, 0, 20, 10), blue), left, 1);
    connect(graph, add_source(graph, "r0", rect(0, 10, 10, 20), red), right, 0);
    connect(graph, add_source(graph, "r1", rect(10, 10, 20, 20), blue), right, 1);
    connect(graph, left, root, 0);
    connect(graph, right, root, 1);
    // Selecting an input channel of the root makes what feeds that channel compute, while the root
    // itself stays quiescent.
    root->inq_inputs()->inq_channel(1)->set_is_selected(true);
    GraphExec exec(100, root, 0);
    exec.set_is_restricted(true);
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));

    EXPECT_EQ(ops_of(exec, root)[0]->inq_state(), nodeop_quiescent);
    EXPECT_EQ(ops_of(exec, left)[0]->inq_state(), nodeop_quiescent);
    EXPECT_EQ(ops_of(exec, right)[0]->inq_state(), nodeop_normal);
    EXPECT_EQ(ops_of(exec, l0)[0]->inq_state(), nodeop_normal);
    // r0 is computed because its branch is normal, although the picture does not show it; l1 is
    // neither selected nor in the selected branch, so it is missing.
    EXPECT_EQ(eval_counts().draws, names({"r1", "r0", "l0"}));
    // Quiescent left shows all its inputs, of which only the selected l0
    // computes; normal right shows only its channel 1.
    EXPECT_TRUE(same_colour(pixel_at(result, 5, 5), red));
    EXPECT_TRUE(same_colour(pixel_at(result, 15, 5), clear));
    EXPECT_TRUE(same_colour(pixel_at(result, 5, 15), clear));
    EXPECT_TRUE(same_colour(pixel_at(result, 15, 15), blue));
}

TEST_F(Evaluation, InteractiveEvaluationComputesOnlyInteractiveOperations) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* move = add_enode(graph, EKind::Move, "move");
    ENode* a = add_source(graph, "a", rect(0, 0, 4, 4), red);
    connect(graph, a, move);
    connect(graph, move, root);
    GraphExec exec(100, root, 0);
    exec.set_is_interactive(true);
    evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(eval_counts().draws.empty());
    // The source counts as disabled here, while move keeps its normal state without being named.
    EXPECT_EQ(ops_of(exec, a)[0]->inq_state(), nodeop_disabled);
    EXPECT_EQ(ops_of(exec, move)[0]->inq_state(), nodeop_normal);

    // Naming the source by its label is enough to bring it back. The same evaluation is used
    // again, so the states must be worked out anew for each frame.
    exec.set_interactive_node(static_cast<int>(a->inq_label()));
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_EQ(eval_counts().draws, names({"a"}));
    EXPECT_TRUE(same_colour(pixel_at(result, 1, 1), red));
}

// --- Drawing through chains ---

TEST_F(Evaluation, SourceDrawsStraightIntoTheRootThroughMoves) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* m1 = add_enode(graph, EKind::Move, "m1");
    ENode* m2 = add_enode(graph, EKind::Move, "m2");
    ENode* a = add_source(graph, "a", rect(0, 0, 4, 4), red, true, true);
    // The offsets add up along the chain to (3, 5), which takes the box from 0 to 4 to 3 to 7 in x
    // and 5 to 9 in y.
    m1->m_offset = Vector2(3.0, 0.0);
    m2->m_offset = Vector2(0.0, 5.0);
    connect(graph, a, m2);
    connect(graph, m2, m1);
    connect(graph, m1, root);
    GraphExec exec(100, root, 0);
    CDataImage* result = evaluate(exec, box(0, 0, 20, 20));

    EXPECT_EQ(result->inq_image_ibbox_v(), box(3, 5, 7, 9));
    EXPECT_TRUE(same_colour(pixel_at(result, 4, 6), red));
    // Every link between the source and the root must report that it passed its drawing on; one
    // that did not would hold pixels of its own.
    EXPECT_EQ(data_of(exec, a)->inq_did_composite(), true);
    EXPECT_EQ(data_of(exec, m2)->inq_did_composite(), true);
    EXPECT_EQ(data_of(exec, m1)->inq_did_composite(), true);
    // The root's data is the target and holds the pixels itself, so its flag stays off.
    EXPECT_FALSE(result->inq_did_composite());
    // Compares addresses: the source's drawing target is the root's data object itself and not a
    // copy of it.
    EXPECT_EQ(ops_of(exec, a)[0]->inq_composite_output(100), result);
}

TEST_F(Evaluation, NoDirectDrawingIntoANodeThatDoesNotCompositeThrough) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* two = add_enode(graph, EKind::TwoIn, "two");
    ENode* a = add_source(graph, "a", rect(0, 0, 4, 4), red, true, true);
    // Channel 1 is the one a normal two-input node shows; on channel 0 the pixel tested below
    // would be clear.
    connect(graph, a, two, 1);
    connect(graph, two, root);
    GraphExec exec(100, root, 0);
    // The target is settled once the tree is built: with no way through the consumer, the source
    // falls back to its own data even though it can draw directly.
    EXPECT_EQ(ops_of(exec, a)[0]->inq_composite_output(100), data_of(exec, a));
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(same_colour(pixel_at(result, 1, 1), red));
    EXPECT_FALSE(data_of(exec, a)->inq_did_composite());
}

// --- Aborts ---

TEST_F(Evaluation, AbortAtOnceSkipsTheImmediateStep) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    connect(graph, add_source(graph, "a", rect(0, 0, 4, 4), red), root);
    GraphExec exec(100, root, 0);
    // Aborts at the first query, before the first operation has done any work.
    AbortAfter panel(0);
    CDataImage* result = evaluate(exec, box(0, 0, 10, 10), &panel);
    EXPECT_TRUE(eval_counts().immediate.empty());
    EXPECT_TRUE(eval_counts().draws.empty());
    EXPECT_EQ(result->extract_pixmap(), nullptr);
}

TEST_F(Evaluation, AbortedEvaluationFreesEverythingAndTheNextFrameIsWhole) {
    // An abort at every point of both passes: the operations and all their
    // data go with the evaluation, and a frame after an abort starts afresh.
    for (int queries = 0; queries < 12; ++queries) {
        SCOPED_TRACE(queries);
        {
            CNodeGraph g(nullptr);
            ENode* root = add_enode(g, EKind::Root, "root");
            ENode* move = add_enode(g, EKind::Move, "move");
            // Even rounds let a draw directly and odd rounds give it its own pixels, so the aborts
            // hit both ways of drawing.
            connect(g, add_source(g, "a", rect(0, 0, 10, 10), red, true, queries % 2 == 0), move);
            connect(g, move, root);
            connect(g, add_source(g, "b", rect(5, 5, 15, 15), blue), root);
            GraphExec exec(100, root, 0);
            AbortAfter panel(queries);
            evaluate(exec, box(0, 0, 20, 20), &panel);
            // Runs the same evaluation without an abort panel. Data left half-finished by the
            // aborted frame would show up as wrong colours here.
            CDataImage* result = evaluate(exec, box(0, 0, 20, 20));
            EXPECT_TRUE(same_colour(pixel_at(result, 7, 7), red));
            EXPECT_TRUE(same_colour(pixel_at(result, 12, 12), blue));
            // Shows that operations really exist inside this scope; without it, the zero checked
            // after the scope could hold for a graph that made none.
            EXPECT_GT(eval_counts().ops_alive, 0);
        }
        EXPECT_EQ(eval_counts().ops_alive, 0);
    }
}

// --- Reporters ---

TEST_F(Evaluation, StatusesAppearOnlyWithAReporter) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    ENode* move = add_enode(graph, EKind::Move, "move");
    connect(graph, add_source(graph, "a", rect(0, 0, 4, 4), red), move);
    connect(graph, move, root);
    GraphExec exec(100, root, 0);
    RecordingReporter reporter;
    exec.register_reporter(&reporter);
    evaluate(exec, box(0, 0, 10, 10));
    // One status for the start and then one per operation in evaluation order, sources before
    // their consumers.
    EXPECT_EQ(reporter.statuses,
              names({"Initialising", "Rendering a", "Rendering move", "Rendering root"}));

    // Emptied so that the next check sees the interactive frame alone, which must stay silent even
    // with a reporter registered.
    reporter.statuses.clear();
    exec.set_is_interactive(true);
    evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(reporter.statuses.empty());

    // Interactive mode is switched off again, so the silence of the last frame can only come from
    // the missing reporter.
    exec.set_is_interactive(false);
    exec.unregister_reporter(&reporter);
    EXPECT_FALSE(exec.inq_has_reporters());
    evaluate(exec, box(0, 0, 10, 10));
    EXPECT_TRUE(reporter.statuses.empty());
}

TEST_F(Evaluation, ExceptionAnswerIsFalseWhenAnyReporterSaysStop) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    GraphExec exec(100, root, 0);
    // With nobody registered to object, the answer is to go on.
    EXPECT_TRUE(exec.signal_exception(new KRVError(1, 2)));
    RecordingReporter go_on;
    RecordingReporter stop;
    stop.answer = false;
    exec.register_reporter(&go_on);
    exec.register_reporter(&stop);
    // Signalled through an operation instead of the evaluation: the report must still reach both
    // reporters, and the answer of stop outweighs that of go_on.
    EXPECT_FALSE(exec.inq_root_op()->signal_exception(new KRVError(1, 2)));
    EXPECT_EQ(go_on.errors, names({"Error 1, 2"}));
    EXPECT_EQ(stop.errors, names({"Error 1, 2"}));
    exec.unregister_reporter(&stop);
    // The refusal is not remembered; with stop gone, the next answer is true again.
    EXPECT_TRUE(exec.signal_exception(new KRVError(1, 2)));
    exec.unregister_reporter(&go_on);
}

TEST_F(Evaluation, StatusReporterWritesEachReportAsAConsoleLineAndGoesOn) {
    ENode* root = add_enode(graph, EKind::Root, "root");
    connect(graph, add_source(graph, "a", rect(0, 0, 4, 4), red), root);
    GraphExec exec(100, root, 0);
    GraphExecStatusReporter reporter;
    exec.register_reporter(&reporter);
    ::testing::internal::CaptureStdout();
    evaluate(exec, box(0, 0, 10, 10));
    // Called while stdout is still captured, so its line belongs to the expected text. The answer
    // is stored and checked after the capture has ended.
    const bool go_on = exec.signal_exception(new KRVError(1, 2));
    const std::string out = ::testing::internal::GetCapturedStdout();
    exec.unregister_reporter(&reporter);
    EXPECT_TRUE(go_on);
    EXPECT_EQ(out, "Initialising\nRendering a\nRendering root\nError 1, 2\n");
}

TEST(NodeStatus, DescribesTheNodeBeingRendered) {
    // A status without a node name stands for the start of an evaluation; one with a name
    // describes that node.
    EXPECT_EQ(CNodeStatus().inq_description().str(), "Initialising");
    CNodeStatus status("Camera");
    EXPECT_EQ(status.inq_description().str(), "Rendering Camera");
    // Copied through the base class pointer. The description, code and second value must all
    // survive, which a copy cut down to the base class would not manage for the description.
    std::unique_ptr<KRVError> copy(status.clone());
    EXPECT_EQ(copy->inq_description().str(), "Rendering Camera");
    EXPECT_EQ(copy->inq_code(), 32);
    EXPECT_EQ(copy->inq_second_value(), 400);
}

}  // namespace
