// Tessary's composition: laying sections over one another with blended
// edges, at 8 and 16 bits per sample, from whole pixmaps and from tiles, and
// the kernels alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixTile.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionCompositor.h"
#include "scan/tessary/SectionKernels.h"

namespace {

// Times the compositor and its blend kernel on synthetic images, so no image files are needed. The
// two compose benchmarks fill pixmaps with a byte pattern, wrap them as sections placed on a
// shared canvas, and build a new compositor for the canvas area in each iteration. The kernel
// benchmark skips sections and runs the blend directly on flat arrays. Image setup stays outside
// the timed loops.
KRVPixmap* patterned(int w, int h, int spp, int bps) {
    auto* pixmap = new KRVPixmap(w, h, spp, bps);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = pixmap->inq_row(y);
        // bps / 8 is bytes per sample, so the fill works on raw bytes at either depth: 1000 pixels
        // of 3 samples at 16 bits give 6000 bytes.
        const std::size_t bytes = static_cast<std::size_t>(w) * spp * (bps / 8);
        for (std::size_t i = 0; i < bytes; ++i) {
            row[i] = static_cast<unsigned char>((i * 7 + y * 13) & 0xff);
        }
    }
    pixmap->set_dpi(100, 1.0);
    return pixmap;
}

// Three 1000 x 800 sections overlapping by 200 pixels, one turned, composed
// whole at 100 dpi with half-inch blends.
void BM_ComposeThreeSections(benchmark::State& state) {
    // The argument order is bits first, then samples: {16, 4} means 16-bit with four samples.
    const int bps = static_cast<int>(state.range(0));
    const int spp = static_cast<int>(state.range(1));
    ImageSection a(patterned(1000, 800, spp, bps), IntVector2(0, 0));
    ImageSection b(patterned(1000, 800, spp, bps), IntVector2(800, 30));
    ImageSection c(patterned(800, 1000, spp, bps), IntVector2(1600, -40));
    c.set_orientation(1);
    SectionCompositor::Inputs in;
    in.sections = {&a, &b, &c};
    in.samples_per_pixel = spp;
    in.bits_per_sample = bps;
    in.resolution = 100;
    // The area just encloses the sections: c, turned to 1000 x 800, spans x 1600 to 2600 from y
    // -40, and b ends at y 830.
    const IntRect area(IntVector2(0, -40), IntVector2(2600, 830));
    for (auto _ : state) {
        SectionCompositor compositor(in, area, 0);
        benchmark::DoNotOptimize(compositor.inq_result());
    }
    state.SetItemsProcessed(state.iterations() * area.get_width() * area.get_height());
}
BENCHMARK(BM_ComposeThreeSections)
    ->Args({8, 3})
    ->Args({8, 4})
    ->Args({16, 3})
    ->Args({16, 4})
    ->Unit(benchmark::kMillisecond);

// The same from tiled sources (256-pixel tiles).
void BM_ComposeTiledSections(benchmark::State& state) {
    auto tiles_of = [](KRVPixmap* pixmap) {
        auto* tiles = new PixTile(pixmap, true, 256);
        tiles->set_dpi(100, 1.0);
        return tiles;
    };
    ImageSection a(tiles_of(patterned(1000, 800, 3, 8)), IntVector2(0, 0));
    ImageSection b(tiles_of(patterned(1000, 800, 3, 8)), IntVector2(800, 30));
    SectionCompositor::Inputs in;
    // Two sections and no turned one, so timings do not compare directly with the three-section
    // run.
    in.sections = {&a, &b};
    in.samples_per_pixel = 3;
    in.bits_per_sample = 8;
    in.resolution = 100;
    const IntRect area(IntVector2(0, 0), IntVector2(1800, 830));
    for (auto _ : state) {
        SectionCompositor compositor(in, area, 0);
        benchmark::DoNotOptimize(compositor.inq_result());
    }
    state.SetItemsProcessed(state.iterations() * area.get_width() * area.get_height());
}
BENCHMARK(BM_ComposeTiledSections)->Unit(benchmark::kMillisecond);

// The blend kernel over one run of 4096 colour pixels with alpha.
template <class T>
void BM_BlendRun(benchmark::State& state) {
    const int n = 4096;
    // For 8-bit samples the casts wrap modulo 256: 1000 becomes 232 and 2000 becomes 208.
    std::vector<T> src(static_cast<std::size_t>(n) * 4, static_cast<T>(1000));
    std::vector<T> dst(static_cast<std::size_t>(n) * 4, static_cast<T>(2000));
    std::vector<std::uint32_t> lower(n);
    for (int i = 0; i < n; ++i) {
        // Weights cycle through 0 to 255, sixteen times over the run.
        lower[i] = static_cast<std::uint32_t>(i % 256);
    }
    for (auto _ : state) {
        // dst is not refilled, so each pass starts from what the previous one left there.
        SectionKernels::blend_run(src.data(), 4, 4, dst.data(), 4, n, lower.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_TEMPLATE(BM_BlendRun, std::uint8_t);
BENCHMARK_TEMPLATE(BM_BlendRun, std::uint16_t);

}  // namespace

BENCHMARK_MAIN();
