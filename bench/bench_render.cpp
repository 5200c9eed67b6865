// Rendering the example scene to 2048 x 1556 frames, 8-bit TIFF: the whole
// corvane path (CommandOutput over 48 frames: compose, convert, encode,
// write) and its parts measured alone, so that their shares can be read
// from the times. Argument: threads (0 all of the machine's, 1 one).
// items_per_second of BM_CorvaneFrames is frames per second end to end.
//
// The frames are composed from the example drawings (a painted background
// and the bouncing ball) by ExampleFrames.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "examples/ExampleArt.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/CommandOutput.h"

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

std::string scratch_dir() {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-render-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        return "/tmp";
    }
    return dir;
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
