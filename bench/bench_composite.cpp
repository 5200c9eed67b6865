// Compositing a frame: eight 2048 x 1556 colour-and-alpha layers, each
// turned 5 degrees and scaled by 0.9 about the frame centre (plus its own
// small offset), laid over one frame of the same size. Arguments: bits per
// sample, quality (0 fast, 1 high), threads (0 all of the machine's, 1 one).
// Times are per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1556;
constexpr int kLayers = 8;

// A layer with soft-edged translucent shapes over an opaque band, so the
// blend sees opaque, translucent and empty pixels.
std::unique_ptr<KRVPixmap> make_layer(int bits, int index) {
    auto p =
        std::make_unique<KRVPixmap>(kWidth, kHeight, bits == 16 ? kPixTypeRGBA16 : kPixTypeRGBA8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth, fy = double(y) / kHeight;
            double a = 0.5 + 0.5 * std::sin(fx * 17 + index) * std::cos(fy * 11 - index);
            if (fy > 0.4 && fy < 0.6) {
                a = 1;
            }
            p->set_pixel(x, y, KRVColour(fx, fy, 0.5 + 0.06 * index, a));
        }
    }
    return p;
}

struct Scene {
    std::vector<std::unique_ptr<KRVPixmap>> layers;
    KRVPixmap frame;
    explicit Scene(int bits) : frame(kWidth, kHeight, bits == 16 ? kPixTypeRGBA16 : kPixTypeRGBA8) {
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(make_layer(bits, i));
        }
    }
};

Scene& scene(int bits) {
    if (bits == 16) {
        static Scene s16(16);
        return s16;
    }
    static Scene s8(8);
    return s8;
}

void BM_CompositeFrame(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const bool high = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    Scene& s = scene(bits);
    PixelParallel::set_thread_limit(threads);
    const double angle = 5 * 3.141592653589793 / 180;
    const double scale = 0.9;
    const double c = std::cos(angle) * scale, sn = std::sin(angle) * scale;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    auto place = [&](double x, double y, double ox, double oy) {
        const double dx = x - cx, dy = y - cy;
        return std::pair<double, double>(cx + c * dx - sn * dy + ox, cy + sn * dx + c * dy + oy);
    };
    for (auto _ : state) {
        state.PauseTiming();
        s.frame.set_colour(KRVColour(0.1, 0.1, 0.1, 1));
        state.ResumeTiming();
        PixmapImage target(&s.frame);
        target.setHighQuality(high);
        for (int i = 0; i < kLayers; ++i) {
            const double ox = 7.3 * i, oy = -3.1 * i;
            const auto p3 = place(0, 0, ox, oy);
            const auto p0 = place(0, kHeight, ox, oy);
            const auto p1 = place(kWidth, kHeight, ox, oy);
            PixmapImage layer(s.layers[i].get());
            layer.compositeAffine(p3.first, p3.second, p0.first, p0.second, p1.first, p1.second,
                                  target, 0);
        }
        benchmark::DoNotOptimize(s.frame.inq_data());
    }
    PixelParallel::set_thread_limit(0);
    state.counters["machine_threads"] = PixelParallel::inq_hardware_threads();
}

}  // namespace

// On a shared machine the fastest of several runs is the figure to compare;
// the mean and spread are reported alongside.
BENCHMARK(BM_CompositeFrame)
    ->ArgNames({"bits", "high", "threads"})
    ->ArgsProduct({{8, 16}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
