// The compositing graph's hot paths in the scene-graph editor and scene
// loading: the type check every new connection runs, and reading a graph.

#include <benchmark/benchmark.h>

#include <memory>

#include "compositor/core/CNodeGraph.h"
#include "compositor/core/tests/GraphFixtures.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"

namespace {

// n two-input nodes in a chain, each also fed by its own image source, the
// last into the root: about 2n nodes and 2n connections.
std::unique_ptr<CNodeGraph> make_graph(int n) {
    register_test_types();
    auto graph = std::make_unique<CNodeGraph>(nullptr);
    graph->set_type_checker_disabled();
    CNode* previous = add_node(*graph, Kind::Image, "first");
    for (int i = 0; i < n; ++i) {
        CNode* two = add_node(*graph, Kind::TwoIn, "two");
        CNode* image = add_node(*graph, Kind::Image, "image");
        graph->make_connection(out(previous), in(two, 0), false);
        graph->make_connection(out(image), in(two, 1), false);
        previous = two;
    }
    CNode* root = add_node(*graph, Kind::Output, "root");
    graph->make_connection(out(previous), in(root), false);
    graph->set_root_node(root);
    graph->set_type_checker_enabled();
    return graph;
}

void BM_TrialTypeCheck(benchmark::State& state) {
    auto graph = make_graph(static_cast<int>(state.range(0)));
    CNode* extra = add_node(*graph, Kind::Image, "extra");
    CNode* first_two = static_cast<CNode*>(graph->inq_nodes_list()->inq_at(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(graph->inq_can_connect_data_types(out(extra), in(first_two, 1)));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TrialTypeCheck)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

void BM_ReadGraph(benchmark::State& state) {
    auto graph = make_graph(static_cast<int>(state.range(0)));
    BinOStream os;
    os.insert_with_class_hdr(graph.get());
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    for (auto _ : state) {
        KRVIStream is(bytes);
        std::unique_ptr<CNodeGraph> read(CNodeGraph::read_owned_from(is));
        benchmark::DoNotOptimize(read.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadGraph)->RangeMultiplier(4)->Range(16, 1024);

}  // namespace

BENCHMARK_MAIN();
