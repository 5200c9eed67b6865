// Curve queries on the inbetween path: ease-curve heights for a key's span
// and the arc-length walk that places a path inbetween.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/Squidge.h"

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

}  // namespace

BENCHMARK_MAIN();
