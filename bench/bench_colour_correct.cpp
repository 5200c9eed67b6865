// Painting-side costs on a 4096 x 3072 drawing made by code (a grid of
// one-pixel lines every 64 pixels, so about 3,000 cells, half of them
// painted with the corrected colour): one slider change of the colour
// correction window, which renders its preview at a 1920 x 1080 view
// through a corrected copy of the palette and the map. Goal: < 50 ms per
// change on 2 cores (argument: threads, 0 all).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/huefixui/ColourCorrectPanel_PBC.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Times hue changes in a ColourCorrectPanel_PBC over one painted drawing that is built once and
// shared by the runs. PaintFixture draws the grid, takes the regions of the drawing's first layer
// and paints them in turn with the two colours of one template. Only colour 0 is in the selection
// handed to the panel. Each timed pass sets a new hue and then asks for the preview, with the
// thread limit held for that run by Threads.
constexpr int kW = 4096;
constexpr int kH = 3072;

// Holds the process-wide thread limit for one scope. The old limit is read in the initialiser,
// before the body overwrites it, and put back on every way out.
struct Threads {
    explicit Threads(long n) : before(PixelParallel::inq_thread_limit()) {
        PixelParallel::set_thread_limit(static_cast<int>(n));
    }
    ~Threads() { PixelParallel::set_thread_limit(before); }
    int before;
};

// The order of the members matters: later ones are given pointers to earlier ones (palette to
// grid, t and undo), and destruction in reverse order removes the users first.
struct PaintFixture {
    ChangeMngr undo{100};
    PalTemplate t{&undo, nullptr};
    PalArrangeMap grid{5, &undo};
    std::unique_ptr<PalPalette> palette;
    std::unique_ptr<RefDrawing> drawing;
    std::unique_ptr<LCol2VisAtt> map;
    PalLColSet selection;

    PaintFixture() {
        t.add_lcol_info_no_undo(PalLColInfo(0, "Coat", VisAttAbility(true, false)));
        t.add_lcol_info_no_undo(PalLColInfo(1, "Skin", VisAttAbility(true, false)));
        grid.place_no_undo(0, 0, 0);
        grid.place_no_undo(1, 0, 1);
        palette = std::make_unique<PalPalette>(&grid, &t, &undo, nullptr);
        palette->set_mapping_no_undo(0, VisualAttribute(0, KRVColour(1, 0, 0)));
        palette->set_mapping_no_undo(1, VisualAttribute(0, KRVColour(0.9, 0.7, 0.5)));

        auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
        for (int row = 0; row < kH; ++row) {
            unsigned char* p = pm->inq_row(row);
            for (int x = 0; x < kW; ++x) {
                // The last column and row need their own test: 4095 % 64 is 63, so the outer cells
                // would otherwise stay open. The result is 64 by 48, or 3072, closed cells.
                const bool line = x % 64 == 0 || row % 64 == 0 || x == kW - 1 || row == kH - 1;
                p[x] = line ? 0 : 255;
            }
        }
        auto* image = new AlignedImage(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0));
        drawing = std::make_unique<RefDrawing>(&image, nullptr, nullptr, nullptr);
        // The key returned here ties the palette to this template in the map below.
        const int key = drawing->inq_templates_used4readwrite()->add(&t);
        map = std::make_unique<LCol2VisAtt>(drawing->inq_templates_used(), false);
        map->set_palette(key, palette.get());
        DrawRegionLColourMap paint(drawing->inq_templates_used());
        const std::vector<zt_region> ids = drawing->inq_layers()->inq_layer(0)->inq_regions();
        for (size_t i = 0; i < ids.size(); ++i) {
            paint.create_specific_region(ids[i], IntRect(),
                                         TemplateColour(&t, static_cast<uint8_t>(i % 2)));
        }
        drawing->fill(0, paint);
        selection = PalLColSet(&t);
        selection.add(0);
        // Answers with this drawing whatever number is asked for. The lambda captures this, so the
        // lookup is usable only while the fixture lives.
        ColourCorrectPanel_PBC::set_drawing_lookup(
            {[this](int) { return drawing.get(); }, [](int) {}});
    }
};

// Built on the first call, ahead of the timed loop, and then reused for both thread counts.
PaintFixture& fixture() {
    static PaintFixture f;
    return f;
}

void BM_ColourCorrectSliderChange(benchmark::State& state) {
    PaintFixture& f = fixture();
    Threads threads(state.range(0));
    ColourCorrectPanel_PBC panel;
    panel.set_preview_size(1920, 1080);
    panel.reset(f.palette.get(), &f.selection, f.map.get(), 1, nullptr);
    int hue = 0;
    for (auto _ : state) {
        // Goes 90, -90, 90 and so on from 0, so no pass sets the hue it already has.
        hue = hue == 90 ? -90 : 90;
        panel.set_hue(hue);
        benchmark::DoNotOptimize(panel.inq_preview());
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
// Wall-clock time is used because the processor time of the calling thread would miss work done on
// other threads.
BENCHMARK(BM_ColourCorrectSliderChange)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
