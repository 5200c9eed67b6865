// The exposure sheet's display tree: building it for a long, wide sheet, and
// rebuilding a column's children after a column is added. Goals: building
// 1,000 frames x 50 columns under 100 ms; one update after adding a column
// under 1 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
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
                sub->make_key(f);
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

}  // namespace

BENCHMARK_MAIN();
