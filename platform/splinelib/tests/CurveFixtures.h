#pragma once
// Curves with known lengths and shapes for the splinelib tests.

#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Fairing.h"

class Squidge;

// 4/3 (sqrt 2 - 1): handle length, per unit radius, of the usual four-arc
// cubic approximation of a circle.
constexpr double kCircleKappa = 0.55228474983079339840;

// Appends a knot at angle a (radians) on a circle of radius r about the
// origin, with handles along the anticlockwise tangent.
void add_circle_knot(Squidge* curve, double r, double a);
// The closed four-arc circle of radius r, knots at 0, 90, 180 and 270 degrees.
void make_circle(Squidge* curve, double r);
// A closed polygon of n straight sides inscribed in a circle of radius r,
// first corner at angle 0; its exact perimeter is 2 n r sin(pi / n).
void make_polygon(Squidge* curve, int n, double r);
// The exact length of one quarter arc of the four-arc circle of radius r,
// by composite Simpson integration in long double (independent of the
// library's integrator).
double reference_quarter_arc_length(double r);

// The ease curve that starts and ends flat: handles at (0.5, 0) and (0.5, 1).
void make_ease_in_out(Fairing* curve);
// An ease curve that overshoots 1 and comes back: handles at (0.3, 1.6) and
// (0.6, 1.3).
void make_overshoot(Fairing* curve);
// Three points: fast start to (0.5, 0.8), then slow to (1, 1).
void make_three_point(Fairing* curve);

// Restores the process-wide half-frame switch when a test ends.
class HalfFrameGuard {
  public:
    explicit HalfFrameGuard(bool on) { Fairing::set_half_frame(on); }
    ~HalfFrameGuard() { Fairing::set_half_frame(false); }
    HalfFrameGuard(const HalfFrameGuard&) = delete;
    HalfFrameGuard& operator=(const HalfFrameGuard&) = delete;
};
