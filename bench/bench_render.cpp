// Rendering the example scene to 2048 x 1556 frames, 8-bit TIFF: the whole
// corvane path over a stored scene (load, evaluate the graph through
// RenderScene, encode, write; 48 frames), RenderScene alone, and the parts
// measured alone (composing a frame, writing one), so that their shares can
// be read from the times. Argument: threads (0 all of the machine's, 1 one).
// items_per_second is frames per second.
//
// The scene is the example scene (ExampleScene) made at 2048 x 1556: the
// bouncing ball and the painted background, read from TIFF files through
// the image nodes, seen through the moving camera over a colour card.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compositor/null/NodeLibrary.h"
#include "examples/ExampleArt.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/CommandOutput.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"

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

// The example scene, made by code at the benchmark's size and loaded back.
struct ExampleSceneFolder {
    std::string folder = (std::filesystem::temp_directory_path() / "bench-example").string();
    std::unique_ptr<KRVScene> scene;
    ExampleSceneFolder() {
        NodeLibrary::register_families();
        std::filesystem::remove_all(folder);
        std::string error;
        if (ExampleScene::make(folder, kWidth, kHeight, &error)) {
            scene.reset(KRVScene::load_from_file(KRVString(folder + "/ball.scene"), nullptr));
        }
    }
};

ExampleSceneFolder& example_scene() {
    static ExampleSceneFolder s;
    return s;
}

// Frames through RenderScene, not written.
void BM_RenderSceneFrames(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    if (!example_scene().scene) {
        state.SkipWithError("the example scene could not be made");
        return;
    }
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

// Runs corvane's command line (args without the program name) once per
// iteration, writing TIFF frames into a scratch folder; `loader`, when
// given, stands in for reading the scene.
void run_corvane(benchmark::State& state, std::vector<std::string> args,
                 std::unique_ptr<CommandOutputScene> (*loader)(const KRVString&)) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    const std::string dir = scratch_dir();
    args.insert(args.begin(), {"corvane", "image", "-silent", "-tiff", "-o", dir});
    std::vector<char*> argv;
    for (std::string& s : args) {
        argv.push_back(s.data());
    }
    KRVTextOStream quiet;
    for (auto _ : state) {
        CommandOutput output;
        output.set_console(&quiet);
        if (loader != nullptr) {
            output.set_scene_loader(loader);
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

// corvane end to end over the stored example scene.
void BM_CorvaneStoredScene(benchmark::State& state) {
    run_corvane(state, {"-width", "2048", example_scene().folder + "/ball.scene"}, nullptr);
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
    run_corvane(state, {"example"}, &load_example);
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

// corvane's own start-up setting, so the figures are the program's.
int main(int argc, char** argv) {
    CommandOutput::keep_frame_memory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
