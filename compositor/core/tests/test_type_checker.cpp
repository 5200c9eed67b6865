// The graph walker and the connection type check: type sets settled on
// channels and universal nodes, the three rule errors and the reporter.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <vector>

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/DAGExec.h"
#include "compositor/core/DAGExecReporter.h"
#include "compositor/core/DAGExecTCErrorComposite.h"
#include "compositor/core/DAGExecTCErrorCyclic.h"
#include "compositor/core/DAGExecTCErrorType.h"
#include "compositor/core/DAGExecTypeCheckerReporter.h"
#include "compositor/core/DAGOpBottomUpDefault.h"
#include "compositor/core/DAGOpChannel.h"
#include "compositor/core/DAGOpConnection.h"
#include "compositor/core/DAGOpGenericError.h"
#include "compositor/core/DAGOpGraph.h"
#include "compositor/core/DAGOpNode.h"
#include "compositor/core/DAGOpTopDown.h"
#include "compositor/core/cdata_tDArray.h"
#include "compositor/core/tests/GraphFixtures.h"

namespace {

// The tests run a DAGExec over a mirror of the graph, where each mirrored channel holds the type
// set the walk settled on. A trial connection is made in the mirror alone, so a check can judge it
// without changing the graph. Check does this in a fixed order: set the reporter, add the trial,
// init, choose whether to store, execute. Broken rules reach the reporter, whose answer decides
// whether the walk goes on after a type error, but does not rescue a loop. The graph applies the
// same rules in make_connection, which returns null on refusal while its checker is on.
std::vector<int> values_type_checker(const KRVObject* obj) {
    std::vector<int> v;
    // The cast gives null for a null object as well as for another class, so a channel without a
    // set and one with an empty set both come out as an empty vector.
    if (auto* set = dynamic_cast<const cdata_tDArray*>(obj)) {
        for (int i = 0; i < set->size(); ++i) {
            v.push_back((*set)[i]);
        }
    }
    return v;
}

// A type check of graph with an optional trial connection and a reporter.
struct Check {
    // The whole check runs inside the constructor, so result, reporter and mirror can be read as
    // soon as the object exists. Without a trial output the graph is checked as it stands.
    Check(CNodeGraph& graph, CNodeChannel* trial_out = nullptr, CNodeChannel* trial_in = nullptr,
          bool store = false)
        : exec(&graph, "type_checker", new DAGOpBottomUpDefault()) {
        exec.set_reporter(&reporter);
        if (trial_out != nullptr) {
            exec.inq_graph()->make_connection(trial_out, trial_in);
        }
        exec.init();
        // Storing copies settled types from the mirror to the real nodes. Left off, the check
        // leaves the nodes' own type sets alone.
        exec.set_store_result(store);
        result = exec.execute();
    }
    // Takes a channel of the checked graph and looks up its mirror; the trial's effect is visible
    // there and not on the channel itself.
    std::vector<int> types_at(CNodeChannel* channel) const {
        return values_type_checker(exec.inq_graph()->find_mirror(channel)->inq_data());
    }
    // Declared before exec so that it is destroyed after it, since exec holds its address.
    DAGExecTypeCheckerReporter reporter;
    DAGExec exec;
    bool result;
};

// A reporter that keeps every code and asks the walk to go on.
struct Collect : DAGExecReporter {
    bool signal_exception(KRVError* error) override {
        codes.push_back(error->inq_code());
        // The reporter takes over the error it is handed and has to delete it, so the code is
        // copied out first.
        delete error;
        return true;
    }
    std::vector<int> codes;
};

class TypeCheck : public ::testing::Test {
  protected:
    void SetUp() override { register_test_types(); }
    CNodeGraph graph{nullptr};
};

}  // namespace

TEST_F(TypeCheck, ErrorCodesAndTexts) {
    struct Row {
        std::unique_ptr<KRVError> error;
        int code;
        const char* text;
    };
    Row rows[] = {
        {std::make_unique<DAGExecTCErrorCyclic>(), 1000, "No Loops allowed in the DAG"},
        {std::make_unique<DAGExecTCErrorComposite>(), 1001, "Multiple Connections not allowed"},
        {std::make_unique<DAGExecTCErrorType>(), 1002, "Incompatiable Types"},
        {std::make_unique<DAGOpGenericError>(), 0, "Failed!"}};
    // The texts are compared letter for letter, so a change of wording has to be made here too.
    // The generic error has code 0, the same number a reporter gives when nothing was reported.
    for (const Row& row : rows) {
        EXPECT_EQ(row.error->inq_code(), row.code);
        EXPECT_EQ(row.error->inq_second_value(), 0);
        EXPECT_EQ(row.error->inq_description(), row.text);
        // clone() makes a separate object, which the caller deletes.
        std::unique_ptr<KRVError> copy(row.error->clone());
        EXPECT_EQ(copy->inq_description(), row.text);
    }
}

TEST_F(TypeCheck, TwoImagesIntoAUnionableChannelSettleToImage) {
    TGraphNode* a = add_node(graph, Kind::Image, "a");
    TGraphNode* b = add_node(graph, Kind::Image, "b");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    ASSERT_NE(graph.make_connection(out(a), in(over), false), nullptr);
    // The first image is connected in the graph, the second only in the mirror, so the input is
    // judged with both on it.
    Check check(graph, out(b), in(over));
    EXPECT_TRUE(check.result);
    EXPECT_EQ(check.reporter.inq_error(), 0);
    // Two sets of {100} combine to {100}; the type is not listed once per connection.
    EXPECT_EQ(check.types_at(in(over)), std::vector<int>{100});
    EXPECT_EQ(check.types_at(out(over)), std::vector<int>{100});
    // The trial left nothing behind in the graph, so the same connection can now be made for real.
    EXPECT_NE(graph.make_connection(out(b), in(over), false), nullptr);
}

TEST_F(TypeCheck, TwoConnectionsIntoANonUnionableChannelAreRefused) {
    TGraphNode* a = add_node(graph, Kind::Matte, "a");
    TGraphNode* b = add_node(graph, Kind::Matte, "b");
    TGraphNode* use = add_node(graph, Kind::MatteUse, "use");
    ASSERT_NE(graph.make_connection(out(a), in(use), false), nullptr);
    Check trial(graph, out(b), in(use));
    // Both sources carry a type the input takes. The refusal comes from the number of connections,
    // hence 1001 and not 1002.
    EXPECT_FALSE(trial.result);
    EXPECT_EQ(trial.reporter.inq_error(), 1001);
    // After an error the input is left without types, so nothing further down can build on a
    // half-settled set.
    EXPECT_TRUE(trial.types_at(in(use)).empty());
    EXPECT_EQ(graph.make_connection(out(b), in(use), false), nullptr);

    // Linked with the checker off, the full check finds the same fault.
    graph.set_type_checker_disabled();
    ASSERT_NE(graph.make_connection(out(b), in(use), false), nullptr);
    // No trial here: the second connection is already in the graph, and the walk has to find it
    // there.
    Check full(graph);
    EXPECT_EQ(full.reporter.inq_error(), 1001);
}

TEST_F(TypeCheck, DisjointTypesAreIncompatible) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* depth = add_node(graph, Kind::Depth, "depth");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    graph.make_connection(out(image), in(over), false);
    // Over may take several connections, so the count is no obstacle. The two types have no member
    // in common, which gives 1002.
    Check check(graph, out(depth), in(over));
    EXPECT_FALSE(check.result);
    EXPECT_EQ(check.reporter.inq_error(), 1002);
    EXPECT_TRUE(check.types_at(in(over)).empty());
}

TEST_F(TypeCheck, WrongTypeIntoAnOrdinaryNodeIsIncompatible) {
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    Check check(graph, out(matte), in(over));
    EXPECT_FALSE(check.result);
    EXPECT_EQ(check.reporter.inq_error(), 1002);
    EXPECT_TRUE(check.types_at(out(over)).empty());  // outputs keep no set
}

TEST_F(TypeCheck, ALoopFailsTheWalk) {
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::Over, "b");
    graph.make_connection(out(a), in(b), false);
    Check check(graph, out(b), in(a));
    EXPECT_EQ(check.reporter.inq_error(), 1000);
    EXPECT_FALSE(check.result);
    // Nothing was installed, so nothing ran.
    EXPECT_EQ(check.exec.inq_graph()->find_mirror(in(b))->inq_data(), nullptr);
    check.reporter.clear();
    EXPECT_EQ(check.reporter.inq_error(), 0);

    // A reporter that asks to go on does not make a loop pass either.
    Collect go_on;
    DAGExec exec(&graph, "type_checker", new DAGOpBottomUpDefault());
    exec.set_reporter(&go_on);
    exec.inq_graph()->make_connection(out(b), in(a));
    exec.init();
    // Going on is possible after a type error but not after a loop: the run still fails, and the
    // loop is reported once.
    EXPECT_FALSE(exec.execute());
    EXPECT_EQ(go_on.codes, std::vector<int>{1000});
}

// With the checker on, no connection may close a loop, whatever the data
// types: each is refused with the loop code, and leaves the graph, its
// connections and its nodes' type sets as they were.
TEST_F(TypeCheck, TheGraphRefusesAConnectionThatClosesALoop) {
    struct Case {
        const char* what;
        Kind kind;
        int length;  // nodes on the loop
    };
    const Case cases[] = {
        {"a node into itself", Kind::Over, 1},
        {"through one other node", Kind::Over, 2},
        {"through two others", Kind::Over, 3},
        {"universal nodes, which take any type", Kind::Universal, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own graph, so a loop attempt in one row cannot affect the next.
        CNodeGraph g(nullptr);
        TGraphNode* image = add_node(g, Kind::Image, "image");
        std::vector<TGraphNode*> chain;
        for (int i = 0; i < c.length; ++i) {
            chain.push_back(add_node(g, c.kind, "n"));
            // The chain starts at the image and each node feeds the next. For length 3 that is
            // image, n, n, n, and the attempt below joins the last output to the first input; for
            // length 1 these are on the same node.
            CNode* from = i == 0 ? static_cast<CNode*>(image) : chain[i - 1];
            ASSERT_NE(g.make_connection(out(from), in(chain[i]), false), nullptr);
        }
        // The types are recorded after the checker is on, so a difference found later can only
        // come from the refused connection.
        ASSERT_TRUE(g.set_type_checker_enabled());
        std::vector<std::vector<int>> types_before;
        for (TGraphNode* n : chain) {
            types_before.push_back(values_type_checker(n->inq_types()));
        }
        // The question and the attempt are made one after the other, and both have to give the
        // loop code.
        EXPECT_FALSE(g.inq_can_connect_data_types(out(chain.back()), in(chain.front())));
        EXPECT_EQ(g.inq_check_error(), 1000);
        EXPECT_EQ(g.make_connection(out(chain.back()), in(chain.front()), false), nullptr);
        EXPECT_EQ(g.inq_check_error(), 1000);
        // The one connection is the link that came from the image or the chain's start; the
        // refused one has been added at neither end.
        EXPECT_EQ(in(chain.front())->inq_n_connections(), 1);
        EXPECT_EQ(out(chain.back())->inq_n_connections(), 0);
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(values_type_checker(chain[i]->inq_types()), types_before[i]);
        }
        // The same nodes still take a connection that closes no loop.
        TGraphNode* end = add_node(g, c.kind, "end");
        // An accepted connection sets the error back to 0, so an old loop code does not linger.
        EXPECT_NE(g.make_connection(out(chain.back()), in(end), false), nullptr);
        EXPECT_EQ(g.inq_check_error(), 0);
    }
}

// A loop made while the checker was off: switching the checker on fails,
// and while the loop stands no connection passes, least of all an image
// into a matte-only input; once it is broken the rules hold again.
TEST_F(TypeCheck, AGraphHoldingALoopPassesNoCheck) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* b = add_node(graph, Kind::TwoIn, "b");
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* use = add_node(graph, Kind::MatteUse, "use");
    // The loop can only be built with the checker off: b feeds a, and a feeds the second input of
    // b.
    graph.set_type_checker_disabled();
    ASSERT_NE(graph.make_connection(out(image), in(b, 0), false), nullptr);
    ASSERT_NE(graph.make_connection(out(b), in(a), false), nullptr);
    CNodeConnection* closing = graph.make_connection(out(a), in(b, 1), false);
    ASSERT_NE(closing, nullptr);

    // Switching on checks the whole graph and returns false for the loop, yet the checker stays
    // on, so later connections are still judged.
    EXPECT_FALSE(graph.set_type_checker_enabled());
    EXPECT_TRUE(graph.inq_type_checker_enabled());
    EXPECT_EQ(graph.inq_check_error(), 1000);
    // This connection breaks the type rule too, but 1000 is reported: while there is a loop, the
    // walk does not get as far as comparing types.
    EXPECT_EQ(graph.make_connection(out(image), in(use), false), nullptr);
    EXPECT_EQ(graph.inq_check_error(), 1000);
    // A matching type does not help either. The loop lies in another part of the graph, and the
    // check covers all of it.
    EXPECT_EQ(graph.make_connection(out(matte), in(use), false), nullptr);
    EXPECT_EQ(in(use)->inq_n_connections(), 0);

    graph.delete_connection(closing, false);
    EXPECT_TRUE(graph.set_type_checker_enabled());
    // With the loop gone the same attempt is refused for its real reason, the type, and the matte
    // that follows is accepted.
    EXPECT_EQ(graph.make_connection(out(image), in(use), false), nullptr);
    EXPECT_EQ(graph.inq_check_error(), 1002);
    EXPECT_NE(graph.make_connection(out(matte), in(use), false), nullptr);
    EXPECT_EQ(graph.inq_check_error(), 0);
}

TEST_F(TypeCheck, UniversalNodeStoresItsTypesOnlyWhenAsked) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* u = add_node(graph, Kind::Universal, "u");
    {
        // Without storing, the settled {100} is found in the mirror only and the node itself keeps
        // no set. The inner block ends this run before the storing one begins.
        Check ask(graph, out(image), in(u), false);
        EXPECT_TRUE(ask.result);
        EXPECT_EQ(u->inq_types(), nullptr);
        EXPECT_EQ(ask.types_at(out(u)), std::vector<int>{100});
    }
    // The connection is again only a trial, yet the real node now holds the types it would have
    // with it.
    Check store(graph, out(image), in(u), true);
    ASSERT_NE(u->inq_types(), nullptr);
    EXPECT_EQ(values_type_checker(u->inq_types()), std::vector<int>{100});
}

TEST_F(TypeCheck, UnconnectedUniversalNodeTakesEveryRegisteredType) {
    TGraphNode* u = add_node(graph, Kind::Universal, "u");
    Check check(graph, nullptr, nullptr, true);
    // The expected list is read from the registry itself, so it follows whatever types are
    // registered, in the same order.
    std::vector<int> expected;
    for (KRVObject* obj : *CDataDescriptor::inq_data_types_list()) {
        expected.push_back(static_cast<CDataDescriptor*>(obj)->inq_type());
    }
    EXPECT_EQ(values_type_checker(u->inq_types()), expected);
    EXPECT_GE(expected.size(), 3u);
}

TEST_F(TypeCheck, GenericNodeTakesTheTypesOfItsGenericOperations) {
    // Constructing a descriptor is enough to register it, and nothing reads the pointers. Being
    // static, each is made once per process, even if the test is repeated.
    static CNodeGenericOpDescriptor* depth_op = new CNodeGenericOpDescriptor(
        "TGenericDepthOp", "CNodeGenericOp", nullptr, -1, nullptr, "TGeneric", 300, nullptr);
    static CNodeGenericOpDescriptor* image_op = new CNodeGenericOpDescriptor(
        "TGenericImageOp", "CNodeGenericOp", nullptr, -1, nullptr, "TGeneric", 100, nullptr);
    (void)depth_op;
    (void)image_op;
    TGraphNode* g = add_node(graph, Kind::Generic, "g");
    {
        Check check(graph, nullptr, nullptr, true);
        // The types come in the order the operations were registered, depth before image: {300,
        // 100}.
        EXPECT_EQ(values_type_checker(g->inq_types()), (std::vector<int>{300, 100}));
    }
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    // The incoming image narrows the two types to the one they share, {100}.
    Check with_image(graph, out(image), in(g), true);
    EXPECT_TRUE(with_image.result);
    EXPECT_EQ(values_type_checker(g->inq_types()), std::vector<int>{100});
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    // The image was a trial in another mirror and is not present here, so the matte alone is
    // compared with {300, 100} and finds no match.
    Check with_matte(graph, out(matte), in(g), true);
    EXPECT_FALSE(with_matte.result);
    EXPECT_EQ(with_matte.reporter.inq_error(), 1002);
}

TEST_F(TypeCheck, UniversalNodeWithTwoInputsIntersects) {
    TGraphNode* group = add_node(graph, Kind::UniversalTwo, "group");
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* depth = add_node(graph, Kind::Depth, "depth");
    // With the checker off, the conflicting inputs can be connected in the graph itself and then
    // judged by a separate check.
    graph.set_type_checker_disabled();
    {
        // Nothing connected: no input narrows the types.
        Check check(graph);
        EXPECT_GE(check.types_at(out(group)).size(), 3u);
    }
    graph.make_connection(out(image), in(group, 0), false);
    {
        Check check(graph);
        EXPECT_TRUE(check.result);
        // The second input is still open and does not take part, so the image alone decides the
        // result.
        EXPECT_EQ(check.types_at(out(group)), std::vector<int>{100});
    }
    graph.make_connection(out(depth), in(group, 1), false);
    Check check(graph);
    // Each source would be accepted by itself. Together they leave no common type for the node,
    // and that is the error.
    EXPECT_EQ(check.reporter.inq_error(), 1002);
}

TEST_F(TypeCheck, PerChannelTypesAreCheckedChannelByChannel) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* mixed = add_node(graph, Kind::Mixed, "mixed");
    EXPECT_NE(graph.make_connection(out(image), in(mixed, 0), false), nullptr);
    // The inputs of this node have types of their own: input 0 takes the image and input 1 does
    // not. One set for the whole node could not tell them apart.
    EXPECT_EQ(graph.make_connection(out(image), in(mixed, 1), false), nullptr);
    EXPECT_NE(graph.make_connection(out(matte), in(mixed, 1), false), nullptr);
}

TEST_F(TypeCheck, ReporterThatAnswersTrueKeepsTheWalkGoing) {
    Collect collect;
    TGraphNode* matte = add_node(graph, Kind::Matte, "matte");
    TGraphNode* depth = add_node(graph, Kind::Depth, "depth");
    TGraphNode* over1 = add_node(graph, Kind::Over, "over1");
    TGraphNode* over2 = add_node(graph, Kind::Over, "over2");
    graph.set_type_checker_disabled();
    graph.make_connection(out(matte), in(over1), false);
    graph.make_connection(out(depth), in(over2), false);
    DAGExec exec(&graph, "type_checker", new DAGOpBottomUpDefault());
    exec.set_reporter(&collect);
    exec.init();
    // Both nodes break the type rule, but the reporter answered true each time, so the run counts
    // as passed and the second error is reached.
    EXPECT_TRUE(exec.execute());
    EXPECT_EQ(collect.codes, (std::vector<int>{1002, 1002}));
}

TEST_F(TypeCheck, UnknownWalkRunsTheDefaultOperation) {
    struct Texts : DAGExecReporter {
        bool signal_exception(KRVError* error) override {
            texts.push_back(error->inq_description().str());
            delete error;
            // Answering false stops the walk at the first error, which is why two nodes give one
            // text.
            return false;
        }
        std::vector<std::string> texts;
    } texts;
    add_node(graph, Kind::Image, "a");
    add_node(graph, Kind::Image, "b");
    // For a name it does not know, the exec runs the operation passed in. The default one reports
    // the generic error, whose code 0 says nothing, so the text is compared instead.
    DAGExec exec(&graph, "no_such_walk", new DAGOpBottomUpDefault());
    exec.set_reporter(&texts);
    exec.init();
    EXPECT_FALSE(exec.execute());
    EXPECT_EQ(texts.texts, std::vector<std::string>{"Failed!"});
}

TEST_F(TypeCheck, TopDownWalkVisitsNodesInSortedOrder) {
    struct Visit : DAGOpTopDown {
        // The vector is passed by pointer, so every visit writes to the same one, outside the
        // operation.
        explicit Visit(std::vector<std::string>* seen) : DAGOpTopDown(nullptr), seen(seen) {}
        void execute() override { seen->push_back("visit"); }
        std::vector<std::string>* seen;
    };
    std::vector<std::string> seen;
    // The consumer is added before its source on purpose: the order checked below cannot then be
    // the order of insertion.
    TGraphNode* a = add_node(graph, Kind::Over, "a");
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    graph.make_connection(out(image), in(a), false);
    DAGExec exec(&graph, "type_checker", new Visit(&seen));
    exec.init();
    EXPECT_TRUE(exec.execute());
    EXPECT_EQ(seen.size(), 2u);
    const KRVLinkedList& sorted = exec.inq_graph()->inq_nodes_list();
    // The mirror's list is sorted by the run, with a source ahead of the node it feeds.
    EXPECT_EQ(static_cast<DAGOpNode*>(sorted.inq_at(0))->inq_c_node(), image);
    EXPECT_EQ(static_cast<DAGOpNode*>(sorted.inq_at(1))->inq_c_node(), a);
}

TEST_F(TypeCheck, MirrorDeletesTheLaterOfTwoEqualConnections) {
    TGraphNode* image = add_node(graph, Kind::Image, "image");
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    CNodeConnection* c = graph.make_connection(out(image), in(over), false);
    // The same two channels are connected a second time, so the mirror holds two connections that
    // are equal in both ends.
    graph.make_connection(out(image), in(over), false);
    DAGOpGraph mirror(&graph);
    DAGOpChannel* input = mirror.find_mirror(in(over));
    ASSERT_EQ(input->inq_connections_list()->count(), 2);
    KRVObject* first = input->inq_connections_list()->inq_at(0);
    // The mirror looks for a connection by the ends of c, not by identity. Both match, and the
    // later one goes while the first stays in place.
    mirror.delete_connection(c);
    ASSERT_EQ(input->inq_connections_list()->count(), 1);
    EXPECT_EQ(input->inq_connections_list()->inq_at(0), first);
    // The connection has to leave the lists at both ends, so the output is checked as well as the
    // input.
    EXPECT_EQ(mirror.find_mirror(out(image))->inq_connections_list()->count(), 1);

    // With no mirrored connection left between the two, both ends report.
    mirror.delete_connection(c);
    ::testing::internal::CaptureStderr();
    mirror.delete_connection(c);
    std::string err = ::testing::internal::GetCapturedStderr();
    std::regex line(".*, line [0-9]+: Program error\\.\n");
    auto begin = std::sregex_iterator(err.begin(), err.end(), line);
    // The two lines are one from the output channel and one from the input channel, each of which
    // looked for the connection and did not find it.
    EXPECT_EQ(std::distance(begin, std::sregex_iterator()), 2) << err;
}

TEST_F(TypeCheck, MirrorChannelRefusesToRemoveAStranger) {
    TGraphNode* over = add_node(graph, Kind::Over, "over");
    DAGOpGraph mirror(&graph);
    DAGOpChannel* input = mirror.find_mirror(in(over));
    DAGOpConnection stranger(nullptr, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(input->remove_connection(&stranger));
    EXPECT_TRUE(std::regex_match(::testing::internal::GetCapturedStderr(),
                                 std::regex(".*, line [0-9]+: Program error\\.\n")));
    // find_mirror is overloaded for nodes and channels, and the casts pick the version: the node
    // still has its input after the refused removal, and a null channel has no mirror.
    EXPECT_EQ(mirror.find_mirror(static_cast<CNode*>(over))->inq_n_input_channels(), 1);
    EXPECT_EQ(mirror.find_mirror(static_cast<CNodeChannel*>(nullptr)), nullptr);
}
