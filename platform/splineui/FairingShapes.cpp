/*
 * Writes ready-made ease curves into a Fairing: fixed presets, a two-amount ease and an
 * oscillation. These three build a list of points with their handles and hand it to set_points,
 * which replaces the curve's control points; flip instead rewrites the existing control points in
 * place. A null curve is left alone throughout, and the panels' amounts are clamped before use, so
 * the generated points run from exactly (0, 0) to exactly (1, 1).
 */
#include "platform/splineui/FairingShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"

namespace {

// One control point to be written: its position, then the incoming and outgoing handles as
// absolute positions, not as offsets from the point.
struct PointSpec {
    double x, y;
    double in_x, in_y;
    double out_x, out_y;
};

// The list order becomes the order along the curve, so callers must list the points by rising x.
void set_points(Fairing* curve, const std::vector<PointSpec>& points) {
    curve->create_empty_cps(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const PointSpec& p = points[i];
        FairingCP* cp = curve->inq_control_point(static_cast<int>(i));
        cp->set_position(Vector2(p.x, p.y));
        cp->set_first_handle(Vector2(p.in_x, p.in_y));
        cp->set_second_handle(Vector2(p.out_x, p.out_y));
    }
}

double clamp_unit(double v) {
    // Comparisons with NaN are false, so std::clamp would hand a NaN straight back; it is caught
    // first. Infinities need no test, as the clamp takes them to the nearest end.
    if (std::isnan(v)) {
        return 0;
    }
    return std::clamp(v, 0.0, 1.0);
}

// Handles a third of the way in from both ends of a straight piece make the cubic run along it at
// constant speed.
constexpr double kThird = 1.0 / 3.0;

}  // namespace

KRVString FairingShapes::preset_name(int code) {
    switch (code) {
        case Linear:
            return "Linear";
        case Slowin:
            return "Slowin";
        case Slowout:
            return "Slowout";
        case SlowoutSlowin:
            return "Slowout  Slowin";
        case SlowoutToLinear:
            return "Slowout to Linear";
        case LinearToSlowin:
            return "Linear to Slowin";
        case SlowoutFlatSlowin:
            return "Slowout flat Slowin";
        case OscillatePanel:
            return "Oscillate Panel ...";
        case EasePanel:
            return "Ease Panel ...";
        default:
            return KRVString();
    }
}

bool FairingShapes::apply_preset(int code, Fairing* curve) {
    if (!curve) {
        return false;
    }
    // Each row: position, incoming handle, outgoing handle. The end points'
    // outer handles sit on the points (they shape no segment).
    switch (code) {
        case Linear:
            set_points(curve, {{0, 0, 0, 0, kThird, kThird}, {1, 1, 1 - kThird, 1 - kThird, 1, 1}});
            return true;
        case Slowin:
            set_points(curve, {{0, 0, 0, 0, 0.25, 0.25}, {1, 1, 0.5, 1, 1, 1}});
            return true;
        case Slowout:
            set_points(curve, {{0, 0, 0, 0, 0.5, 0}, {1, 1, 0.75, 0.75, 1, 1}});
            return true;
        case SlowoutSlowin:
            set_points(curve, {{0, 0, 0, 0, 0.5, 0}, {1, 1, 0.5, 1, 1, 1}});
            return true;
        case SlowoutToLinear:
            // Eases out to (0.5, 1/3), then runs straight on at the speed it
            // reached there (4/3) to the end.
            set_points(curve, {{0, 0, 0, 0, 0.25, 0},
                               {0.5, kThird, kThird, 1.0 / 9, 2 * kThird, 5.0 / 9},
                               {1, 1, 5.0 / 6, 7.0 / 9, 1, 1}});
            return true;
        case LinearToSlowin:
            // SlowoutToLinear turned by flip: a straight run to (0.5, 2/3) at speed (2/3) / (1/2)
            // = 4/3, then an outgoing handle on the same slope, so there is no jolt before the
            // flat arrival.
            set_points(curve, {{0, 0, 0, 0, 1.0 / 6, 2.0 / 9},
                               {0.5, 2 * kThird, kThird, 4.0 / 9, 2 * kThird, 8.0 / 9},
                               {1, 1, 0.75, 1, 1, 1}});
            return true;
        case SlowoutFlatSlowin:
            // Flat at both keys and at the middle.
            set_points(
                curve,
                {{0, 0, 0, 0, 0.25, 0}, {0.5, 0.5, 0.25, 0.5, 0.75, 0.5}, {1, 1, 0.75, 1, 1, 1}});
            return true;
        default:
            return false;
    }
}

void FairingShapes::apply_ease(Fairing* curve, double ease_out, double ease_in) {
    if (!curve) {
        return;
    }
    const double a = clamp_unit(ease_out);
    const double b = clamp_unit(ease_in);
    // The outgoing handle slides from the linear third (1/3, 1/3) to a flat
    // start (1/2, 0); the incoming one from (2/3, 2/3) to a flat arrival
    // (1/2, 1).
    const Vector2 out = Vector2(kThird, kThird) * (1 - a) + Vector2(0.5, 0) * a;
    // For example, ease_in 0.5 lands halfway between the two places, at (7/12, 5/6).
    const Vector2 in = Vector2(1 - kThird, 1 - kThird) * (1 - b) + Vector2(0.5, 1) * b;
    set_points(curve, {{0, 0, 0, 0, out.x, out.y}, {1, 1, in.x, in.y, 1, 1}});
}

void FairingShapes::apply_oscillation(Fairing* curve, int cycles, double amplitude) {
    if (!curve) {
        return;
    }
    const int c = std::clamp(cycles, kMinCycles, kMaxCycles);
    const double amp = clamp_unit(amplitude);
    // y(t) = t - amp / (2 pi c) sin(2 pi c t), whose speed 1 - amp cos(2 pi c t)
    // is never negative. Hermite pieces a quarter cycle long follow it to
    // well within a pixel and stay monotone for every amplitude up to 1.
    const double w = 2 * std::numbers::pi * c;
    // Quarter-cycle pieces put points on the slowest and the fastest moments of each cycle. The
    // most there can be is 4 * 50 = 200 pieces, which is 201 points.
    const int pieces = 4 * c;
    const double dt = 1.0 / pieces;
    std::vector<PointSpec> points;
    points.reserve(pieces + 1);
    for (int k = 0; k <= pieces; ++k) {
        const double t = k == pieces ? 1.0 : k * dt;
        double y = t - amp / w * std::sin(w * t);
        if (k == 0) {
            // The ends are set outright, since rounding in the sine could leave them a hair off 0
            // and 1.
            y = 0;
        } else if (k == pieces) {
            y = 1;
        }
        // The handles follow the exact speed at the point over a third of the piece. With one
        // cycle and amplitude 1, k = 1 gives t = 0.25, y = 0.0908, slope 1 and handles 1/12 away
        // in both x and y; k = 0 gives slope 0, a flat start.
        const double slope = 1 - amp * std::cos(w * t);
        const double hx = dt / 3;
        PointSpec p{t, y, t - hx, y - slope * hx, t + hx, y + slope * hx};
        if (k == 0) {
            p.in_x = t;
            p.in_y = y;
        }
        if (k == pieces) {
            p.out_x = t;
            p.out_y = y;
        }
        points.push_back(p);
    }
    set_points(curve, points);
}

void FairingShapes::flip(Fairing* curve) {
    if (!curve) {
        return;
    }
    const int n = curve->inq_number_of_cps();
    std::vector<FairingCP> old;
    old.reserve(n);
    for (int i = 0; i < n; ++i) {
        // All points are copied before any is written, because the loop below reads from the far
        // end of the same curve it overwrites.
        old.push_back(*curve->inq_control_point(i));
    }
    auto turn = [](const Vector2& p) { return Vector2(1 - p.x, 1 - p.y); };
    for (int i = 0; i < n; ++i) {
        const FairingCP& from = old[n - 1 - i];
        FairingCP* to = curve->inq_control_point(i);
        to->set_position(turn(from.inq_position()));
        // Reversing the order turns an arrival into a departure, so the handles swap. Flipping
        // Slowin, its arrival handle (0.5, 1) becomes the start handle (0.5, 0), which gives
        // Slowout.
        to->set_first_handle(turn(from.inq_second_handle()));
        to->set_second_handle(turn(from.inq_first_handle()));
        to->set_key_cell(from.inq_key_cell());
        to->set_selected(false);
    }
}
