// Graph evaluation without pixels: building the operations of a 50-node
// graph, and the request, immediate and generated passes of one frame whose
// sources all lie outside the requested box, so what is measured is the
// evaluator's own work (goal: well under 1 ms per frame).

#include <benchmark/benchmark.h>

#include <memory>

#include "compositor/core/CNodeGraph.h"
#include "compositor/core/GraphExec.h"
#include "compositor/core/tests/EvalFixtures.h"

namespace {

constexpr int kBranches = 16;

// A root with 17 connections on its one input: 16 branches of a source
// under two moves, and one lone source. 50 nodes in all.
std::unique_ptr<CNodeGraph> make_graph() {
    register_eval_types();
    auto graph = std::make_unique<CNodeGraph>(nullptr);
    graph->set_type_checker_disabled();
    ENode* root = add_enode(*graph, EKind::Root, "root");
    for (int i = 0; i < kBranches; ++i) {
        ENode* source = add_source(*graph, "source",
                                   IntRect(IntVector2(1000 + i, 1000), IntVector2(1010 + i, 1010)),
                                   KRVColour(0.0, 0.0, 1.0, 1.0), i % 2 == 0, i % 4 == 0);
        ENode* first = add_enode(*graph, EKind::Move, "move");
        ENode* second = add_enode(*graph, EKind::Move, "move");
        connect(*graph, source, first);
        connect(*graph, first, second);
        connect(*graph, second, root);
    }
    connect(*graph,
            add_source(*graph, "lone", IntRect(IntVector2(2000, 0), IntVector2(2010, 10)),
                       KRVColour(1.0, 0.0, 0.0, 1.0)),
            root);
    graph->set_root_node(root);
    return graph;
}

const IntBBox kRequest(IntVector2(0, 0), IntVector2(64, 64));

void BM_BuildEvaluation(benchmark::State& state) {
    auto graph = make_graph();
    for (auto _ : state) {
        GraphExec exec(100, graph->inq_root_node(), 0);
        benchmark::DoNotOptimize(exec.inq_root_data());
    }
}
BENCHMARK(BM_BuildEvaluation);

void BM_FramePasses(benchmark::State& state) {
    auto graph = make_graph();
    GraphExec exec(100, graph->inq_root_node(), 0);
    int frame = 1;
    for (auto _ : state) {
        reset_eval_counts();
        request(exec, kRequest, frame++);
        exec.setup_data();
        exec.generate_data(nullptr);
        benchmark::DoNotOptimize(exec.inq_root_data());
    }
    if (!eval_counts().draws.empty()) {
        state.SkipWithError("a source drew pixels");
    }
}
BENCHMARK(BM_FramePasses);

// A fresh evaluation per frame, as the scene renderer makes them.
void BM_BuildAndEvaluateFrame(benchmark::State& state) {
    auto graph = make_graph();
    int frame = 1;
    for (auto _ : state) {
        reset_eval_counts();
        GraphExec exec(100, graph->inq_root_node(), 0);
        request(exec, kRequest, frame++);
        exec.setup_data();
        exec.generate_data(nullptr);
        benchmark::DoNotOptimize(exec.inq_root_data());
    }
}
BENCHMARK(BM_BuildAndEvaluateFrame);

}  // namespace

BENCHMARK_MAIN();
