// Rendering the example scene to 2048 x 1556 frames, 8-bit TIFF: the whole
// corvane path over a stored scene (load, evaluate the graph through
// RenderScene, encode, write; 48 frames), RenderScene alone, and the parts
// measured alone (composing a frame, writing one), so that their shares can
// be read from the times. Argument: threads (0 all of the machine's, 1 one).
// items_per_second is frames per second.
//
// The scene's graph is Output <- Camera <- a node that draws the example
// drawings (a painted background and the bouncing ball) for the requested
// frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compositor/affine/CNodeAffineDLLInitialiser.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/CNodeOp.h"
#include "compositor/core/CNodeTypeRegistry.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "coversheet/CoverSheet.h"
#include "examples/ExampleArt.h"
#include "platform/krvlib/DLLInitialiser.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/CommandOutput.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1556;
constexpr int kBall = 360;

struct Art {
    std::unique_ptr<KRVPixmap> background = ExampleArt::make_background(kWidth, kHeight);
    std::vector<std::unique_ptr<KRVPixmap>> balls;
    Art() {
        for (int f = 1; f <= ExampleArt::k_frames; ++f) {
            balls.push_back(ExampleArt::make_ball(f, kBall));
        }
    }
};

Art& art() {
    static Art a;
    return a;
}

KRVPixmap* compose(int frame) {
    Art& a = art();
    auto* p = new KRVPixmap(*a.background);
    ExampleArt::composite_frame(*p, *a.balls[(frame - 1) % ExampleArt::k_frames], frame);
    return p;
}

std::string scratch_dir() {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-render-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        return "/tmp";
    }
    return dir;
}

// A node drawing the example picture of the requested frame.
CNodeDescriptor* art_desc = nullptr;

class BenchExampleArt : public CNode {
  public:
    BenchExampleArt() = default;
    explicit BenchExampleArt(KRVIStream& is) : CNode(is) {}
    static KRVObject* reader(KRVIStream& is) { return new BenchExampleArt(is); }
    const ClassDescriptor* inq_class_descriptor() const override { return art_desc; }
    const char* class_name() const override { return "BenchExampleArt"; }
    KRVString inq_name() const override { return KRVString("example"); }
    int inq_type() const override {
        static const int type = register_type(KRVString("BenchExampleArt"));
        return type;
    }
    CNodeOp* new_nodeop(int output_channel) override;
};

class BenchExampleArtOp : public CNodeOp {
  public:
    using CNodeOp::CNodeOp;
    void init_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        data->set_immediate_data(data->inq_image_ibbox_v(), true);
    }
    void generate_data(AbortPanel*) override {
        auto* data = static_cast<CDataImage*>(inq_node_data());
        if (data->inq_image_ibbox_v().is_empty()) {
            return;
        }
        Art& a = art();
        KRVPixmap* p = data->create_pixmap(kPixTypeRGB8);
        p->copy(*a.background, 0, 0);
        const int frame = data->inq_frameno();
        ExampleArt::composite_frame(*p, *a.balls[(frame - 1) % ExampleArt::k_frames], frame);
    }
};

CNodeOp* BenchExampleArt::new_nodeop(int) {
    return new BenchExampleArtOp(this);
}

CNode* make_art(CNodeGraph*, bool* more) {
    if (more != nullptr) {
        *more = false;
    }
    return new BenchExampleArt();
}

// The example scene, in memory and saved as a folder.
struct ExampleScene {
    std::unique_ptr<KRVScene> scene;
    std::string folder;
    ExampleScene() {
        CNodeCatagory::init();
        static CNodeAffineDLLInitialiser affine_family;
        static CNodeImageDLLInitialiser image_family;
        DLLInitialiser init;
        art_desc = new CNodeDescriptor("BenchExampleArt", "CNode", &BenchExampleArt::reader, -1,
                                       nullptr, "Example", 30, false, 0, 1, 100, &make_art);
        init.add(art_desc);
        init.static_link_setup();
        scene.reset(KRVScene::inq_unsetup_scene());
        scene->inq_cover_sheet()->set_aspect_ratio(double(kWidth) / kHeight);
        scene->inq_xsheet()->set_length(ExampleArt::k_frames);
        CNodeGraph* graph = scene->inq_graph();
        auto add = [graph](const ClassDescriptor* cd) {
            CNode* node = static_cast<const CNodeDescriptor*>(cd)->new_node(graph, nullptr);
            node->add_to_graph(graph);
            return node;
        };
        auto connect = [graph](CNode* from, CNode* to) {
            graph->make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                                   to->inq_inputs()->inq_channel(0), 1 << 20, true);
        };
        CNode* root = add(CNodeRostrum::inq_class_descriptor_s());
        graph->set_root_node(root);
        CNode* camera = add(CNodeCamera::inq_class_descriptor_s());
        connect(camera, root);
        connect(add(art_desc), camera);
        folder = (std::filesystem::temp_directory_path() / "bench-example.scene").string();
        std::filesystem::remove_all(folder);
        scene->save_to_file(KRVString(folder), true, false, false);
    }
};

ExampleScene& example_scene() {
    static ExampleScene s;
    return s;
}

// Frames through RenderScene, not written.
void BM_RenderSceneFrames(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    RenderScene renderer(example_scene().scene.get(), kWidth, kHeight, 1.0, 0, 0, 8, 0);
    {
        // The frame must show the picture, or there is nothing to measure.
        renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> p(renderer.render_frame(1, nullptr));
        if (!p || p->get_pixel(kWidth / 2, 10).inq_blue() < 0.5) {
            state.SkipWithError("the example scene renders no picture");
            return;
        }
    }
    int frame = 1;
    for (auto _ : state) {
        renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> p(renderer.render_frame(frame, nullptr));
        benchmark::DoNotOptimize(p.get());
        frame = frame % ExampleArt::k_frames + 1;
    }
    state.SetItemsProcessed(state.iterations());
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_RenderSceneFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// corvane end to end over the stored example scene.
void BM_CorvaneStoredScene(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    const std::string scene = example_scene().folder;
    const std::string dir = scratch_dir();
    KRVTextOStream quiet;
    for (auto _ : state) {
        CommandOutput output;
        output.set_console(&quiet);
        std::vector<std::string> args = {"corvane", "image", "-silent", "-width", "2048",
                                         "-tiff",   "-o",    dir,       scene};
        std::vector<char*> argv;
        for (std::string& s : args) {
            argv.push_back(s.data());
        }
        if (output.use_command_line_args(static_cast<int>(argv.size()), argv.data()) != 0 ||
            output.perform_output() != 0) {
            state.SkipWithError("corvane failed");
            break;
        }
        quiet.clear_text();
    }
    state.SetItemsProcessed(state.iterations() * ExampleArt::k_frames);
    std::filesystem::remove_all(dir);
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_CorvaneStoredScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The example as CommandOutput sees a scene.
class ExampleFrames : public CommandOutputScene {
  public:
    int inq_length() const override { return ExampleArt::k_frames; }
    double inq_camera_aspect_ratio() const override { return double(kWidth) / kHeight; }
    void make_renderer(int, int, double, int, int, int, int) override {}
    void set_background_colour(const KRVColour&) override {}
    void set_camera_view() override {}
    KRVPixmap* render_frame(int frame) override { return compose(frame); }
    void set_half_frame(bool) override {}
};

std::unique_ptr<CommandOutputScene> load_example(const KRVString&) {
    return std::make_unique<ExampleFrames>();
}

void BM_CorvaneFrames(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    const std::string dir = scratch_dir();
    KRVTextOStream quiet;
    for (auto _ : state) {
        CommandOutput output;
        output.set_console(&quiet);
        output.set_scene_loader(&load_example);
        std::vector<std::string> args = {"corvane", "image", "-silent", "-tiff",
                                         "-o",      dir,     "example"};
        std::vector<char*> argv;
        for (std::string& s : args) {
            argv.push_back(s.data());
        }
        if (output.use_command_line_args(static_cast<int>(argv.size()), argv.data()) != 0 ||
            output.perform_output() != 0) {
            state.SkipWithError("corvane failed");
            break;
        }
        quiet.clear_text();
    }
    state.SetItemsProcessed(state.iterations() * ExampleArt::k_frames);
    std::filesystem::remove_all(dir);
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_CorvaneFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The compositing share: one frame composed.
void BM_ComposeFrame(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    int frame = 1;
    for (auto _ : state) {
        std::unique_ptr<KRVPixmap> p(compose(frame));
        benchmark::DoNotOptimize(p.get());
        frame = frame % ExampleArt::k_frames + 1;
    }
    state.SetItemsProcessed(state.iterations());
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoding and writing share: one frame written through the writer
// corvane uses for -tiff (compressed) and -tiffuncompressed.
void BM_WriteTiffFrame(benchmark::State& state) {
    PixelParallel::set_thread_limit(0);
    std::unique_ptr<KRVPixmap> frame(compose(1));
    const std::string dir = scratch_dir();
    const KRVPixmapWriterDescriptor* tiff = KRVPixmapWriterDescriptor::find("TiffWriter");
    for (auto _ : state) {
        std::unique_ptr<KRVPixmapWriter> writer(tiff->new_writer(static_cast<int>(state.range(0))));
        if (!writer->write_pixmap(KRVString(dir + "/frame"), frame.get())) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteTiffFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
