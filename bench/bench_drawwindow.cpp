// Drawing-window speed on a graph of 501 nodes: the output node fed by 100
// cameras, each fed by four cards, the first and last card of each camera
// also feeding the next camera (so glyphs are shared between trees).
// Goals: rebuilding the frame glyphs after a graph change under 16 ms; the
// update pass after a frame change under 5 ms.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/OrvaneApp_PBC.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWSceneEditor.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "scene/KRVScene.h"

namespace {

template <class N>
N* add(CNodeGraph* graph) {
    auto* node = new N();
    node->init();
    node->add_to_graph(graph);
    return node;
}

void link(CNodeGraph* graph, CNode* from, CNode* to) {
    graph->make_connection(from->inq_outputs()->inq_channel(0), -1,
                           to->inq_inputs()->inq_channel(0), -1, false);
}

struct BigScene {
    BigScene() {
        static const bool families = [] {
            NodeLibrary::register_families();
            KRVDLLManager::init();
            return true;
        }();
        (void)families;
        scene = OrvaneApp_PBC::inq_new_scene();
        CNodeGraph* graph = scene->inq_graph();
        CNode* output = graph->inq_root_node();
        // The new scene's own camera stays: 100 cameras in all.
        std::vector<CNode*> cameras;
        for (KRVObject* obj : *graph->inq_nodes_list()) {
            if (auto* camera = dynamic_cast<CNodeCamera*>(obj)) {
                cameras.push_back(camera);
            }
        }
        while (cameras.size() < 100) {
            cameras.push_back(add<CNodeCamera>(graph));
            link(graph, cameras.back(), output);
        }
        for (size_t t = 0; t < cameras.size(); ++t) {
            std::vector<CNode*> cards;
            for (int c = 0; c < 4; ++c) {
                cards.push_back(add<CNodeScreen>(graph));
                link(graph, cards.back(), cameras[t]);
            }
            CNode* next = cameras[(t + 1) % cameras.size()];
            link(graph, cards.front(), next);
            link(graph, cards.back(), next);
        }
        nodes = graph->inq_nodes_list()->count();
        canvas.resized(Vector2(1000, 800));
        editor = new DWSceneEditor(scene, canvas.inq_camera(), 1);
        canvas.set_scene_editor(editor);
    }
    ~BigScene() {
        delete editor;
        canvas.set_scene_editor(nullptr);
        delete scene;
    }

    KRVScene* scene = nullptr;
    DWCanvas canvas;
    DWSceneEditor* editor = nullptr;
    int nodes = 0;
};

void BM_RebuildFrameGlyphs(benchmark::State& state) {
    BigScene s;
    for (auto _ : state) {
        s.editor->graph_connections_changed();
        s.editor->update();
    }
    state.counters["nodes"] = s.nodes;
    state.counters["glyphs"] =
        static_cast<double>(s.editor->inq_current_frame_editor()->inq_glyph_list().size());
}
BENCHMARK(BM_RebuildFrameGlyphs)->Unit(benchmark::kMillisecond);

void BM_FrameChangeUpdate(benchmark::State& state) {
    BigScene s;
    int frame = 1;
    for (auto _ : state) {
        frame = frame % 24 + 1;
        s.editor->set_frame_no(frame);
        s.editor->update();
    }
    state.counters["nodes"] = s.nodes;
}
BENCHMARK(BM_FrameChangeUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
