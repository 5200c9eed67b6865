// Scene-graph window speed: a graph of 500 nodes and 600 wires installed on
// a scene-graph canvas and drawn whole with the recording painter, a full
// redraw of it, picking at a point among its displays, and the automatic
// layout of a 500-node diamond lattice and the walk upstream of it, and
// copying and pasting 100 connected nodes with their columns and wires.
// Goals: under 16 ms per install-and-draw, redraw or layout, under 1 ms per
// pick, under 100 ms per copy and paste.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/SceneGraphPasteboard.h"
#include "compositor/ui/SceneGraphPointerTool.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/RecordingPainter.h"

namespace {

// 100 trees side by side: a camera fed by four cards, two of which also
// feed the next tree's camera.
struct BigGraph {
    BigGraph() {
        register_node_families();
        scene.reset(KRVScene::inq_unsetup_scene());
        graph = scene->inq_graph();
        std::vector<CNode*> cameras;
        std::vector<std::vector<CNode*>> cards(100);
        for (int t = 0; t < 100; ++t) {
            const double x = 400.0 * t;
            cameras.push_back(make_node<CNodeCamera>(graph, Vector2(x, 0)));
            for (int c = 0; c < 4; ++c) {
                cards[t].push_back(make_node<CNodeScreen>(graph, Vector2(x - 150 + 100 * c, -120)));
            }
        }
        for (int t = 0; t < 100; ++t) {
            for (CNode* card : cards[t]) {
                graph->make_connection(output_of(card), input_of(cameras[t]), false);
            }
            CNode* next = cameras[(t + 1) % 100];
            graph->make_connection(output_of(cards[t][0]), input_of(next), false);
            graph->make_connection(output_of(cards[t][3]), input_of(next), false);
        }
        canvas.resized(Vector2(40000, 600));
        canvas.set_zoom_xy(-300, -300);
        context = std::make_unique<SceneGraphContext>(&canvas, graph);
        canvas.set_context(context.get());
    }
    ~BigGraph() {
        canvas.remove_displays();
        canvas.set_context(nullptr);
    }

    void draw() {
        painter.clear();
        painter.set_view(canvas.inq_zoom_xy(), canvas.inq_zoom(), canvas.inq_s_area());
        canvas.display(painter, canvas.inq_area());
    }

    std::unique_ptr<KRVScene> scene;
    CNodeGraph* graph = nullptr;
    SceneGraphCanvas canvas;
    std::unique_ptr<SceneGraphContext> context;
    RecordingPainter painter;
};

void BM_InstallAndDraw(benchmark::State& state) {
    BigGraph g;
    for (auto _ : state) {
        g.canvas.install_displays();
        g.draw();
        benchmark::DoNotOptimize(g.painter.inq_items().size());
        state.PauseTiming();
        g.canvas.remove_displays();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstallAndDraw)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state) {
    BigGraph g;
    g.canvas.install_displays();
    for (auto _ : state) {
        g.draw();
        benchmark::DoNotOptimize(g.painter.inq_items().size());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_PickAmongThem(benchmark::State& state) {
    BigGraph g;
    g.canvas.install_displays();
    SceneGraphToolkit toolkit(g.context.get());
    toolkit.set_canvas(&g.canvas);
    toolkit.activate_tool(200);
    auto* tool = static_cast<SceneGraphPointerTool*>(toolkit.inq_current_tool());
    int i = 0;
    for (auto _ : state) {
        int priority = 0;
        // Between a card and its camera, on a node, and on nothing.
        const double x = 400.0 * (i % 100);
        const Vector2 points[3] = {Vector2(x - 100, -60), Vector2(x, 0), Vector2(x + 190, 200)};
        benchmark::DoNotOptimize(tool->pick(points[i % 3], &priority));
        ++i;
    }
    toolkit.set_canvas(nullptr);
}
BENCHMARK(BM_PickAmongThem)->Unit(benchmark::kMicrosecond);

// 500 nodes: 124 rows of four cameras, each fed by two of the row below,
// over four cards, under one top camera.
std::vector<std::vector<CNode*>> build_lattice(CNodeGraph* graph) {
    graph->set_type_checker_disabled();
    std::vector<std::vector<CNode*>> rows;
    for (int r = 0; r < 126; ++r) {
        std::vector<CNode*> row;
        const int n = r == 125 ? 1 : 4;
        for (int i = 0; i < n; ++i) {
            const Vector2 at(200.0 * i, -100.0 * (126 - r));
            row.push_back(r == 0 ? static_cast<CNode*>(make_node<CNodeScreen>(graph, at))
                                 : static_cast<CNode*>(make_node<CNodeCamera>(graph, at)));
            if (r > 0) {
                const std::vector<CNode*>& below = rows.back();
                const int k = static_cast<int>(below.size());
                graph->make_connection(output_of(below[i % k]), input_of(row.back()), false);
                graph->make_connection(output_of(below[(i + 1) % k]), input_of(row.back()), false);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Every layout starts from scattered positions, so every node moves.
void BM_AutoLayoutDiamondLattice(benchmark::State& state) {
    register_node_families();
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    CNodeGraph* graph = scene->inq_graph();
    const std::vector<std::vector<CNode*>> rows = build_lattice(graph);
    SceneGraphCanvas canvas;
    canvas.resized(Vector2(2000, 2000));
    SceneGraphContext context(&canvas, graph);
    canvas.set_context(&context);
    canvas.install_displays();
    AutoLayout::set_enabled(true);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const auto& row : rows) {
            for (CNode* node : row) {
                node->set_position(node->inq_position() + Vector2(37.0 * (round % 7), 11.0));
            }
        }
        rows.back().front()->set_position(Vector2(0, 0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(AutoLayout::layout_graph(graph, &canvas));
    }
    canvas.remove_displays();
    canvas.set_context(nullptr);
}
BENCHMARK(BM_AutoLayoutDiamondLattice)->Unit(benchmark::kMillisecond);

// Everything upstream of the lattice's top node: each node is walked once,
// however many paths lead to it.
void BM_DescendentsOfDiamondLattice(benchmark::State& state) {
    register_node_families();
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    const std::vector<std::vector<CNode*>> rows = build_lattice(scene->inq_graph());
    CNode* top = rows.back().front();
    for (auto _ : state) {
        std::unique_ptr<KRVLinkedList> upstream(top->inq_descendents(false, true));
        benchmark::DoNotOptimize(upstream->count());
    }
}
BENCHMARK(BM_DescendentsOfDiamondLattice)->Unit(benchmark::kMicrosecond);

}  // namespace

// A chain of 100 transforms (each with its column) under the graph's
// output, all selected, copied and pasted as one step; the paste is undone
// outside the timing so every round pastes into the same graph.
void BM_CopyAndPasteHundredNodes(benchmark::State& state) {
    ShownGraph g(false);
    CNode* previous = g.image;
    std::vector<CNode*> chain;
    for (int i = 0; i < 100; ++i) {
        CNode* node = make_node<CNodeTransform>(g.graph, Vector2(200.0 + 10 * i, -60.0 * i));
        g.graph->make_connection(output_of(previous), input_of(node), false);
        chain.push_back(node);
        previous = node;
    }
    g.canvas.install_displays();
    for (CNode* node : chain) {
        node->inq_display_node()->set_selected(true);
        g.canvas.add_selection(node->inq_display_node());
    }
    SceneGraphPasteboard* board = SceneGraphPasteboard::inq_pasteboard();
    for (auto _ : state) {
        board->copy(g.context.get());
        board->paste(g.context.get(), false);
        state.PauseTiming();
        if (board->inq_pasted().size() != 100 || !g.mngr.undo()) {
            state.SkipWithError("the paste did not make 100 nodes");
            break;
        }
        state.ResumeTiming();
    }
    board->clear();
}
BENCHMARK(BM_CopyAndPasteHundredNodes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
