// The drawing canvas on a 4096 x 3072 drawing made by code (300 dpi): a grid
// of one-pixel lines making about 2,000 cells around one 4-megapixel
// background region, antialiased line edges and specks. The canvas shows it
// in a 1920 x 1080 view fitted to the window (each screen pixel averages a
// 2 x 2 block of drawing pixels at the fitted zoom).
//
// Argument: the threads the pixel kernels may use (2 is the goal's machine,
// 0 every hardware thread, 1 the render's own work without hand-offs
// between threads).
//
//   BM_RedrawFitToWindow  a full redraw of the view from scratch (the kept
//                         render dropped first); goal < 30 ms on 2 threads
//   BM_FillAndRedraw      a fill of the background region, then the
//                         canvas's redraw of the changed area the change
//                         union reports; goal < 16 ms on 2 threads
//   BM_FillOnly           the fill alone, for comparison
//   BM_RedrawKept         a redraw that reuses the kept render
//   BM_PaintingCanvasClick  the whole path of a click on Pigmora's painting
//                         canvas showing the drawing as the store's current
//                         drawing: the fill, then the canvas's update (it
//                         follows the store, asks to redraw what the
//                         drawing's recorder reports and counts the
//                         unpainted regions) and the redraw of what it
//                         asked for; goal < 16 ms on 2 threads (built where
//                         Pigmora's windows are)
//
// The recording painter stands in for the screen, so the figures are the
// canvas's own work (the screen's image blit is not in them).
//
// The sequence browser: 200 scanned drawings of 2480 x 3508 (A4 at 300 dpi;
// BENCH_BROWSER_DRAWINGS sets another count) in draft mode, a grid of 8
// columns:
//   BM_BrowserBuildThumbnails  every thumbnail rendered the first time (the
//                              whole grid in one view); goal < 5 s on 2 threads
//   BM_BrowserRedrawKept       a full redraw of a 1280 x 900 view with the
//                              thumbnails kept; goal < 30 ms
//   BM_BrowserScrollRow        scrolling one row and redrawing; goal < 16 ms

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"
#include "platform/pgfvui/ZtCanvasChangeUnion.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#ifdef CELVAN_BENCH_PAINTING_CANVAS
#include <cmath>

#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegSource.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "zteditdrawui/tools/ExtraDrawingMgr.h"
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"
#include "zteditdrawui/tools/ZtRegInk.h"
#include "zteditdrawui/tools/ZtRegionPickTool.h"
#endif

namespace {

constexpr int kW = 4096;
constexpr int kH = 3072;
constexpr int kBgX0 = 1024, kBgX1 = 3072, kBgY0 = 512, kBgY1 = 2560;

bool in_background(int x, int y) {
    return x > kBgX0 && x < kBgX1 && y > kBgY0 && y < kBgY1;
}

KRVPixmap* make_greyscale() {
    auto* pm = new KRVPixmap(kW, kH, kPixTypeGrey8);
    for (int row = 0; row < kH; ++row) {
        std::fill_n(pm->inq_row(row), kW, 255);
    }
    auto set = [&](int x, int y, unsigned char v) {
        unsigned char& p = pm->inq_row(kH - 1 - y)[x];
        p = std::min(p, v);
    };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool on_grid =
                (x % 64 == 0 || y % 64 == 0 || x == kW - 1 || y == kH - 1) && !in_background(x, y);
            if (on_grid) {
                set(x, y, 0);
                if (x > 0) {
                    set(x - 1, y, 190);
                }
                if (x + 1 < kW) {
                    set(x + 1, y, 190);
                }
            }
        }
    }
    int cell = 0;
    for (int cy = 0; cy + 64 <= kH; cy += 64) {
        for (int cx = 0; cx + 64 <= kW; cx += 64) {
            if (in_background(cx + 32, cy + 32) || cell++ % 5 != 0) {
                continue;
            }
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    set(cx + 30 + dx, cy + 30 + dy, 20);
                }
            }
        }
    }
    return pm;
}

// Paints the part of area that the canvas shows, as its view would.
void paint_area(ZtCanvas_PBC& canvas, const BoundingBox& area) {
    RecordingPainter painter;
    painter.set_view(canvas.inq_zoom_xy(), canvas.inq_zoom().x, canvas.inq_s_area());
    const BoundingBox shown = area & BoundingBox(canvas.inq_area());
    if (!shown.is_empty()) {
        canvas.display(painter, shown.inq_rectangle());
    }
    benchmark::DoNotOptimize(painter.inq_items().size());
}

struct CanvasFixture {
    ChangeMngr mngr{100};
    int id = -1;
    ZtCanvas_PBC canvas;
    DisplayDraw* dd = nullptr;
    std::unique_ptr<ZtCanvasChangeUnion> changes;
    zt_region background = ZT_NO_REGION;

    CanvasFixture() {
        auto* image = new AlignedImage(make_greyscale(), true,
                                       BitmapAlignment(300, Vector2(), "bench", 0, 0, 0));
        id = DrawingProvider::adopt(new RefDrawing(&image, nullptr, &mngr, nullptr));
        canvas.resized(Vector2(1920, 1080));
        dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
        canvas.add_graphic(dd);
        canvas.zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        changes = std::make_unique<ZtCanvasChangeUnion>(&canvas);
        changes->unite_changes();
        DrawingBorrow d(id);
        background = d->inq_layers()->inq_layer(0)->label_at(2000, 1500);
    }

    void redraw(const BoundingBox& area) { paint_area(canvas, area); }

    bool fill_background(int colour) {
        DrawingBorrow d(id);
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(
            background, IntRect(),
            TemplateColour(SysPalTemplate::inq_syspal_template(), static_cast<uint8_t>(colour)));
        const bool changed = d->fill(0, m);
        mngr.end_update("Fill");
        return changed;
    }
};

CanvasFixture& fixture() {
    static CanvasFixture f;
    return f;
}

struct Threads {
    explicit Threads(int64_t n) { PixelParallel::set_thread_limit(static_cast<int>(n)); }
    ~Threads() { PixelParallel::set_thread_limit(0); }
};

void BM_RedrawFitToWindow(benchmark::State& state) {
    Threads threads(state.range(0));
    CanvasFixture& f = fixture();
    for (auto _ : state) {
        f.dd->clear_cache();
        f.redraw(BoundingBox(f.canvas.inq_area()));
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_RedrawFitToWindow)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FillAndRedraw(benchmark::State& state) {
    Threads threads(state.range(0));
    CanvasFixture& f = fixture();
    f.redraw(BoundingBox(f.canvas.inq_area()));
    int flip = 0;
    for (auto _ : state) {
        f.fill_background(flip ? 2 : 0);
        flip ^= 1;
        const BoundingBox changed = f.changes->unite_changes();
        f.redraw(changed);
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_FillAndRedraw)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FillOnly(benchmark::State& state) {
    CanvasFixture& f = fixture();
    int flip = 0;
    for (auto _ : state) {
        f.fill_background(flip ? 2 : 0);
        flip ^= 1;
    }
    f.changes->unite_changes();
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMicrosecond);

void BM_RedrawKept(benchmark::State& state) {
    CanvasFixture& f = fixture();
    f.redraw(BoundingBox(f.canvas.inq_area()));
    for (auto _ : state) {
        f.redraw(BoundingBox(f.canvas.inq_area()));
    }
}
BENCHMARK(BM_RedrawKept)->Unit(benchmark::kMicrosecond);

#ifdef CELVAN_BENCH_PAINTING_CANVAS
// The fixture's drawing as the current drawing of a painting canvas of
// 1920 x 1080, fitted to the window.
struct PaintingFixture {
    ZtDrawCanvas canvas;

    PaintingFixture() {
        CanvasFixture& f = fixture();
        canvas.resized(Vector2(1920, 1080));
        const KRVRectangle frame = f.dd->inq_frame();
        CurrViewMngr::inq_sysmngr()->set_union(frame);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(f.id, -1, -1);
        canvas.update();
        canvas.zoom_rect_to_win(frame, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        canvas.update();
        redraw();
    }

    // Paints what the canvas asked for, as its view would.
    void redraw() {
        RecordingPainter painter;
        painter.set_view(canvas.inq_zoom_xy(), canvas.inq_zoom().x, canvas.inq_s_area());
        const BoundingBox asked = canvas.inq_redraw_all_pending()
                                      ? BoundingBox(canvas.inq_area())
                                      : canvas.inq_redraw_area() & BoundingBox(canvas.inq_area());
        if (!asked.is_empty()) {
            canvas.display(painter, asked.inq_rectangle());
        }
        canvas.clear_pending_redraw();
        benchmark::DoNotOptimize(painter.inq_items().size());
    }
};

void BM_PaintingCanvasClick(benchmark::State& state) {
    Threads threads(state.range(0));
    static PaintingFixture p;
    CanvasFixture& f = fixture();
    int flip = 0;
    for (auto _ : state) {
        f.fill_background(flip ? 2 : 0);
        flip ^= 1;
        p.canvas.update();
        p.redraw();
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
    state.counters["unpainted"] = p.canvas.inq_ui_unfilled_areas();
}
BENCHMARK(BM_PaintingCanvasClick)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
#endif

// A4 at 300 dpi: a frame and a diagonal, the rest paper.
KRVPixmap* make_page() {
    constexpr int w = 2480;
    constexpr int h = 3508;
    auto* pm = new KRVPixmap(w, h, kPixTypeGrey8);
    for (int row = 0; row < h; ++row) {
        unsigned char* p = pm->inq_row(row);
        std::fill_n(p, w, 255);
        p[100] = p[w - 100] = 0;
        p[std::min(w - 1, row * w / h)] = 0;
        if (row == 100 || row == h - 100) {
            std::fill_n(p + 100, w - 200, 0);
        }
    }
    return pm;
}

int browser_count() {
    const char* n = std::getenv("BENCH_BROWSER_DRAWINGS");
    return n ? std::max(1, std::atoi(n)) : 200;
}

struct BrowserFixture {
    DrawingList list{nullptr};
    CurrDrawMngr mngr;
    SeqBrowserCanvas_PBC browser;
    std::unique_ptr<SeqBrowserScrollDelegate> scroll;

    BrowserFixture() {
        const int n = browser_count();
        for (int i = 0; i < n; ++i) {
            AlignedPixmap page(make_page(), true, BitmapAlignment(300, Vector2(), "bench", 0, 0, 0),
                               true);
            list.insert(DrawingProvider::adopt(new Drawing(&page, nullptr, nullptr, nullptr)), i);
        }
        browser.set_grid_columns(8);
        browser.set_orientation(2);
        browser.set_list(&list, &mngr);
        scroll = std::make_unique<SeqBrowserScrollDelegate>(&browser);
    }

    void show_whole() {
        const KRVRectangle f = browser.inq_frame();
        browser.resized(Vector2(f.inq_width(), f.inq_height()));
        browser.set_zoom(Zoom2(ScaleVector2(1.0), f.inq_origin()));
    }
    void show_view() {
        browser.resized(Vector2(1280, 900));
        const KRVRectangle f = browser.inq_frame();
        browser.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(f.inq_left(), f.inq_top() - 900)));
    }
    void redraw() {
        RecordingPainter painter;
        browser.display(painter, browser.inq_area());
        benchmark::DoNotOptimize(painter.inq_items().size());
    }
};

BrowserFixture& browser_fixture() {
    static BrowserFixture f;
    return f;
}

void BM_BrowserBuildThumbnails(benchmark::State& state) {
    Threads threads(state.range(0));
    BrowserFixture& f = browser_fixture();
    f.show_whole();
    for (auto _ : state) {
        for (int i = 0; i < f.browser.inq_num_thumbnails(); ++i) {
            f.browser.inq_thumbnail(i)->clear_cache();
        }
        f.redraw();
    }
    state.counters["drawings"] = f.browser.inq_num_thumbnails();
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_BrowserBuildThumbnails)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BrowserRedrawKept(benchmark::State& state) {
    BrowserFixture& f = browser_fixture();
    f.show_view();
    f.redraw();
    for (auto _ : state) {
        f.redraw();
    }
}
BENCHMARK(BM_BrowserRedrawKept)->Unit(benchmark::kMillisecond);

void BM_BrowserScrollRow(benchmark::State& state) {
    BrowserFixture& f = browser_fixture();
    f.show_view();
    f.redraw();
    int dir = 1;
    for (auto _ : state) {
        if (!f.scroll->scroll_cells(dir)) {
            dir = -dir;
            f.scroll->scroll_cells(dir);
        }
        f.redraw();
    }
}
BENCHMARK(BM_BrowserScrollRow)->Unit(benchmark::kMillisecond);

}  // namespace

#ifdef CELVAN_BENCH_PAINTING_CANVAS
// The painting tools on the same drawing, in a painting canvas fitted to a
// 1920 x 1080 view, driven by mouse events through the canvas:
//   BM_PencilStrokeApply  a 100-pixel Pencil stroke inside one grid cell
//                         (two segments of 50), applied (the line drawing,
//                         the split check of the cell's region, the undo
//                         step) and the redraw of the area the change
//                         reports; goal < 5 ms
//   BM_EraserBoxApply     an Eraser box over 1,000 pixels of the line on
//                         the background region's left edge, applied (the
//                         regions either side merge) and redrawn; goal
//                         < 10 ms
//   BM_PaintbrushStroke, BM_PaintbrushStoreOnly, BM_TraceBrushRebuild,
//   BM_TraceBrushStroke, BM_ExtraLayersRebuild: see below
// Each iteration is undone outside the timing, so every one starts from
// the same drawing.

namespace {

// The current drawing and view are process-wide and the painting canvas
// above sets them; a tool canvas follows the current drawing on its update,
// so it would swap its own drawing for that one. None, as in a fresh
// process.
void clear_current_drawing() {
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
    CurrViewMngr* views = CurrViewMngr::inq_sysmngr();
    views->set_current(KRVRectangle());
    views->set_saved(KRVRectangle());
    views->set_union(KRVRectangle());
}

// What a benchmark on a tool canvas may change and must find as the fixture
// left it: the drawing (every step undone), the current colour, the tool,
// the view, the display mode, the safety toggles and the pick guard. Run
// together, one benchmark would otherwise start from the state the one
// before it left behind and time something else.
struct StartState {
    TemplateColour colour;
    int display_mode = 0;
    bool ink_safety = true;
    bool paint_safety = true;

    void capture(ZtDrawCanvas& canvas, ZtDrawToolkit& toolkit) {
        colour = CurrLColManager::inq_sysmanager()->inq_currlcol();
        display_mode = canvas.inq_display_mode();
        ink_safety = toolkit.inq_ink_safety_on();
        paint_safety = toolkit.inq_paint_safety_on();
    }

    void restore(ChangeMngr& mngr, ZtDrawCanvas& canvas, ZtDrawToolkit& toolkit,
                 DisplayDraw* dd) const {
        clear_current_drawing();
        toolkit.apply_edits();
        // Pan holds no edit and no pick, so the benchmark's own tool is
        // entered afresh.
        toolkit.activate_tool(ZtDrawToolkit::pan);
        mngr.end_update(nullptr);
        while (mngr.can_undo(nullptr)) {
            mngr.undo();
        }
        CurrLColManager::inq_sysmanager()->set_currlcol(colour);
        if (toolkit.inq_ink_safety_on() != ink_safety) {
            toolkit.flip_ink_safety();
        }
        if (toolkit.inq_paint_safety_on() != paint_safety) {
            toolkit.flip_paint_safety();
        }
        canvas.zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        canvas.set_display_mode(display_mode);
        // Pointer travel clears the guard a click leaves against picking.
        const Vector2 c = canvas.screen2canvas(Vector2(20, 20));
        const double step = canvas.screen2canvas_length(ZtCanvas_PBC::pick_guard_travel + 1);
        for (const Vector2& p : {c, c + Vector2(step, 0), c}) {
            KRVMouseEvent e(KRVMouseEvent::MouseMoved, p, 0, 0, KRVMouseEvent::NoButton, &canvas);
            e.set_screen_location(canvas.canvas2screen(p));
            canvas.mouse_moved(&e);
        }
        canvas.update();
        canvas.clear_pending_redraw();
    }
};

// Benchmark set-up that fails the benchmark, rather than let it report a
// figure for other work, when its counter shows the starting state is not
// the one it measures.
bool require(benchmark::State& state, bool ok, const char* what) {
    if (!ok) {
        state.SkipWithError(what);
    }
    return ok;
}

// A painting canvas of 1920 x 1080 fitted to one drawing on its own undo
// manager, with the toolkit on it and mouse events sent through it.
struct PaintingStage {
    ChangeMngr mngr{100};
    int id = -1;
    ZtDrawCanvas canvas;
    ZtDrawToolkit toolkit;
    DisplayDraw* dd = nullptr;
    StartState start;

    // Shows the drawing (adopted by the store) and settles the canvas.
    void show(int drawing_id) {
        id = drawing_id;
        canvas.resized(Vector2(1920, 1080));
        dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
        canvas.add_graphic(dd);
        canvas.zoom_rect_to_win(dd->inq_frame(), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true);
        toolkit.set_canvas(&canvas);
        settle();
    }

    Vector2 at(int x, int y) const {
        return (dd->draw2canvas(IntVector2(x, y)) + dd->draw2canvas(IntVector2(x + 1, y + 1))) /
               2.0;
    }

    void send(KRVMouseEvent::Kind kind, const Vector2& p, int mods) {
        KRVMouseEvent e(kind, p, mods, 1, KRVMouseEvent::LeftButton, &canvas);
        e.set_screen_location(canvas.canvas2screen(p));
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }

    void stroke(const std::vector<Vector2>& points, int mods = 0) {
        send(KRVMouseEvent::MouseDown, points.front(), mods);
        for (const Vector2& p : points) {
            send(KRVMouseEvent::MouseDragged, p, mods);
        }
        send(KRVMouseEvent::MouseUp, points.back(), mods);
    }

    void settle() {
        canvas.update();
        canvas.clear_pending_redraw();
    }
};

// Undoes the iteration's step with the timer paused; answers whether there
// was one.
bool undo_outside_timing(benchmark::State& state, PaintingStage& f) {
    state.PauseTiming();
    bool undone = false;
    if (f.mngr.can_undo(nullptr)) {
        undone = f.mngr.undo();
    }
    f.settle();
    state.ResumeTiming();
    return undone;
}

struct ToolFixture : PaintingStage {
    ToolFixture() {
        auto* image = new AlignedImage(make_greyscale(), true,
                                       BitmapAlignment(300, Vector2(), "bench", 0, 0, 0));
        show(DrawingProvider::adopt(new RefDrawing(&image, nullptr, &mngr, nullptr)));
        redraw_pending();  // the kept render of the whole view
        start.capture(canvas, toolkit);
        warm_up();
    }

    // The drawing's first edit and undo build what later ones reuse; done
    // here, a benchmark run alone times the same work as one run after
    // others.
    void warm_up() {
        toolkit.activate_tool(ZtDrawToolkit::pencil);
        stroke({at(132, 134), at(182, 134)});
        toolkit.apply_edits();
        redraw_pending();
        mngr.undo();
        settle();
    }

    // The state the fixture was built in; each benchmark starts here.
    void reset() {
        start.restore(mngr, canvas, toolkit, dd);
        redraw_pending();
    }

    // Unites the change reports and paints what they ask for.
    void redraw_pending() {
        canvas.update();
        const BoundingBox area = canvas.inq_redraw_area();
        canvas.clear_pending_redraw();
        paint_area(canvas, area);
    }

    int line_pixels_in(int x1, int y1, int x2, int y2) {
        DrawingBorrow d(id);
        const RegionLayer* lines = d->inq_layers()->inq_layer(1);
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += lines->label_at(x, y) != ZT_NO_REGION;
            }
        }
        return n;
    }
};

ToolFixture& tool_fixture() {
    clear_current_drawing();
    static ToolFixture f;
    f.reset();
    return f;
}

void BM_PencilStrokeApply(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    f.toolkit.activate_tool(ZtDrawToolkit::pencil);
    // Cell (128, 128)-(192, 192), clear of its lines and of its speck.
    const std::vector<Vector2> path = {f.at(132, 134), f.at(182, 134), f.at(182, 184)};
    for (auto _ : state) {
        f.stroke(path);
        f.toolkit.apply_edits();
        f.redraw_pending();
        if (!require(state, undo_outside_timing(state, f), "the stroke recorded no step")) {
            break;
        }
    }
}
BENCHMARK(BM_PencilStrokeApply)->Unit(benchmark::kMillisecond);

void BM_EraserBoxApply(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    f.toolkit.activate_tool(ZtDrawToolkit::eraser);
    const int x = kBgX0;
    const int y0 = 700, y1 = 1699;
    const std::vector<Vector2> box = {f.at(x, y0) - Vector2(0.01, 0.01),
                                      f.at(x, y1) + Vector2(0.01, 0.01)};
    const int line_pixels = f.line_pixels_in(x - 1, y0, x + 1, y1);
    state.counters["line_pixels"] = line_pixels;
    if (!require(state, line_pixels >= y1 - y0 + 1, "the box holds less than 1,000 line pixels")) {
        return;
    }
    for (auto _ : state) {
        f.stroke(box, 4);
        f.toolkit.apply_edits();
        f.redraw_pending();
        if (!require(state, undo_outside_timing(state, f), "the erase recorded no step")) {
            break;
        }
    }
}
BENCHMARK(BM_EraserBoxApply)->Unit(benchmark::kMillisecond);

// The region-pick tools on the same canvas, the current colour Clear (a
// paint colour every unpainted region may take):
//   BM_FillPaintPointerMotion  Fill Paint's pointer moving from one grid
//                              cell to the next: the pick map's update, the
//                              outline of the new cell and the redraw of the
//                              old one; goal < 8 ms
//   BM_FillPaintClickBackground  a click on the background region, from the
//                              press to the redrawn view (the fill, the undo
//                              step, the canvas's update and redraw); goal
//                              < 16 ms on 2 threads
//   BM_FillPaintBoxAllCells    a box over the whole drawing: the drag that
//                              picks every cell and the background, the
//                              outline, the release's fill and the redraw;
//                              goal < 50 ms
//   BM_FillPaintBoxPickMap     the pick map of that box alone
//   BM_SmartFillWholeDrawing   a Smart Fill box over the whole drawing: the
//                              store's smart fill of the whole rectangle, and
//                              the release; goal < 20 ms (its cells are larger
//                              than smart fill's small regions, so it scans
//                              the drawing and fills nothing)
// Changes are undone outside the timing.

void pick_move(ToolFixture& f, const Vector2& p) {
    KRVMouseEvent e(KRVMouseEvent::MouseMoved, p, 0, 0, KRVMouseEvent::NoButton, &f.canvas);
    e.set_screen_location(f.canvas.canvas2screen(p));
    f.canvas.mouse_moved(&e);
}

void use_pick_tool(ToolFixture& f, int id) {
    CurrLColManager::inq_sysmanager()->set_currlcol(
        TemplateColour(SysPalTemplate::inq_syspal_template(), 1));
    f.toolkit.activate_tool(id);
}

int picked_regions(ToolFixture& f) {
    auto* tool = dynamic_cast<ZtRegionPickTool*>(f.toolkit.inq_current_tool());
    return tool && tool->inq_pick_map() ? tool->inq_pick_map()->inq_num_regions() : 0;
}

// Every grid cell off the background, and the background: what a box over
// the whole unpainted drawing picks.
constexpr int kAllRegions =
    (kW / 64) * (kH / 64) - ((kBgX1 - kBgX0) / 64) * ((kBgY1 - kBgY0) / 64) + 1;

void BM_FillPaintPointerMotion(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    use_pick_tool(f, ZtDrawToolkit::fill_paint);
    // Cells (64, 64)-(128, 128) and the next to the right, off their specks.
    const Vector2 cells[2] = {f.at(80, 100), f.at(144, 100)};
    int i = 0;
    for (auto _ : state) {
        i ^= 1;
        pick_move(f, cells[i]);
        f.redraw_pending();
    }
    const int picked = picked_regions(f);
    state.counters["picked"] = picked;
    require(state, picked == 1, "the pointer picked no cell");
}
BENCHMARK(BM_FillPaintPointerMotion)->Unit(benchmark::kMillisecond);

void BM_FillPaintClickBackground(benchmark::State& state) {
    Threads threads(state.range(0));
    ToolFixture& f = tool_fixture();
    use_pick_tool(f, ZtDrawToolkit::fill_paint);
    const Vector2 bg = f.at(2000, 1500);
    for (auto _ : state) {
        state.PauseTiming();
        pick_move(f, bg + Vector2(f.canvas.screen2canvas_length(state.iterations() % 2), 0));
        f.redraw_pending();
        state.ResumeTiming();
        f.stroke({bg});
        f.redraw_pending();
        if (!require(state, undo_outside_timing(state, f), "the click filled nothing")) {
            break;
        }
    }
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_FillPaintClickBackground)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_FillPaintBoxAllCells(benchmark::State& state) {
    Threads threads(state.range(0));
    ToolFixture& f = tool_fixture();
    use_pick_tool(f, ZtDrawToolkit::fill_paint);
    const std::vector<Vector2> box = {f.at(-4, -4), f.at(kW / 2, kH / 2), f.at(kW + 3, kH + 3)};
    int picked = 0;
    for (auto _ : state) {
        f.stroke(box);
        f.redraw_pending();
        state.PauseTiming();
        picked = picked_regions(f);
        state.ResumeTiming();
        undo_outside_timing(state, f);
    }
    state.counters["picked"] = picked;
    require(state, picked == kAllRegions, "the box did not pick every region");
    state.counters["threads"] = PixelParallel::inq_thread_limit();
}
BENCHMARK(BM_FillPaintBoxAllCells)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

// The pick map of that box alone, for comparison with the whole path.
void BM_FillPaintBoxPickMap(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    use_pick_tool(f, ZtDrawToolkit::fill_paint);
    auto* tool = dynamic_cast<ZtRegionPickTool*>(f.toolkit.inq_current_tool());
    const BoundingBox box(f.at(-4, -4), f.at(kW + 3, kH + 3));
    int picked = 0;
    for (auto _ : state) {
        picked = tool->pick_in_box(box, 0)->inq_num_regions();
    }
    state.counters["picked"] = picked;
    require(state, picked == kAllRegions, "the box did not pick every region");
}
BENCHMARK(BM_FillPaintBoxPickMap)->Unit(benchmark::kMillisecond);

void BM_SmartFillWholeDrawing(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    use_pick_tool(f, ZtDrawToolkit::smart_fill);
    const std::vector<Vector2> box = {f.at(-4, -4), f.at(kW / 2, kH / 2), f.at(kW + 3, kH + 3)};
    for (auto _ : state) {
        f.stroke(box);
        f.redraw_pending();
        undo_outside_timing(state, f);
    }
    state.counters["picked"] = picked_regions(f);
}
BENCHMARK(BM_SmartFillWholeDrawing)->Unit(benchmark::kMillisecond);
// A Paintbrush stroke 200 pixels long across the background region at a
// brush radius of 8 drawing pixels, the view zoomed about it to one screen
// pixel per drawing pixel: the press, ten drag events of 20 pixels (each
// builds its segment's mask, checks the safety and renders its highlight)
// and the release, which colours the stroke in the store and records the
// step "Paint Brush"; goal < 10 ms.
void BM_PaintbrushStroke(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    const Vector2 centre = f.at(1600, 1500);
    const auto d2c = f.dd->inq_zoom_d2c().inq_scale();
    const double factor = 1.0 / (f.canvas.GraphicCanvas_PBC::inq_zoom() * (d2c.x + d2c.y) / 2.0);
    f.canvas.zoom_about(centre, factor, false);
    f.settle();
    ZtFreehandBrushTool::set_shared_radius(8.0, 1.0);
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(2));
    f.toolkit.activate_tool(ZtDrawToolkit::paintbrush);
    std::vector<Vector2> path;
    for (int i = 0; i <= 10; ++i) {
        path.push_back(f.at(1500 + 20 * i, 1500));
    }
    // One stroke outside the timing shows that the stroke paints and
    // highlights (counters), then is undone.
    auto* brush = dynamic_cast<ZtFreehandBrushTool*>(f.toolkit.inq_current_tool());
    const int highlights = brush ? brush->inq_highlight_count() : 0;
    f.stroke(path);
    const int shown = brush ? brush->inq_highlight_count() - highlights : -1;
    const bool recorded = f.mngr.inq_undo_menu_text() == KRVString("Undo Paint Brush");
    state.counters["highlights"] = shown;
    state.counters["recorded"] = recorded;
    f.mngr.undo();
    f.settle();
    if (!require(state, shown > 0 && recorded, "the stroke neither highlighted nor painted")) {
        f.canvas.zoom_about(centre, 1.0 / factor, false);
        return;
    }
    for (auto _ : state) {
        f.stroke(path);
        undo_outside_timing(state, f);
    }
    f.canvas.zoom_about(centre, 1.0 / factor, false);
    f.settle();
}
BENCHMARK(BM_PaintbrushStroke)->Unit(benchmark::kMillisecond);

// The store's part of that stroke: set_colour of the same mask on the
// paint layer and the step recorded; goal < 5 ms.
void BM_PaintbrushStoreOnly(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    DrawOneBitRLERunArray mask(200 + 2 * 10, 2 * 10 + 1, 0);
    for (int dy = -8; dy <= 8; ++dy) {
        const int half = static_cast<int>(std::sqrt(64.0 - dy * dy));
        mask.set_rect(IntRect(IntVector2(10 - half, 10 + dy), IntVector2(210 + half + 1, 11 + dy)),
                      true);
    }
    const TemplateColour colour = SysTempCol::inq_system_colour(2);
    for (auto _ : state) {
        {
            DrawingBorrow d(f.id);
            d->set_colour(0, IntVector2(1490, 1490), &mask, colour, nullptr, nullptr, nullptr);
            f.mngr.end_update("Paint Brush");
        }
        if (!require(state, undo_outside_timing(state, f), "set_colour recorded no step")) {
            break;
        }
    }
}
BENCHMARK(BM_PaintbrushStoreOnly)->Unit(benchmark::kMillisecond);

// The Traced Line Quality window rebuilding its brush and its preview
// stroke at width 20 after a smoothness change; goal < 1 ms.
void BM_TraceBrushRebuild(benchmark::State& state) {
    TracedLineQualityWin_PBC win;
    win.set_line_width(20);
    win.update();
    bool hard = false;
    for (auto _ : state) {
        hard = !hard;
        win.set_smoothness(hard ? 200.0f : 26.0f);
        win.update();
        benchmark::DoNotOptimize(win.inq_brush_pixmap());
    }
}
BENCHMARK(BM_TraceBrushRebuild)->Unit(benchmark::kMicrosecond);

// A Trace Brush stroke 200 pixels long at width 20 across the background
// region of the processed drawing: the press, ten drags and the release,
// which stamps the brush into a greyscale copy, hands it back, records the
// step "Trace change" and refreshes the ink owners of the stroke's box;
// goal < 10 ms.
void BM_TraceBrushStroke(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    TracedLineQualityWin_PBC win;
    win.set_line_width(20);
    win.set_grey_value(0);
    win.update();
    f.toolkit.activate_tool(ZtDrawToolkit::trace_brush);
    std::vector<Vector2> path;
    for (int i = 0; i <= 10; ++i) {
        path.push_back(f.at(1500 + 20 * i, 1400));
    }
    f.stroke(path);
    state.counters["recorded"] = f.mngr.inq_undo_menu_text() == KRVString("Undo Trace change");
    f.mngr.undo();
    f.settle();
    for (auto _ : state) {
        f.stroke(path);
        undo_outside_timing(state, f);
    }
}
BENCHMARK(BM_TraceBrushStroke)->Unit(benchmark::kMillisecond);

// Trace Viewing options without a dialog.
class BenchLightbox : public LightboxOptionsWin_PBC {
  protected:
    void set_ui_option(LightboxOptionsType, bool) override {}
    void set_ui_colour(LightboxOptionsType, const KRVColour&) override {}
};

// The light-box layers (previous and next drawing, each 4096 x 3072) rebuilt
// after the current drawing changes, and the 1920 x 1080 view redrawn with
// them (each layer rendered at screen resolution); goal < 40 ms on 2 cores.
void BM_ExtraLayersRebuild(benchmark::State& state) {
    ToolFixture& f = tool_fixture();
    auto copy = [&]() {
        auto* image = new AlignedImage(make_greyscale(), true,
                                       BitmapAlignment(300, Vector2(), "bench", 0, 0, 0));
        return DrawingProvider::adopt(new RefDrawing(&image, nullptr, nullptr, nullptr));
    };
    static const int prev = copy();
    static const int next = copy();
    static const int other = copy();
    const int mode = f.canvas.inq_display_mode();
    f.canvas.set_display_mode(ZtCanvasMode::ink);
    BenchLightbox lightbox;
    lightbox.set_option(LightboxPrevious, true);
    lightbox.set_option(LightboxNext, true);
    CurrDrawMngr curr;
    ExtraDrawingMgr mgr(&f.canvas, &lightbox);
    mgr.set_curr_draw_mngr(&curr);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        curr.set_curr_prev_next(flip ? f.id : other, prev, next);
        mgr.update();
        f.canvas.need_redraw();
        f.redraw_pending();
    }
    state.counters["layers"] = (mgr.inq_previous() ? 1 : 0) + (mgr.inq_next() ? 1 : 0);
    f.canvas.set_display_mode(mode);
    f.settle();
}
BENCHMARK(BM_ExtraLayersRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

// The region tools on the same drawing with two reg layers (a short reg
// line in every grid cell on each, the second one upright), in the same
// painting canvas:
//   BM_FastPaintDrag   a Fast Paint drag along row y = 1500 across 10 cells,
//                      the background region and 10 more cells; the
//                      enclosure search walks every cell of the picked
//                      regions' bounding box (counter "box_cells"); timed
//                      from the release to the recorded step (paint and
//                      reg ink); goal < 50 ms
//   BM_CleanupClick    a Cleanup click in the 4-megapixel background region
//                      painted "Clear" (the dirt search around it); goal
//                      < 30 ms
//   BM_GapFixDrag      a Gap Fix drag of 500 pixels along a grid line with
//                      10 two-pixel gaps, closed in one step; goal < 20 ms
//   BM_RegInkBox       the reg-ink step over the whole drawing on both reg
//                      layers; goal < 100 ms
// Each iteration is undone outside the timing.

namespace {

struct RegToolFixture : PaintingStage {
    RegToolFixture() {
        AlignedPixmap image(make_greyscale(), true,
                            BitmapAlignment(300, Vector2(), "bench", 0, 0, 0), true);
        auto d = std::make_unique<Drawing>(&image, nullptr, &mngr, nullptr);
        std::vector<RegSource> regs(2);
        for (size_t i = 0; i < regs.size(); ++i) {
            regs[i].mask = DrawOneBitRLERunArray(kW, kH, 0);
            IntPoint2PixList px;
            for (int cy = 0; cy + 64 <= kH; cy += 64) {
                for (int cx = 0; cx + 64 <= kW; cx += 64) {
                    if (i == 0) {
                        px.add(IntVector2(cx + 8, cy + 16), IntVector2(cx + 56, cy + 16));
                    } else {
                        px.add(IntVector2(cx + 48, cy + 8), IntVector2(cx + 48, cy + 40));
                    }
                }
            }
            regs[i].mask.draw_line_into(px, true, nullptr);
        }
        d->set_reg_sources(std::move(regs));
        d->process(ProcessParams());
        show(DrawingProvider::adopt(d.release()));
        start.capture(canvas, toolkit);
    }

    // Undoes what the iteration recorded.
    void undo_all() {
        while (mngr.can_undo(nullptr)) {
            mngr.undo();
        }
        settle();
    }
};

RegToolFixture& reg_tool_fixture() {
    clear_current_drawing();
    static RegToolFixture f;
    f.start.restore(f.mngr, f.canvas, f.toolkit, f.dd);
    return f;
}

void BM_FastPaintDrag(benchmark::State& state) {
    RegToolFixture& f = reg_tool_fixture();
    CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(1));
    f.toolkit.activate_tool(ZtDrawToolkit::fast_paint);
    const int y = 1500;
    const std::vector<Vector2> path = {f.at(kBgX0 - 10 * 64 + 32, y), f.at(kBgX0 - 32, y),
                                       f.at(2000, y), f.at(kBgX1 + 32, y),
                                       f.at(kBgX1 + 10 * 64 - 32, y)};
    {
        DrawingBorrow d(f.id);
        state.counters["box_cells"] = static_cast<double>(
            d->new_region_lyr_interface4read(0)
                ->regions_in_rect(IntRect(kBgY1 + 64, kBgY0 - 64, kBgX0 - 10 * 64, kBgX1 + 10 * 64))
                ->size());
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.send(KRVMouseEvent::MouseDown, path.front(), 0);
        for (const Vector2& p : path) {
            f.send(KRVMouseEvent::MouseDragged, p, 0);
        }
        state.ResumeTiming();
        f.send(KRVMouseEvent::MouseUp, path.back(), 0);
        state.PauseTiming();
        if (!require(state, f.mngr.can_undo(nullptr), "the drag recorded no step")) {
            break;
        }
        f.undo_all();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FastPaintDrag)->Unit(benchmark::kMillisecond);

void BM_CleanupClick(benchmark::State& state) {
    RegToolFixture& f = reg_tool_fixture();
    {
        DrawingBorrow d(f.id);
        auto paint = d->new_region_lyr_interface4readwrite(0);
        const zt_region bg = paint->region_at(IntVector2(2000, 1500));
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(bg, paint->region_bounds(bg), SysTempCol::inq_system_colour(1));
        paint->fill(m);
    }
    f.toolkit.activate_tool(ZtDrawToolkit::cleanup);
    // Two points in turn, so each click searches afresh.
    const Vector2 points[2] = {f.at(2000, 1500), f.at(2001, 1500)};
    int n = 0;
    for (auto _ : state) {
        const Vector2& p = points[n++ % 2];
        f.stroke({p});
    }
    f.undo_all();
}
BENCHMARK(BM_CleanupClick)->Unit(benchmark::kMillisecond);

void BM_GapFixDrag(benchmark::State& state) {
    RegToolFixture& f = reg_tool_fixture();
    // Ten gaps in the grid line y = 2624, 50 pixels apart.
    const int y = 2624, x0 = 200;
    {
        DrawingBorrow d(f.id);
        IntPoint2PixList gaps;
        for (int g = 0; g < 10; ++g) {
            gaps.add(IntVector2(x0 + 20 + 50 * g, y), IntVector2(x0 + 21 + 50 * g, y));
        }
        d->draw_line(gaps, false);
        f.mngr.end_update("Gaps");
    }
    f.toolkit.activate_tool(ZtDrawToolkit::gap_fix);
    const std::vector<Vector2> path = {f.at(x0, y), f.at(x0 + 250, y), f.at(x0 + 500, y)};
    for (auto _ : state) {
        f.stroke(path);
        if (!require(state, undo_outside_timing(state, f), "the drag closed no gap")) {
            break;
        }
    }
    f.undo_all();
}
BENCHMARK(BM_GapFixDrag)->Unit(benchmark::kMillisecond);

void BM_RegInkBox(benchmark::State& state) {
    RegToolFixture& f = reg_tool_fixture();
    const IntRect whole(kH, 0, 0, kW);
    for (auto _ : state) {
        DrawingBorrow d(f.id);
        for (int i = 0; i < 2; ++i) {
            ZtRegInk::reg_ink_box(d.get(), whole, i, SysTempCol::inq_system_colour(1));
        }
        f.mngr.end_update("Reg Ink");
        if (!require(state, undo_outside_timing(state, f), "reg ink recorded no step")) {
            break;
        }
    }
}
BENCHMARK(BM_RegInkBox)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
#endif

BENCHMARK_MAIN();
