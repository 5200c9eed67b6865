// The exposure sheet's display tree: building it for a long, wide sheet,
// rebuilding a column's children after a column is added, and scrolling the
// sheet by one row in a 1280 x 1024 view drawn off screen. Goals: building
// 1,000 frames x 50 columns under 100 ms; one update after adding a column
// under 1 ms; a whole repaint of the view under 8 ms; a one-row scroll as
// the window does it (the painted rows moved, the rest painted) under 4 ms;
// undoing a lengthened sheet no slower than lengthening it. The scroll
// benchmarks report the cells drawn per step. The longest scene's length
// change and its undo are measured with the window system's fonts, as the
// user meets them.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVFontEngine.h"
#include "platform/panelkit/KRVQtFontEngine_qt.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

namespace {

constexpr int frames = 1000;
constexpr int columns = 50;

// A sheet of 50 columns of two tracks each, a key every 4 frames.
std::unique_ptr<XSheet> make_sheet() {
    auto sheet = std::make_unique<XSheet>(nullptr);
    sheet->set_length(frames);
    for (int c = 0; c < columns; ++c) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Column");
        sheet->add_column(column, nullptr);
        for (int t = 0; t < 2; ++t) {
            auto* sub = new SubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
            for (int f = 1 + t; f <= frames; f += 4) {
                KeyCell* key = sub->make_key(f);
                // Every key shows a drawing number, as on a working sheet.
                if (key) {
                    key->set_data(key->create_data());
                    key->inq_data()->set_string("12");
                }
            }
        }
    }
    return sheet;
}

DisplayXSheet* show(XSheet* sheet, GraphicCanvas_PBC* canvas) {
    auto* display = new DisplayXSheet(sheet);
    canvas->add_graphic(display);
    display->install_contents();
    display->fit_to_canvas();
    display->recalc_column_positions_and_width();
    return display;
}

void hide(DisplayXSheet* display, GraphicCanvas_PBC* canvas) {
    canvas->remove_all_graphics(false);
    delete display;
}

void BM_BuildDisplayTree(benchmark::State& state) {
    std::unique_ptr<XSheet> sheet = make_sheet();
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(1600.0, 900.0));
    for (auto _ : state) {
        DisplayXSheet* display = show(sheet.get(), &canvas);
        benchmark::DoNotOptimize(display->inq_bounds());
        state.PauseTiming();
        hide(display, &canvas);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildDisplayTree)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterAddingAColumn(benchmark::State& state) {
    std::unique_ptr<XSheet> sheet = make_sheet();
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(1600.0, 900.0));
    DisplayXSheet* display = show(sheet.get(), &canvas);
    for (auto _ : state) {
        state.PauseTiming();
        auto* column = new Column();
        column->init_after_construction();
        auto* sub = new SubColumn();
        sub->init_after_construction();
        column->add_sub_column(sub, nullptr);
        sheet->add_column(column, nullptr);
        state.ResumeTiming();
        display->update_display_columns();
        state.PauseTiming();
        delete display->remove_sub_column(column->inq_display_graphic());
        delete sheet->remove_column(column);
        state.ResumeTiming();
    }
    hide(display, &canvas);
}
BENCHMARK(BM_UpdateAfterAddingAColumn)->Unit(benchmark::kMicrosecond);

// A painter onto an off-screen image that counts the cell texts it draws
// (every key of the sheet shows one).
class CountingPainter : public GraphicCanvasPainter {
  public:
    CountingPainter(QPainter* painter, double height) : GraphicCanvasPainter(painter, height) {}
    long texts = 0;

  protected:
    void render_text(const KRVString& text, const Vector2& at, const State& state) override {
        ++texts;
        GraphicCanvasPainter::render_text(text, at, state);
    }
};

constexpr int view_width = 1280;
constexpr int view_height = 1024;

// The sheet shown in a 1280 x 1024 view, drawn into an image.
struct ScrolledSheet {
    std::unique_ptr<XSheet> sheet = make_sheet();
    GraphicCanvas_PBC canvas;
    DisplayXSheet* display = nullptr;
    QImage image{view_width, view_height, QImage::Format_ARGB32_Premultiplied};
    QPainter qp;
    std::unique_ptr<CountingPainter> painter;

    ScrolledSheet() {
        canvas.resized(Vector2(view_width, view_height));
        display = show(sheet.get(), &canvas);
        image.fill(Qt::white);
        qp.begin(&image);
        painter = std::make_unique<CountingPainter>(&qp, view_height);
        canvas.display(*painter, canvas.inq_area());
    }
    ~ScrolledSheet() {
        painter.reset();
        qp.end();
        hide(display, &canvas);
    }

    // The next first shown row: one down, back to the top at the end.
    int next_line() const {
        const int last = display->inq_scene_length() + display->inq_footer_lines() -
                         display->inq_vis_scroll_lines();
        const int first = display->inq_first_shown_row();
        return first >= last ? 1 : first + 1;
    }

    // One row down, as the view does it: the frame rows already drawn move
    // up by a row, and only what that uncovers is drawn: the new bottom
    // row, and the first shown row, whose top line and repeated hold texts
    // change with the scroll.
    void scroll_one_row_by_band() {
        display->vertical_scroll_to_line(display->inq_first_shown_row() + 1);
        // The whole sheet asked for a redraw; the view moves pixels instead.
        canvas.clear_pending_redraw();
        const KRVRectangle area = canvas.inq_area();
        const int rh = static_cast<int>(display->inq_row_height());
        const double header_bottom =
            display->inq_top_point().y - display->inq_header_lines() * display->inq_row_height();
        const int first_row_px = view_height - static_cast<int>(header_bottom);
        uchar* bits = image.bits();
        const qsizetype line = image.bytesPerLine();
        std::memmove(bits + first_row_px * line, bits + (first_row_px + rh) * line,
                     static_cast<size_t>(view_height - first_row_px - rh) * line);
        const KRVRectangle bottom(area.inq_bottom_left(),
                                  Vector2(area.inq_right(), area.inq_bottom() + rh + 1));
        const KRVRectangle top(Vector2(area.inq_left(), header_bottom - rh - 1),
                               Vector2(area.inq_right(), header_bottom + 2));
        canvas.display(*painter, bottom);
        canvas.display(*painter, top);
    }
};

// A view that keeps its pixels in the sheet's image: a move shifts the
// pixels inside its rectangle, and a paint draws each waiting rectangle.
class KeptPixelsHost : public GraphicCanvasHost {
  public:
    KeptPixelsHost(GraphicCanvas_PBC* canvas, QImage* image, GraphicCanvasPainter_PBC* painter)
        : m_canvas(canvas), m_image(image), m_painter(painter) {}
    Vector2 inq_host_size() const override { return Vector2(m_image->width(), m_image->height()); }
    void invalidate_screen_rect(const KRVRectangle& r) override {
        m_pending += to_image(r) & m_image->rect();
    }
    void invalidate_all() override { m_pending = QRegion(m_image->rect()); }
    void repaint_now() override {
        const QRegion region = m_pending;
        m_pending = QRegion();
        const double h = m_image->height();
        for (const QRect& rect : region) {
            const QRectF f(rect);
            const KRVRectangle screen(Vector2(f.left(), h - f.bottom()),
                                      Vector2(f.right(), h - f.top()));
            m_canvas->display(*m_painter, m_canvas->screen2canvasarea(screen));
        }
    }
    void show_cursor(const KRVCursor*) override {}
    void scroll_screen_rect(const KRVRectangle& r, const Vector2& delta) override {
        const QRect rect = to_image(r) & m_image->rect();
        const int dy = -static_cast<int>(delta.y);
        uchar* bits = m_image->bits();
        const qsizetype line = m_image->bytesPerLine();
        const int rows = rect.height() - std::abs(dy);
        if (rows > 0 && rect.left() == 0 && rect.width() == m_image->width()) {
            const int from = dy < 0 ? rect.top() - dy : rect.top();
            const int to = dy < 0 ? rect.top() : rect.top() + dy;
            std::memmove(bits + to * line, bits + from * line, static_cast<size_t>(rows) * line);
        } else {
            m_pending += rect;
        }
        m_pending += QRegion(rect) - QRegion(rect.translated(0, dy));
        ++moves;
    }
    ScrollBarHost* inq_scroll_bar_host() override { return nullptr; }
    void canvas_detached(GraphicCanvas_PBC*) override {}

    int moves = 0;

  private:
    QRect to_image(const KRVRectangle& r) const {
        const double h = m_image->height();
        return QRectF(QPointF(r.inq_left(), h - r.inq_top()),
                      QPointF(r.inq_right(), h - r.inq_bottom()))
            .normalized()
            .toAlignedRect();
    }

    GraphicCanvas_PBC* m_canvas;
    QImage* m_image;
    GraphicCanvasPainter_PBC* m_painter;
    QRegion m_pending;
};

// Keeps the sheet scrolling down; at the end it goes back to the top, out
// of the timing.
template <typename Step>
void scroll_steps(benchmark::State& state, ScrolledSheet& s, Step step) {
    long steps = 0;
    long texts = 0;
    for (auto _ : state) {
        if (s.next_line() == 1) {
            state.PauseTiming();
            s.display->vertical_scroll_to_line(1);
            s.canvas.clear_pending_redraw();
            s.canvas.display(*s.painter, s.canvas.inq_area());
            state.ResumeTiming();
        }
        const long before = s.painter->texts;
        step();
        texts += s.painter->texts - before;
        ++steps;
    }
    state.counters["cells_drawn"] =
        benchmark::Counter(steps > 0 ? static_cast<double>(texts) / steps : 0.0);
}

void BM_ScrollOneRowRepaintingTheBand(benchmark::State& state) {
    ScrolledSheet s;
    scroll_steps(state, s, [&s] { s.scroll_one_row_by_band(); });
}
BENCHMARK(BM_ScrollOneRowRepaintingTheBand)->Unit(benchmark::kMillisecond);

// The layout part of a step alone: every cell takes its new place.
void BM_ScrollOneRowLayoutOnly(benchmark::State& state) {
    ScrolledSheet s;
    scroll_steps(state, s, [&s] {
        s.display->vertical_scroll_to_line(s.display->inq_first_shown_row() + 1);
        s.canvas.clear_pending_redraw();
    });
}
BENCHMARK(BM_ScrollOneRowLayoutOnly)->Unit(benchmark::kMillisecond);

// One row down as the sheet's window does it: the sheet moves the rows its
// view keeps painted and asks for the rest, and the view paints what waits.
void BM_ScrollOneRowThroughTheView(benchmark::State& state) {
    ScrolledSheet s;
    KeptPixelsHost host(&s.canvas, &s.image, s.painter.get());
    s.canvas.set_partner(&host);
    s.canvas.resized(Vector2(view_width, view_height));
    s.canvas.need_redraw();
    host.repaint_now();
    long moves = 0;
    long steps = 0;
    long texts = 0;
    for (auto _ : state) {
        if (s.next_line() == 1) {
            state.PauseTiming();
            s.display->vertical_scroll_to_line(1);
            s.canvas.update();
            host.repaint_now();
            state.ResumeTiming();
        }
        const int before = host.moves;
        const long drawn = s.painter->texts;
        s.display->vertical_scroll_to_line(s.display->inq_first_shown_row() + 1);
        s.canvas.update();
        host.repaint_now();
        moves += host.moves - before;
        texts += s.painter->texts - drawn;
        ++steps;
    }
    state.counters["cells_drawn"] =
        benchmark::Counter(steps > 0 ? static_cast<double>(texts) / steps : 0.0);
    state.counters["moved"] =
        benchmark::Counter(steps > 0 ? static_cast<double>(moves) / steps : 0.0);
    s.canvas.set_partner(nullptr);
}
BENCHMARK(BM_ScrollOneRowThroughTheView)->Unit(benchmark::kMillisecond);

// The whole view painted again, the sheet not moved.
void BM_WholeRepaint(benchmark::State& state) {
    ScrolledSheet s;
    long texts = 0;
    long steps = 0;
    for (auto _ : state) {
        const long before = s.painter->texts;
        s.canvas.display(*s.painter, s.canvas.inq_area());
        texts += s.painter->texts - before;
        ++steps;
    }
    state.counters["cells_drawn"] =
        benchmark::Counter(steps > 0 ? static_cast<double>(texts) / steps : 0.0);
}
BENCHMARK(BM_WholeRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOneRowRepaintingTheView(benchmark::State& state) {
    ScrolledSheet s;
    scroll_steps(state, s, [&s] {
        s.display->vertical_scroll_to_line(s.display->inq_first_shown_row() + 1);
        s.canvas.clear_pending_redraw();
        s.canvas.display(*s.painter, s.canvas.inq_area());
    });
}
BENCHMARK(BM_ScrollOneRowRepaintingTheView)->Unit(benchmark::kMillisecond);

// Retiming a track of 1,000 keys (one on every frame) on 2's and undoing
// it: one "Column Timing" step each way, displays following the keys.
void BM_RetimeAThousandKeysAndUndo(benchmark::State& state) {
    ChangeMngr mngr(40);
    ChangeRecorder recorder(&mngr);
    auto sheet = std::make_unique<XSheet>(nullptr);
    sheet->set_length(2 * frames);
    sheet->set_change_recorder(&recorder);
    auto* column = new Column();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    auto* sub = new SubColumn();
    sub->init_after_construction();
    column->add_sub_column(sub, nullptr);
    for (int f = 1; f <= frames; ++f) {
        sub->make_key(f);
    }
    GraphicCanvas_PBC canvas;
    canvas.resized(Vector2(1600.0, 900.0));
    DisplayXSheet* display = show(sheet.get(), &canvas);
    DisplaySubColumn* track = sub->inq_display_graphic();
    for (auto _ : state) {
        track->time_col_by_number(2);
        mngr.undo();
        benchmark::DoNotOptimize(sub->inq_last_key_position());
    }
    if (sub->inq_last_key_position() != frames) {
        state.SkipWithError("the undo did not restore the keys");
    }
    hide(display, &canvas);
    sheet->set_change_recorder(nullptr);
}
BENCHMARK(BM_RetimeAThousandKeysAndUndo)->Unit(benchmark::kMillisecond);

// A sheet with a frame-number column (a key on every frame) lengthened to
// n frames and the lengthening undone, each timed on its own: the undo
// drops n frame numbers and should take no longer than the lengthening
// that made them (ratio of the two, at n = 10,000 and 100,000).
struct LengthenedSheet {
    LengthenedSheet() : recorder(&mngr) {
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(100);
        sheet->set_change_recorder(&recorder);
        auto* column = new FrameNumberColumn();
        column->init_after_construction();
        sheet->add_column(column, nullptr);
        canvas.resized(Vector2(1600.0, 900.0));
        display = show(sheet.get(), &canvas);
    }
    ~LengthenedSheet() {
        hide(display, &canvas);
        sheet->set_change_recorder(nullptr);
    }
    void lengthen(int length) {
        auto* event = new ChangeLengthEvt(sheet.get(), length);
        sheet->add_change_event(event);
        event->toggle();
        sheet->end_change("Change length");
    }

    ChangeMngr mngr{40};
    ChangeRecorder recorder;
    std::unique_ptr<XSheet> sheet;
    GraphicCanvas_PBC canvas;
    DisplayXSheet* display = nullptr;
};

void BM_LengthenASheetOfFrameNumbers(benchmark::State& state) {
    LengthenedSheet s;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        s.lengthen(length);
        state.PauseTiming();
        s.mngr.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LengthenASheetOfFrameNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UndoLengtheningASheetOfFrameNumbers(benchmark::State& state) {
    LengthenedSheet s;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        s.lengthen(length);
        state.ResumeTiming();
        s.mngr.undo();
    }
    if (s.sheet->inq_scene_length() != 100) {
        state.SkipWithError("the undo did not restore the length");
    }
}
BENCHMARK(BM_UndoLengtheningASheetOfFrameNumbers)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The window system's fonts measuring the cells while it lives, as in the
// program; the built-in estimate the benchmarks above use costs nothing to
// ask.
class WindowFonts {
  public:
    WindowFonts() : m_before(KRVFontEngine::inq_engine()) { KRVQtFontEngine::install(); }
    ~WindowFonts() { KRVFontEngine::install(m_before); }
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

  private:
    const KRVFontEngine* m_before;
};

// A scene made the longest a scene can be (1,000,000 frames, a frame number
// each) and the change undone, each timed on its own, with the window
// system's fonts: what the user waits for at the cover sheet's Total Length
// and at Edit > Undo.
void BM_LengthenToTheLongestSceneWithWindowFonts(benchmark::State& state) {
    WindowFonts fonts;
    LengthenedSheet s;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        s.lengthen(length);
        state.PauseTiming();
        s.mngr.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LengthenToTheLongestSceneWithWindowFonts)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_UndoTheLongestSceneWithWindowFonts(benchmark::State& state) {
    WindowFonts fonts;
    LengthenedSheet s;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        s.lengthen(length);
        state.ResumeTiming();
        s.mngr.undo();
    }
    if (s.sheet->inq_scene_length() != 100) {
        state.SkipWithError("the undo did not restore the length");
    }
}
BENCHMARK(BM_UndoTheLongestSceneWithWindowFonts)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
