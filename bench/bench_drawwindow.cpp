// Drawing-window speed on a graph of 501 nodes: the output node fed by 100
// cameras, each fed by four cards, the first and last card of each camera
// also feeding the next camera (so glyphs are shared between trees).
// Goals: rebuilding the frame glyphs after a graph change under 16 ms; the
// update pass after a frame change under 5 ms.
//
// Background render of the example scene: while it renders at 1920 x 1080
// in Final 8, the input gate's stop-and-wait before an edit blocks for at
// most 20 ms (the maximum over 200 edits is the counter max_block_ms); the
// first full image at 960 x 720 arrives within 250 ms on 8 cores.
//
// Stepping through the example scene: at 960 x 720 in Final 8, each of its
// 48 frames requested, rendered by the worker and collected (the window's
// 0.25 s poll left out) at 24 frames a second or more on 8 cores (the
// counter fps).
//
// Rotate tool on a graph of 50 nodes: one live drag step (the live write
// into the angle track, the glyph's refresh and the interactive render
// request; the render's own poll is not counted) under 2 ms.
//
// Shear glyph on the same graph with a shear node in place of the rotate
// node: one live drag step of one corner (the corner projection, the
// decomposition, the six live writes and the interactive render request)
// under 1 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/OrvaneApp_PBC.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/CNodeShearTransform.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/OrvaneRenderModes.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWNodeGlyph.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWRenderWorker.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DWShearTransformGlyph.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DWTransformTool.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "drawwindow/DWViewGlyph.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "scene/KRVScene.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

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

// The example scene made at the given size, shown in a canvas of that size
// in Final 8.
struct RenderedExample {
    RenderedExample(int width, int height) {
        static const bool families = [] {
            NodeLibrary::register_families();
            KRVDLLManager::init();
            return true;
        }();
        (void)families;
        folder =
            (std::filesystem::temp_directory_path() / ("bench-drawwindow-" + std::to_string(width)))
                .string();
        std::filesystem::remove_all(folder);
        std::string error;
        if (ExampleScene::make(folder, width, height, &error)) {
            scene = KRVScene::load_from_file(KRVString((folder + "/ball.scene").c_str()), nullptr);
        }
        if (scene == nullptr) {
            return;
        }
        canvas.resized(Vector2(width, height));
        editor = new DWSceneEditor(scene, canvas.inq_camera(), 1);
        canvas.set_scene_editor(editor);
        *editor->inq_render_params() = OrvaneRenderModes(false, true, 0, true, false);
        render = editor->inq_render_glyph();
    }
    ~RenderedExample() {
        canvas.set_scene_editor(nullptr);
        delete editor;
        delete scene;
        std::filesystem::remove_all(folder);
    }

    // Restarts the render from a new worker.
    void restart() {
        editor->graph_connections_changed();
        editor->update();
    }
    void poll() {
        editor->update();
        render->poll(true);
    }
    bool full_image() const {
        return render->inq_current_image() != nullptr && render->inq_showing() &&
               !render->inq_full_render_pending() && !render->inq_request_pending();
    }
    bool working() const {
        return render->inq_worker() != nullptr && !render->inq_worker()->inq_is_idle();
    }

    std::string folder;
    KRVScene* scene = nullptr;
    DWCanvas canvas;
    DWSceneEditor* editor = nullptr;
    DWRenderGlyph* render = nullptr;
};

void BM_GateWhileRendering(benchmark::State& state) {
    RenderedExample s(1920, 1080);
    if (s.render == nullptr) {
        state.SkipWithError("the example scene could not be made");
        return;
    }
    double worst = 0;
    double first_two = 0;
    double after_two = 0;
    int edits = 0;
    for (auto _ : state) {
        // Catch the worker at work (the full render, after the fast one).
        s.restart();
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(s.working() && !s.render->inq_full_render_pending()) &&
               std::chrono::steady_clock::now() < give_up) {
            s.poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto start = std::chrono::steady_clock::now();
        DWRenderGlyph::hold_renders();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        worst = std::max(worst, took);
        if (edits < 2) {
            // The first two edits meet the first full render, which reads
            // the scene's images: the slowest to give way.
            first_two = std::max(first_two, took);
        } else {
            after_two = std::max(after_two, took);
        }
        ++edits;
    }
    state.counters["max_block_ms"] = worst * 1000;
    state.counters["first_two_max_ms"] = first_two * 1000;
    state.counters["rest_max_ms"] = after_two * 1000;
    state.counters["edits"] = edits;
}
BENCHMARK(BM_GateWhileRendering)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstFullImage(benchmark::State& state) {
    RenderedExample s(960, 720);
    if (s.render == nullptr) {
        state.SkipWithError("the example scene could not be made");
        return;
    }
    for (auto _ : state) {
        s.restart();
        while (!s.full_image()) {
            s.poll();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
}
BENCHMARK(BM_FirstFullImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepExampleScene(benchmark::State& state) {
    RenderedExample s(960, 720);
    if (s.render == nullptr) {
        state.SkipWithError("the example scene could not be made");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        for (int frame = 1; frame <= 48; ++frame) {
            s.editor->set_frame_no(frame);
            s.editor->change_to_frame(frame);
            s.poll();
            while (!s.full_image()) {
                s.poll();
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepExampleScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The scene's windows need the process's QApplication (offscreen here).
void bench_app() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_drawwindow";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// A card with a 200 x 200 box, standing in for an image.
class BoxCard : public CNodeScreen {
  public:
    bool inq_is_source_image_node() const override { return true; }
    BoundingBox inq_bounding_box(int) override {
        return BoundingBox(Vector2(-100, -100), Vector2(100, 100));
    }
};

// output <- a node <- boxed card, with 47 more cards on the output: 50
// nodes with the scene's camera. The scene's user-interface object gives
// the tracks their displays, through which the editors write. Subclasses
// key the node's tracks, then show the scene on the canvas.
struct BoxedNodeScene {
    explicit BoxedNodeScene(CNode* (*make)(CNodeGraph*)) {
        static const bool families = [] {
            NodeLibrary::register_families();
            KRVDLLManager::init();
            return true;
        }();
        (void)families;
        bench_app();
        static const DWUIDLLInitialiser editors;
        (void)editors;
        scene = OrvaneApp_PBC::inq_new_scene();
        ui = new UIKRVScene(scene);
        CNodeGraph* graph = scene->inq_graph();
        CNode* output = graph->inq_root_node();
        node = make(graph);
        link(graph, add<BoxCard>(graph), node);
        link(graph, node, output);
        while (graph->inq_nodes_list()->count() < 50) {
            link(graph, add<CNodeScreen>(graph), output);
        }
        nodes = graph->inq_nodes_list()->count();
    }
    ~BoxedNodeScene() {
        canvas.set_scene_editor(nullptr);
        delete editor;
        delete ui;
        delete scene;
    }

    void show() {
        ui->inq_display_xsheet()->update_display_columns();
        canvas.resized(Vector2(1000, 800));
        editor = new DWSceneEditor(scene, canvas.inq_camera(), 1);
        canvas.set_scene_editor(editor);
    }

    KRVScene* scene = nullptr;
    UIKRVScene* ui = nullptr;
    CNode* node = nullptr;
    DWCanvas canvas;
    DWSceneEditor* editor = nullptr;
    int nodes = 0;
};

// The rotate node, its angle keyed, and the transform tool on its glyph.
struct RotateScene : BoxedNodeScene {
    RotateScene()
        : BoxedNodeScene([](CNodeGraph* graph) -> CNode* { return add<CNodeRotate>(graph); }),
          rotate(static_cast<CNodeRotate*>(node)) {
        rotate->inq_angle_subcolumn()->make_key(1);
        show();
        toolkit = std::make_unique<DWToolkit>(canvas.inq_camera());
        // The rotate glyph's instance: camera, content, view, output, rotate.
        CameraGlyph* camera = canvas.inq_camera();
        GlyphInstance instance(camera);
        GlyphGroup* content = camera->inq_content();
        instance.push_edge(camera, camera->inq_offset_for(content));
        DWViewGlyph* view = editor->inq_view_glyph();
        instance.push_edge(content, content->inq_offset_for(view));
        Glyph* root = editor->inq_current_frame_editor()->inq_root_glyph();
        instance.push_edge(view, view->inq_offset_for(root));
        Glyph* glyph = editor->inq_current_frame_editor()->lookup_node(rotate);
        instance.push_edge(root, root->inq_offset_for(glyph));
        instance.select(1);
        tool = std::make_unique<DWTransformTool>(toolkit.get(), true);
        tool->do_tool_selected();
    }
    ~RotateScene() {
        tool.reset();
        toolkit.reset();
    }

    CNodeRotate* rotate;
    std::unique_ptr<DWToolkit> toolkit;
    std::unique_ptr<DWTransformTool> tool;
};

void BM_RotateDragStep(benchmark::State& state) {
    RotateScene s;
    if (s.tool->inq_target() == nullptr) {
        state.SkipWithError("the rotate glyph is not the tool's target");
        return;
    }
    const Vector2 c = s.tool->inq_centre();
    const KRVMouseEvent down(KRVMouseEvent::MouseDown, c + Vector2(100, 0));
    s.tool->do_mouse_down(&down);
    const KRVMouseEvent first(KRVMouseEvent::MouseDragged, c + Vector2(100, 0));
    s.tool->do_mouse_dragged(&first);
    int step = 0;
    for (auto _ : state) {
        const double a = 0.01 * (1 + step++ % 100);
        const KRVMouseEvent move(KRVMouseEvent::MouseDragged,
                                 c + Vector2(100 * std::cos(a), 100 * std::sin(a)));
        s.tool->do_mouse_dragged(&move);
    }
    // The last live write reached the track (degrees, 0.57 to 57.3).
    state.counters["angle"] = s.rotate->inq_angle(1) * 180 / 3.141592653589793;
    const KRVMouseEvent up(KRVMouseEvent::MouseUp, c + Vector2(100, 0));
    s.tool->do_mouse_up(&up);
    state.counters["nodes"] = s.nodes;
}
BENCHMARK(BM_RotateDragStep)->Unit(benchmark::kMillisecond);

// The shear node, every track keyed, and its glyph.
struct ShearScene : BoxedNodeScene {
    ShearScene()
        : BoxedNodeScene(
              [](CNodeGraph* graph) -> CNode* { return add<CNodeShearTransform>(graph); }),
          shear(static_cast<CNodeShearTransform*>(node)) {
        std::unique_ptr<KRVLinkedList> tracks(shear->inq_column()->inq_deep_sub_column_list());
        for (KRVObject* obj : *tracks) {
            if (auto* track = dynamic_cast<NumericSubColumn*>(obj)) {
                track->make_key(1);
            }
        }
        show();
        glyph = dynamic_cast<DWShearTransformGlyph*>(
            editor->inq_current_frame_editor()->lookup_node(shear));
    }

    CNodeShearTransform* shear;
    DWShearTransformGlyph* glyph = nullptr;
};

void BM_ShearDragStep(benchmark::State& state) {
    ShearScene s;
    if (s.glyph == nullptr) {
        state.SkipWithError("the shear node has no shear glyph");
        return;
    }
    const Vector2 corner = s.glyph->inq_corners()[2];
    s.glyph->get_selection_distance(corner, 0, false);
    if (!s.glyph->inq_corner_selected(2)) {
        state.SkipWithError("the corner was not picked");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        Matrix44 m;
        const double d = 1 + step++ % 50;
        m.set_translation(Vector2(d, 0.5 * d));
        s.glyph->dw_glyph_will_drag(m);
    }
    // The last live write reached the tracks.
    state.counters["x_scale"] = s.shear->inq_scale(1).x;
    s.glyph->dw_glyph_transform(nullptr);
    state.counters["nodes"] = s.nodes;
}
BENCHMARK(BM_ShearDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
