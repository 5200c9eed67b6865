// Curve queries on the inbetween path: ease-curve heights for a key's span
// and the arc-length walk that places a path inbetween.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/SquidgeCargo.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splineui/GlyphCurveToolkit.h"

namespace {

// A wavy open path of n knots with curved segments.
void make_wave(Squidge* curve, int n) {
    for (int i = 0; i < n; ++i) {
        double x = i * 10.0;
        double y = (i % 2 ? 6.0 : -6.0);
        curve->add_knot(new Knot(Vector2(x, y), Vector2(x - 4, y * 0.2), Vector2(x + 4, y * 1.8)));
    }
}

void BM_EaseHeightsForASpan(benchmark::State& state) {
    Fairing curve(47);
    curve.inq_control_point(0)->set_second_handle(Vector2(0.5, 0));
    curve.inq_control_point(1)->set_first_handle(Vector2(0.5, 1));
    for (auto _ : state) {
        double sum = 0;
        for (int d = 1; d <= 47; ++d) {
            sum += curve.get_height(d);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EaseHeightsForASpan);

void BM_PathLength(benchmark::State& state) {
    Squidge curve;
    make_wave(&curve, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.calc_length());
    }
}
BENCHMARK(BM_PathLength)->Arg(4)->Arg(32);

// What one path inbetween costs: direction, distance, then the place at a
// fraction of it.
void BM_PathInbetween(benchmark::State& state) {
    Squidge curve;
    int n = static_cast<int>(state.range(0));
    make_wave(&curve, n);
    CurvePosition from(curve.inq_knot(0), 0.3);
    CurvePosition to(curve.inq_knot(n - 2), 0.6);
    for (auto _ : state) {
        int dir = curve.direction_to_go(from, to);
        double d = curve.distance_along_curve(from, to, dir);
        benchmark::DoNotOptimize(curve.find_position_along(from, dir, d * 0.37));
    }
}
BENCHMARK(BM_PathInbetween)->Arg(4)->Arg(32);

// A segment watcher that does what a path editor's does on a change: walks
// the whole curve again.
class LengthCargo : public SquidgeCargo {
  public:
    void segment_changed(SetSquidge* s) override { length = s->calc_length(); }
    double length = 0;
};

// One drag step of a knot in the middle of a 200-knot segment with the curve
// toolkit's select tool: the move, the segment's change notice (its cargo
// measures the curve again), the glyph's new bounds and the redraw request.
// Goal: under 2 ms per step.
void BM_DragKnotOf200(benchmark::State& state) {
    GlyphCanvas canvas;
    canvas.resized(Vector2(800, 600));
    SquidgeSet set;
    auto* segment = new SetSquidge();
    make_wave(segment, 200);
    LengthCargo cargo;
    segment->set_cargo(&cargo);
    set.add(segment);
    GlyphCurveToolkit toolkit(canvas.inq_camera(), nullptr, &set);
    canvas.inq_camera()->set_master_toolkit(&toolkit);
    toolkit.activate_tool(GlyphCurveToolkit::kSelect);
    const Vector2 knot = segment->inq_knot(100)->inq_position();
    KRVMouseEvent down(KRVMouseEvent::MouseDown, knot, 0, 1, KRVMouseEvent::LeftButton, &canvas);
    canvas.mouse_down(&down);
    int step = 0;
    for (auto _ : state) {
        const Vector2 p = knot + Vector2(0, (++step % 2) ? 3.0 : -3.0);
        KRVMouseEvent e(KRVMouseEvent::MouseDragged, p, 0, 1, KRVMouseEvent::LeftButton, &canvas);
        canvas.mouse_dragged(&e);
        benchmark::DoNotOptimize(cargo.length);
    }
    KRVMouseEvent up(KRVMouseEvent::MouseUp, knot, 0, 1, KRVMouseEvent::LeftButton, &canvas);
    canvas.mouse_up(&up);
    canvas.inq_camera()->set_master_toolkit(nullptr);
}
BENCHMARK(BM_DragKnotOf200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
