// The curve editor on the parameter graph's largest curves: a whole-column
// curve of 1,000 points (one per key) in a 2000 x 400 plot. A drag step is
// what one mouse event of a drag costs: the press that finds the point
// (hit test over every point and handle), the move with its constraints
// and the edit callback. Drawing goes through the recording painter, so the
// figure is the editor's own work, not a device's.

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "platform/splineui/FairingDisplayer.h"
#include "platform/splineui/FairingEditor_PBC.h"

namespace {

constexpr int kPoints = 1000;

// A wavy whole-column curve, handles a third of the way to each neighbour.
void make_column_curve(Fairing& f) {
    f.create_empty_cps(kPoints);
    auto at = [](int i) { return Vector2(i / (kPoints - 1.0), 0.5 + 0.4 * std::sin(i * 0.05)); };
    for (int i = 0; i < kPoints; ++i) {
        FairingCP* cp = f.inq_control_point(i);
        const Vector2 p = at(i);
        cp->set_position(p);
        cp->set_first_handle(i > 0 ? p + (at(i - 1) - p) * (1.0 / 3) : p);
        cp->set_second_handle(i + 1 < kPoints ? p + (at(i + 1) - p) * (1.0 / 3) : p);
    }
}

struct ColumnEditor {
    ColumnEditor() {
        make_column_curve(curve);
        editor.resized(Vector2(2024, 424));
        editor.set_free_heights(true);
        editor.set_points_are_keys(true);
        editor.set_current_fairing(&curve);
        editor.set_edit_callback([this] { ++edits; });
    }
    Fairing curve{0};
    FairingEditor_PBC editor;
    long edits = 0;
};

void BM_DragStepOnColumnCurve(benchmark::State& state) {
    ColumnEditor e;
    int step = 0;
    for (auto _ : state) {
        const int i = 1 + (step * 37) % (kPoints - 2);
        const Vector2 from = e.curve.inq_control_point(i)->inq_position();
        KRVMouseEvent down(KRVMouseEvent::MouseDown, e.editor.canvas_to_screen(from));
        e.editor.mouse_down(&down);
        const Vector2 to = from + Vector2(0, step % 2 ? 0.05 : -0.05);
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged, e.editor.canvas_to_screen(to));
        e.editor.mouse_dragged(&drag);
        KRVMouseEvent up(KRVMouseEvent::MouseUp, e.editor.canvas_to_screen(to));
        e.editor.mouse_up(&up);
        ++step;
    }
    if (e.edits != step) {
        state.SkipWithError("a drag step did not edit the curve");
    }
}
BENCHMARK(BM_DragStepOnColumnCurve)->Unit(benchmark::kMicrosecond);

void BM_DrawColumnCurve(benchmark::State& state) {
    ColumnEditor e;
    e.curve.inq_control_point(500)->set_selected(true);
    RecordingPainter painter;
    const KRVRectangle area = e.editor.inq_area();
    for (auto _ : state) {
        painter.clear();
        e.editor.display(painter, area);
        benchmark::DoNotOptimize(painter.inq_items().data());
    }
}
BENCHMARK(BM_DrawColumnCurve)->Unit(benchmark::kMicrosecond);

// The exposure sheet's drawing of the same curve in a key's inbetween box of
// 999 rows, with a mark on every row.
void BM_DisplayColumnCurveInRows(benchmark::State& state) {
    Fairing f(kPoints - 1);
    make_column_curve(f);
    RecordingPainter painter;
    const KRVRectangle box(Vector2(0, 0), Vector2(40, 20.0 * (kPoints - 1)));
    for (auto _ : state) {
        painter.clear();
        FairingDisplayer::draw_rows(&f, box, &painter, 1, true, true);
        benchmark::DoNotOptimize(painter.inq_items().data());
    }
}
BENCHMARK(BM_DisplayColumnCurveInRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
