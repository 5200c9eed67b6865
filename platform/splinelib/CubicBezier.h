#pragma once
// CubicBezier: one cubic Bezier segment in the plane, the piece every curve
// of this library is made of (ease-curve segments and motion-path segments).
//
// The segment runs from p0 (parameter 0) to p3 (parameter 1), pulled by the
// handles p1 and p2. Arc lengths come from adaptive Gauss-Kronrod
// integration of the speed |B'(t)| and are accurate to about 1e-11 of the
// control polygon's length; every iterative step has a fixed cap, so
// degenerate segments (all points equal, cusps, NaN coordinates) give a
// finite answer or NaN, never a hang.

#include "platform/krvlib/Vector2.h"

class CubicBezier {
  public:
    CubicBezier() = default;
    CubicBezier(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3)
        : p0(p0), p1(p1), p2(p2), p3(p3) {}

    // The point at parameter t (t is not limited to 0..1).
    Vector2 point(double t) const;
    // The first derivative B'(t).
    Vector2 derivative(double t) const;
    // |B'(t)|.
    double speed(double t) const;

    // Length of the whole segment.
    double length() const { return length_between(0, 1); }
    // Length of the part from parameter a to parameter b (a <= b, both
    // clamped to 0..1); 0 when a >= b.
    double length_between(double a, double b) const;
    // The parameter at which the length from parameter 0 reaches s. s at or
    // below 0 gives 0; s at or beyond the segment's length gives 1. A
    // segment of zero length answers 0.
    double param_at_length(double s) const;

    // The parameter at which x(t) = x, for a segment whose x coordinate
    // never decreases along it (x_monotone()). x outside the segment's x
    // range gives 0 or 1. A segment of zero width answers 0.
    double param_for_x(double x) const;
    // A copy whose handles' x coordinates are pulled into the range
    // [p0.x, p3.x]; such a segment's x never decreases when p0.x <= p3.x, so
    // it is the graph of a function of x.
    CubicBezier x_monotone() const;

    // Splits at parameter t (de Casteljau): first covers 0..t, second t..1,
    // and together they trace exactly the same points.
    void split(double t, CubicBezier* first, CubicBezier* second) const;

    // |p1 - p0| + |p2 - p1| + |p3 - p2|: never less than the arc length.
    double polygon_length() const;

    Vector2 p0, p1, p2, p3;
};
