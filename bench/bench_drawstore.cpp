// The drawing store's region engine on a 4096 x 3072 drawing made by code:
// a grid of one-pixel lines making about 2,000 cells around one 4-megapixel
// background region, antialiased line edges, specks in every fifth cell and
// two reg layers. Segmentation runs on one thread and on every thread
// (argument: threads, 0 all); its labelling step is compared with OpenCV's
// connectedComponentsWithStats on the same free (4-connected) and line
// (8-connected) masks where OpenCV is installed. The drawing's folder is
// saved and loaded whole. Autofill and the gap finder of the painting tools
// run on drawings of the same greyscale. Fifty A4 drawings are copied into
// a colour model.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/Autofill.h"
#include "platform/drawstore/pgstore/RgnLyrGapFinder.h"
#include "platform/drawstore/ztstore/BeautyRegionDrawableUpdate.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingFunc.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/MainColDrawableUpdate.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionSegmenter.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

#ifdef CELVAN_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 4096;
constexpr int kH = 3072;
// The background square (drawing pixels, y up).
constexpr int kBgX0 = 1024, kBgX1 = 3072, kBgY0 = 512, kBgY1 = 2560;

bool in_background(int x, int y) {
    return x > kBgX0 && x < kBgX1 && y > kBgY0 && y < kBgY1;
}

struct Fixture {
    std::vector<unsigned char> grey;  // rows top first
    DrawOneBitRLERunArray reg0{kW, kH, 0};
    DrawOneBitRLERunArray reg1{kW, kH, 0};
    std::unique_ptr<RegionLayerSet> layers;
    std::vector<unsigned char> free_mask;  // rows bottom-up, 1 = free
    std::vector<unsigned char> line_mask;  // rows bottom-up, 1 = line

    Fixture() : grey(static_cast<size_t>(kW) * kH, 255) {
        auto set = [&](int x, int y, unsigned char v) {
            unsigned char& p = grey[static_cast<size_t>(kH - 1 - y) * kW + x];
            p = std::min(p, v);
        };
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                bool on_grid = (x % 64 == 0 || y % 64 == 0 || x == kW - 1 || y == kH - 1) &&
                               !in_background(x, y);
                if (on_grid) {
                    set(x, y, 0);
                    // Antialiased fringe, lighter than the threshold.
                    if (x > 0)
                        set(x - 1, y, 190);
                    if (x + 1 < kW)
                        set(x + 1, y, 190);
                }
            }
        }
        // Specks: a 2 x 2 dot in every fifth cell.
        int cell = 0;
        for (int cy = 0; cy + 64 <= kH; cy += 64) {
            for (int cx = 0; cx + 64 <= kW; cx += 64) {
                if (in_background(cx + 32, cy + 32) || cell++ % 5 != 0) {
                    continue;
                }
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        set(cx + 30 + dx, cy + 30 + dy, 20);
            }
        }
        // Reg layers: horizontal reg lines through the left cells, vertical
        // ones through the top band.
        for (int y = 32; y < kH; y += 64) {
            reg0.set_rect(IntRect(y + 1, y, 0, kBgX0), true);
        }
        for (int x = 32; x < kW; x += 64) {
            reg1.set_rect(IntRect(kH, kBgY1 + 1, x, x + 1), true);
        }
        ProcessParams p;
        layers = RegionSegmenter::segment(grey.data(), kW, kW, kH, {&reg0, &reg1}, p);
        free_mask.resize(grey.size());
        line_mask.resize(grey.size());
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                bool line = grey[static_cast<size_t>(kH - 1 - y) * kW + x] < 128;
                size_t i = static_cast<size_t>(y) * kW + x;
                line_mask[i] = line ? 1 : 0;
                free_mask[i] = line || reg0.is_set(x, y) || reg1.is_set(x, y) ? 0 : 1;
            }
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

std::vector<IntVector2> random_points(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(0, kW - 1), y(0, kH - 1);
    std::vector<IntVector2> pts;
    for (int i = 0; i < n; ++i) {
        pts.emplace_back(x(rng), y(rng));
    }
    return pts;
}

zt_region background_id() {
    return fixture().layers->inq_layer(0)->label_at(2000, 1500);
}

void BM_RegionAt(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    auto pts = random_points(4096, 1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->region_at(pts[i++ & 4095]));
    }
}
BENCHMARK(BM_RegionAt);

void BM_RegionBounds(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    int n = fixture().layers->inq_layer(0)->inq_num_regions();
    zt_region r = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->region_bounds(r));
        r = static_cast<zt_region>((r + 1) % n);
    }
}
BENCHMARK(BM_RegionBounds);

void BM_RegionColour(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    int n = fixture().layers->inq_layer(0)->inq_num_regions();
    zt_region r = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->region_colour(r));
        r = static_cast<zt_region>((r + 1) % n);
    }
}
BENCHMARK(BM_RegionColour);

void BM_ColourAt(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    auto pts = random_points(4096, 2);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->colour_at(pts[i++ & 4095]));
    }
}
BENCHMARK(BM_ColourAt);

// On the line layer, from random pixels (most of them more than 10 pixels
// from a line, so the whole disc is searched).
void BM_RegionNear10(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(1);
    auto pts = random_points(4096, 3);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->region_near(pts[i++ & 4095], 10));
    }
}
BENCHMARK(BM_RegionNear10)->Unit(benchmark::kMicrosecond);

const IntRect whole(kH, 0, 0, kW);
const IntRect centre_rect(2400, 700, 900, 3200);

// A rectangle query over the whole drawing (argument 1) or its centre (0).
template <class Query>
void run_rect_query(benchmark::State& state, Query query) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    IntRect r = state.range(0) ? whole : centre_rect;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(*q, r));
    }
}

void BM_RegionsInRect(benchmark::State& state) {
    run_rect_query(state, [](auto& q, const IntRect& r) { return q.regions_in_rect(r); });
}
BENCHMARK(BM_RegionsInRect)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RegionsInRectC(benchmark::State& state) {
    run_rect_query(state, [](auto& q, const IntRect& r) { return q.regions_in_rect_c(r); });
}
BENCHMARK(BM_RegionsInRectC)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RegionsOutsideRect(benchmark::State& state) {
    run_rect_query(state, [](auto& q, const IntRect& r) { return q.regions_outside_rect(r); });
}
BENCHMARK(BM_RegionsOutsideRect)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Adjacency of the background: argument 0 same layer, 1 across layers.
void BM_AdjacencyFirst(benchmark::State& state) {
    RegionLayerSet& layers = *fixture().layers;
    zt_region bg = background_id();
    bool cross = state.range(0) != 0;
    const IntRect inside(1501, 1500, 2000, 2001);  // a pixel deep inside the background
    for (auto _ : state) {
        layers.invalidate_area(inside);
        benchmark::DoNotOptimize(cross ? layers.cross_layer_adjacent(0, bg)
                                       : layers.same_layer_adjacent(0, bg));
    }
    const RegionLayer* paint = layers.inq_layer(0);
    int uniform = 0;
    for (int ti : paint->inq_entry(bg)->tiles) {
        uniform += paint->tile_is_uniform(ti) ? 1 : 0;
    }
    state.counters["tiles"] = static_cast<double>(paint->inq_entry(bg)->tiles.size());
    state.counters["uniform"] = uniform;
    state.counters["pixels"] = static_cast<double>(paint->inq_entry(bg)->count);
}
BENCHMARK(BM_AdjacencyFirst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AdjacencyCached(benchmark::State& state) {
    RegionLayerSet& layers = *fixture().layers;
    zt_region bg = background_id();
    auto map = layers.inq_lcolour_map(0);
    layers.same_layer_adjacent(0, bg);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layers.same_layer_adjacent(0, bg));
    }
    (void)map;
}
BENCHMARK(BM_AdjacencyCached);

void BM_MaskOfRegions100Cells(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    DrawRegionList list;
    for (int cy = 0; cy < 10; ++cy) {
        for (int cx = 0; cx < 10; ++cx) {
            list.add_region_to_end(q->region_at(IntVector2(cx * 64 + 16, cy * 64 + 16)));
        }
    }
    IntRect r = q->bounds_of_regions(list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->mask_of_regions(list, r, true));
    }
    state.counters["regions"] = list.size();
}
BENCHMARK(BM_MaskOfRegions100Cells)->Unit(benchmark::kMicrosecond);

void BM_SmartFillMap(benchmark::State& state) {
    auto q = fixture().layers->new_region_lyr_interface4read(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q->smart_fill_map(whole));
    }
}
BENCHMARK(BM_SmartFillMap)->Unit(benchmark::kMicrosecond);

class Threads {
  public:
    explicit Threads(int64_t n) { PixelParallel::set_thread_limit(static_cast<int>(n)); }
    ~Threads() { PixelParallel::set_thread_limit(0); }
};

void BM_Segmentation(benchmark::State& state) {
    Fixture& f = fixture();
    Threads threads(state.range(0));
    ProcessParams p;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RegionSegmenter::segment(f.grey.data(), kW, kW, kH, {&f.reg0, &f.reg1}, p));
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_Segmentation)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Labelling alone (component ids, areas and bounds), our run-based union-find.
void BM_LabelFreeMask4(benchmark::State& state) {
    Fixture& f = fixture();
    Threads threads(state.range(0));
    std::vector<int32_t> labels;
    std::vector<RegionSegmenter::ComponentStats> stats;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RegionSegmenter::label_mask(f.free_mask.data(), kW, kH, false, labels, &stats));
    }
    state.counters["components"] = static_cast<double>(stats.size());
}
BENCHMARK(BM_LabelFreeMask4)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LabelLineMask8(benchmark::State& state) {
    Fixture& f = fixture();
    Threads threads(state.range(0));
    std::vector<int32_t> labels;
    std::vector<RegionSegmenter::ComponentStats> stats;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RegionSegmenter::label_mask(f.line_mask.data(), kW, kH, true, labels, &stats));
    }
    state.counters["components"] = static_cast<double>(stats.size());
}
BENCHMARK(BM_LabelLineMask8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef CELVAN_BENCH_OPENCV
void opencv_label(benchmark::State& state, const std::vector<unsigned char>& mask,
                  int connectivity) {
    int threads = static_cast<int>(state.range(0));
    int saved = cv::getNumThreads();
    cv::setNumThreads(threads == 0 ? -1 : threads);
    cv::Mat m(kH, kW, CV_8U, const_cast<unsigned char*>(mask.data()));
    cv::Mat labels, stats, centroids;
    int n = 0;
    for (auto _ : state) {
        n = cv::connectedComponentsWithStats(m, labels, stats, centroids, connectivity, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    state.counters["threads"] = cv::getNumThreads();
    cv::setNumThreads(saved);
    state.counters["components"] = n - 1;  // OpenCV counts the background
}

void BM_OpenCVFreeMask4(benchmark::State& state) {
    opencv_label(state, fixture().free_mask, 4);
}
BENCHMARK(BM_OpenCVFreeMask4)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVLineMask8(benchmark::State& state) {
    opencv_label(state, fixture().line_mask, 8);
}
BENCHMARK(BM_OpenCVLineMask8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// ---- Drawing edits and rendering, on a RefDrawing of the same greyscale ----

struct DrawingFixture {
    ChangeMngr mngr{1000};
    std::unique_ptr<RefDrawing> drawing;
    std::unique_ptr<LCol2VisAtt> map;
    std::unique_ptr<LCol2VisAttArray> maps;

    DrawingFixture() {
        Fixture& f = fixture();
        auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
        for (int row = 0; row < kH; ++row) {
            std::copy_n(f.grey.data() + static_cast<size_t>(row) * kW, kW, pm->inq_row(row));
        }
        auto* image = new AlignedImage(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0));
        drawing = std::make_unique<RefDrawing>(&image, nullptr, &mngr, nullptr);
        map = std::make_unique<LCol2VisAtt>(drawing->inq_templates_used(), false);
        maps = std::make_unique<LCol2VisAttArray>(1, map.get(), 0, false);
    }
};

// Each row gets a drawing of its own, made fresh when the row starts and
// kept over its repetitions: rows that edit must not change what later rows
// measure. (The stroke row leaves a stroke region over (2000, 1500), the
// seed of the floodFill rows and of the background fill; sharing one
// drawing made those rows fill a 3,672-pixel stroke instead of the
// 4-megapixel background whenever the stroke row ran first.)
DrawingFixture& drawing_fixture(const char* row_name) {
    static std::unique_ptr<DrawingFixture> f;
    static std::string row;
    const std::string name = row_name;
    if (!f || name != row) {
        f.reset();
        f = std::make_unique<DrawingFixture>();
        row = name;
    }
    return *f;
}

TemplateColour sys_colour(int i) {
    return TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(i));
}

// fill of 1 and of 100 regions, alternating two colours so each call changes
// something; the step is closed each time, as a tool does.
void BM_DrawingFill(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    const int n = static_cast<int>(state.range(0));
    const std::vector<zt_region> ids = f.drawing->inq_layers()->inq_layer(0)->inq_regions();
    int flip = 0;
    for (auto _ : state) {
        DrawRegionLColourMap m(f.drawing->inq_templates_used());
        for (int i = 0; i < n && i < static_cast<int>(ids.size()); ++i) {
            m.create_specific_region(ids[static_cast<size_t>(i)], IntRect(),
                                     sys_colour(flip ? 10 : 11));
        }
        flip ^= 1;
        benchmark::DoNotOptimize(f.drawing->fill(0, m));
        f.mngr.end_update("Fill");
    }
}
BENCHMARK(BM_DrawingFill)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// A Paintbrush stroke 200 px long, radius 8, across the background without
// cutting it (alternating colours).
void BM_DrawingSetColourStroke(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    DrawOneBitRLERunArray stroke(216, 17, 0);
    stroke.set_rect(IntRect(17, 0, 0, 216), true);
    int flip = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.drawing->set_colour(0, IntVector2(1800, 1500), &stroke,
                                                       sys_colour(flip ? 10 : 11), nullptr, nullptr,
                                                       nullptr));
        flip ^= 1;
        f.mngr.end_update("Paint");
    }
}
BENCHMARK(BM_DrawingSetColourStroke)->Unit(benchmark::kMillisecond);

// A 100-px Pencil stroke in a cell, drawn and erased in turn.
void BM_DrawingDrawLine(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    IntPoint2PixList px;
    px.add(IntVector2(3, 3), IntVector2(60, 60));
    px.add(IntVector2(60, 59), IntVector2(60, 17));
    bool add = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.drawing->draw_line(px, add));
        add = !add;
        f.mngr.end_update("Pencil");
    }
}
BENCHMARK(BM_DrawingDrawLine)->Unit(benchmark::kMillisecond);

void BM_DrawingUpdateAdjacentInfo(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    for (auto _ : state) {
        f.drawing->update_adjacent_info(IntRect(300, 100, 100, 300));
    }
}
BENCHMARK(BM_DrawingUpdateAdjacentInfo)->Unit(benchmark::kMicrosecond);

// A 2-megapixel view at fit-to-window: the whole drawing reduced by 2.
void BM_MainColDrawableUpdate(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    Threads threads(state.range(0));
    for (auto _ : state) {
        MainColDrawableUpdate u(f.drawing.get(), IntZoom2(1, 2), IntVector2(), f.maps.get(), false,
                                true, true, true);
        benchmark::DoNotOptimize(u.update());
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_MainColDrawableUpdate)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A stroke that cuts the background in two (a 3-pixel bar across it); each
// iteration is undone outside the timing.
void BM_DrawingSetColourCutting(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    DrawOneBitRLERunArray bar(3, kBgY1 - kBgY0 + 1, 0);
    bar.set_rect(IntRect(kBgY1 - kBgY0 + 1, 0, 0, 3), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.drawing->set_colour(0, IntVector2(2000, kBgY0), &bar,
                                                       sys_colour(12), nullptr, nullptr, nullptr));
        state.PauseTiming();
        f.mngr.end_update("Paint");
        f.mngr.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawingSetColourCutting)->Unit(benchmark::kMillisecond)->Iterations(2);

// A one-pixel line that cuts the background in two, as Gap Fix or the
// Pencil closing a gap: the split, and the line segments around the new
// piece formed again (over the whole grid of lines joined to it). Each
// iteration is undone outside the timing.
void BM_DrawingDrawLineCutting(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    IntPoint2PixList line;
    line.add(IntVector2(2000, kBgY0), IntVector2(2000, kBgY1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.drawing->draw_line(line, true));
        state.PauseTiming();
        f.mngr.end_update("Pencil");
        f.mngr.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawingDrawLineCutting)->Unit(benchmark::kMillisecond)->Iterations(2);

// fill of the background plus the full-size rendering of the whole drawing
// (12.6 megapixels into a new pixmap, three times the background's bounds),
// on one thread (argument 1) and on every thread (0).
void BM_FillBackgroundAndRender(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    Threads threads(state.range(0));
    const zt_region bg = f.drawing->inq_layers()->inq_layer(0)->label_at(2000, 1500);
    int flip = 0;
    for (auto _ : state) {
        DrawRegionLColourMap m(f.drawing->inq_templates_used());
        m.create_specific_region(bg, IntRect(), sys_colour(flip ? 10 : 11));
        flip ^= 1;
        f.drawing->fill(0, m);
        f.mngr.end_update("Fill");
        BeautyRegionDrawableUpdate u(f.drawing.get(), IntZoom2(), IntVector2(), f.maps.get(), true,
                                     true, true, false, true, -1, -1, nullptr);
        benchmark::DoNotOptimize(u.update());
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_FillBackgroundAndRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// fill of the background plus the full-size rendering of the background's
// bounds alone (set_area), on one thread (argument 1) and on every thread
// (0): the row compared with floodFill from the same seed, which recolours
// the region and touches nothing beyond it.
void BM_FillBackgroundAndRenderBounds(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    Threads threads(state.range(0));
    const RegionLayer* paint = f.drawing->inq_layers()->inq_layer(0);
    const zt_region bg = paint->label_at(2000, 1500);
    const IntRect bounds = paint->inq_entry(bg)->bounds;
    int flip = 0;
    for (auto _ : state) {
        DrawRegionLColourMap m(f.drawing->inq_templates_used());
        m.create_specific_region(bg, IntRect(), sys_colour(flip ? 10 : 11));
        flip ^= 1;
        f.drawing->fill(0, m);
        f.mngr.end_update("Fill");
        BeautyRegionDrawableUpdate u(f.drawing.get(), IntZoom2(), IntVector2(), f.maps.get(), true,
                                     true, true, false, true, -1, -1, nullptr);
        u.set_area(bounds);
        benchmark::DoNotOptimize(u.update());
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
    state.counters["pixels"] = static_cast<double>(bounds.x2 - bounds.x1) * (bounds.y2 - bounds.y1);
}
BENCHMARK(BM_FillBackgroundAndRenderBounds)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Autofill and the gap finder ----

// A painted source and an unpainted target, both the fixture's greyscale.
struct AutofillFixture {
    ChangeMngr mngr{4};
    std::unique_ptr<RefDrawing> src;
    std::unique_ptr<RefDrawing> target;

    static std::unique_ptr<RefDrawing> make(ChangeMngr* undo) {
        Fixture& f = fixture();
        auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
        for (int row = 0; row < kH; ++row) {
            std::copy_n(f.grey.data() + static_cast<size_t>(row) * kW, kW, pm->inq_row(row));
        }
        auto* image = new AlignedImage(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0));
        return std::make_unique<RefDrawing>(&image, nullptr, undo, nullptr);
    }

    AutofillFixture() : src(make(nullptr)), target(make(&mngr)) {
        DrawRegionLColourMap m(src->inq_templates_used());
        for (zt_region r : src->inq_layers()->inq_layer(0)->inq_regions()) {
            m.create_specific_region(r, IntRect(), sys_colour(10 + r % 20));
        }
        src->fill(0, m);
    }
};

// Every region of the target matched and filled; the step is undone
// outside the timing so each run starts unpainted.
void BM_Autofill(benchmark::State& state) {
    static AutofillFixture f;
    int filled = 0;
    for (auto _ : state) {
        filled = Autofill::autofill(f.target.get(), f.src.get(), Autofill::default_max_distance,
                                    Autofill::default_max_area_diff_pct);
        state.PauseTiming();
        f.mngr.undo();
        state.ResumeTiming();
    }
    state.counters["filled"] = filled;
}
BENCHMARK(BM_Autofill)->Unit(benchmark::kMillisecond);

// The Gap Fix tool makes a finder (a copy of the line pixels) at each press.
void BM_GapFinderMake(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    for (auto _ : state) {
        RgnLyrGapFinder finder(f.drawing.get());
        benchmark::DoNotOptimize(finder.inq_max_gap());
    }
}
BENCHMARK(BM_GapFinderMake)->Unit(benchmark::kMillisecond);

// 500 px along an unbroken grid line: the whole walk, no gap found.
void BM_FindGapAlongPath500(benchmark::State& state) {
    RgnLyrGapFinder finder(drawing_fixture(__func__).drawing.get());
    size_t found = 0;
    for (auto _ : state) {
        auto gap = finder.find_gap_along_path(IntVector2(10, 64), IntVector2(509, 64));
        found += static_cast<size_t>(gap->inq_n_points());
    }
    state.counters["gap_px"] = static_cast<double>(found);
}
BENCHMARK(BM_FindGapAlongPath500)->Unit(benchmark::kMicrosecond);

// Across the open background, where the search spends its whole budget
// (1,000,000 expansions) and answers the straight line.
void BM_FindPathAtBudget(benchmark::State& state) {
    RgnLyrGapFinder finder(drawing_fixture(__func__).drawing.get());
    bool gave_up = false;
    for (auto _ : state) {
        auto path = finder.find_path(IntVector2(1100, 600), IntVector2(3000, 2500));
        benchmark::DoNotOptimize(path->inq_n_points());
        gave_up = finder.inq_last_path_gave_up();
    }
    state.counters["gave_up"] = gave_up ? 1 : 0;
}
BENCHMARK(BM_FindPathAtBudget)->Unit(benchmark::kMillisecond);

#ifdef CELVAN_BENCH_OPENCV
// floodFill of the background from the same seed on the full-size rendering.
void BM_OpenCVFloodFillBackground(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    BeautyRegionDrawableUpdate u(f.drawing.get(), IntZoom2(), IntVector2(), f.maps.get(), true,
                                 true, true, false, true, -1, -1, nullptr);
    u.update();
    std::unique_ptr<KRVPixmap> rendering = u.get_allocated_pixmap();
    cv::Mat rgba(kH, kW, CV_8UC4, rendering->inq_data(), rendering->inq_bytes_per_row());
    // floodFill takes one or three channels.
    cv::Mat img;
    cv::cvtColor(rgba, img, cv::COLOR_RGBA2RGB);
    int flip = 0;
    for (auto _ : state) {
        const cv::Scalar c = flip ? cv::Scalar(10, 20, 30) : cv::Scalar(30, 20, 10);
        flip ^= 1;
        benchmark::DoNotOptimize(cv::floodFill(img, cv::Point(2000, kH - 1 - 1500), c, nullptr,
                                               cv::Scalar(), cv::Scalar(), 4));
    }
}
BENCHMARK(BM_OpenCVFloodFillBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

// floodFill of the same background region on a one-channel label image:
// the pixel recolouring the cutting set_colour is compared with.
void BM_OpenCVFloodFillRegion(benchmark::State& state) {
    DrawingFixture& f = drawing_fixture(__func__);
    const RegionLayer* paint = f.drawing->inq_layers()->inq_layer(0);
    const zt_region bg = paint->label_at(2000, 1500);
    cv::Mat img(kH, kW, CV_8U);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            img.at<unsigned char>(kH - 1 - y, x) = paint->label_at(x, y) == bg ? 1 : 0;
        }
    }
    int flip = 0;
    for (auto _ : state) {
        const unsigned char to = flip ? 1 : 2;
        flip ^= 1;
        benchmark::DoNotOptimize(cv::floodFill(img, cv::Point(2000, kH - 1 - 1500), cv::Scalar(to),
                                               nullptr, cv::Scalar(), cv::Scalar(), 4));
    }
}
BENCHMARK(BM_OpenCVFloodFillRegion)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The drawing's folder: save_all (greyscale TIFF and layers file, a new
// generation each time) and a whole load (files read, layers and adjacent
// information rebuilt) of the fixture with its two reg layers, on one thread
// (argument 1) and on every thread (0).
struct FolderFixture {
    std::string folder;
    std::unique_ptr<Drawing> drawing;

    FolderFixture() {
        char pattern[] = "/tmp/celvan-bench-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/1.drw";
        Fixture& f = fixture();
        auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
        for (int row = 0; row < kH; ++row) {
            std::copy_n(f.grey.data() + static_cast<size_t>(row) * kW, kW, pm->inq_row(row));
        }
        AlignedPixmap image(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0), true);
        drawing = std::make_unique<Drawing>(&image, new KRVFile(KRVString(folder), false, false),
                                            nullptr, nullptr);
        std::vector<RegSource> regs(2);
        regs[0].mask = f.reg0;
        regs[1].mask = f.reg1;
        drawing->set_reg_sources(std::move(regs));
        drawing->process(ProcessParams());
        drawing->save_all();
    }
    ~FolderFixture() { std::filesystem::remove_all(std::filesystem::path(folder).parent_path()); }
};

FolderFixture& folder_fixture() {
    static FolderFixture f;
    return f;
}

void BM_DrawingSave(benchmark::State& state) {
    FolderFixture& f = folder_fixture();
    Threads threads(state.range(0));
    for (auto _ : state) {
        if (!f.drawing->save_all()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_DrawingSave)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawingLoad(benchmark::State& state) {
    FolderFixture& f = folder_fixture();
    Threads threads(state.range(0));
    for (auto _ : state) {
        KRVString message;
        std::unique_ptr<Drawing> d =
            Drawing::load(KRVFile(KRVString(f.folder), false, false), nullptr, true, &message);
        if (d->inq_is_missing()) {
            state.SkipWithError("the load failed");
            break;
        }
        benchmark::DoNotOptimize(d.get());
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_DrawingLoad)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A scanned page becoming a drawing ----
// One A4 page at 300 dpi (2480 x 3508, 8-bit grey, a few pencil lines)
// processed into a drawing and saved into a level folder, as a scan into
// a level does. Goal: below 1 s on one core (Arg 1: one thread).
void BM_ScannedA4ToSavedDrawing(benchmark::State& state) {
    constexpr int w = 2480;
    constexpr int h = 3508;
    std::vector<std::uint8_t> page(static_cast<std::size_t>(w) * h, 250);
    for (int row = 0; row < h; ++row) {
        for (int x : {w / 4 + row / 8, w / 2, 3 * w / 4 - row / 8}) {
            for (int t = 0; t < 4; ++t) {
                page[static_cast<std::size_t>(row) * w + std::clamp(x + t, 0, w - 1)] = 20;
            }
        }
    }
    for (int x = 0; x < w; ++x) {
        for (int t = 0; t < 4; ++t) {
            page[static_cast<std::size_t>(h / 2 + t) * w + x] = 20;
        }
    }
    const std::filesystem::path level = std::filesystem::temp_directory_path() /
                                        ("bench_scan_" + std::to_string(::getpid()) + ".lvl");
    Threads threads(state.range(0));
    ChangeMngr mngr(1);
    int n = 0;
    for (auto _ : state) {
        auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
        for (int row = 0; row < h; ++row) {
            std::copy_n(page.data() + static_cast<std::size_t>(row) * w, w, pm->inq_row(row));
        }
        auto* image = new AlignedImage(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0));
        auto* file = new KRVFile(KRVString((level / (std::to_string(++n) + ".drw")).string()));
        RefDrawing drawing(&image, file, &mngr, nullptr);
        KRVString message;
        if (!DrawingProvider::save_drawing(drawing, true, &message)) {
            state.SkipWithError(message.c_str());
            break;
        }
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
    std::error_code ec;
    std::filesystem::remove_all(level, ec);
}
BENCHMARK(BM_ScannedA4ToSavedDrawing)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Drawings copied into a colour model ----
// Fifty A4 drawings (2480 x 3508) of a level, each using the model and
// another model whose ink paints some regions, added to the model as
// copies: each is duplicated into a folder of its own in the model,
// stripped of the other model's colours and written whole, as the model
// browser's "Add Drawings..." does. Goal: below 10 s on two cores (Arg 2).
void BM_CopyDrawingsIntoModel(benchmark::State& state) {
    namespace fs = std::filesystem;
    constexpr int w = 2480;
    constexpr int h = 3508;
    constexpr int count = 50;
    const fs::path root =
        fs::temp_directory_path() / ("bench_model_copy_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
    const KRVFile model(KRVString((root / "coat.crm").c_str()), false, false);
    const KRVFile other(KRVString((root / "hat.crm").c_str()), false, false);
    for (const KRVFile* m : {&model, &other}) {
        KRVFile made(*m);
        made.set_string_value("Name", "m");
        if (!DrawPalListUtils::create_default_model_files(&made, nullptr)) {
            state.SkipWithError("the models could not be written");
            return;
        }
    }
    DrawingProvider::set_drawing_funcs(RefDrawing::create_functions());
    Threads threads(state.range(0));
    ChangeMngr mngr(1);
    {
        // One page with a grid of pencil lines, using both models, saved
        // once and copied as the level's fifty drawings.
        std::vector<std::uint8_t> page(static_cast<std::size_t>(w) * h, 250);
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                if (row % 400 < 4 || x % 400 < 4) {
                    page[static_cast<std::size_t>(row) * w + x] = 20;
                }
            }
        }
        auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
        for (int row = 0; row < h; ++row) {
            std::copy_n(page.data() + static_cast<std::size_t>(row) * w, w, pm->inq_row(row));
        }
        auto* image = new AlignedImage(pm, true, BitmapAlignment(300, Vector2(), "b", 0, 0, 0));
        const fs::path first = root / "walk.lvl" / "1.drw";
        auto* drawing = new RefDrawing(&image, new KRVFile(KRVString(first.c_str()), false, false),
                                       &mngr, nullptr);
        const int id = DrawingProvider::adopt(drawing);
        DrawPalListUtils::add_colour_model(id, model);
        const int key = DrawPalListUtils::add_colour_model(id, other);
        DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
        std::vector<std::pair<zt_region, zt_lcolour>> paint;
        const std::vector<zt_region> regions = drawing->inq_layers()->inq_layer(0)->inq_regions();
        for (std::size_t i = 0; i < regions.size(); i += 2) {
            paint.emplace_back(regions[i], static_cast<zt_lcolour>((key << 8) | 255));
        }
        drawing->recolour_regions(0, paint, nullptr);
        KRVString message;
        if (!drawing->save_all(&message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        DrawingProvider::release_drawing_id(id);
        for (int i = 2; i <= count; ++i) {
            fs::copy(first, root / "walk.lvl" / (std::to_string(i) + ".drw"),
                     fs::copy_options::recursive);
        }
    }
    for (auto _ : state) {
        DrawingList list(nullptr);
        for (int i = 1; i <= count; ++i) {
            const KRVFile source(
                KRVString((root / "walk.lvl" / (std::to_string(i) + ".drw")).c_str()), false,
                false);
            const int source_id = DrawingProvider::get_drawing(source, false);
            Drawing* copy = DrawingProvider::inq_drawing_funcs()[2](new KRVFile(source), &mngr);
            const Drawing* original = DrawingProvider::inq_header(source_id);
            const int id = DrawingListUtils::insert_drawing(&list, list.size(),
                                                            original->inq_name(), copy, model);
            Drawing* made = DrawingProvider::lock(id);
            made->copy_colour_models_from(original);
            DrawingProvider::release_drawing(source);
            DrawingUtils::strip_attributes_except(id, model);
            DrawPalListUtils::add_colour_model(id, model);
            DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
            KRVString message;
            const bool saved = made->save_all(&message);
            DrawingProvider::unlock(id);
            if (!saved) {
                state.SkipWithError(message.c_str());
                break;
            }
        }
        state.PauseTiming();
        DrawingListUtils::release_drawings(&list);
        for (int i = 1; i <= count; ++i) {
            fs::remove_all(root / "coat.crm" / (std::to_string(i) + ".drw"), ec);
        }
        state.ResumeTiming();
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
    DrawingProvider::delete_our_objects();
    fs::remove_all(root, ec);
}
BENCHMARK(BM_CopyDrawingsIntoModel)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
