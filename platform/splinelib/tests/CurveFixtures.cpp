/*
 * Builds the curves the tests measure: circles and polygons as Squidge knots, and ease curves as
 * Fairing control points. The builders append to or refill a curve owned by the caller, so the
 * Squidge builders expect one without knots.
 */
#include "platform/splinelib/tests/CurveFixtures.h"

#include <cmath>
#include <numbers>

#include "platform/splinelib/Knot.h"
#include "platform/splinelib/Squidge.h"

void add_circle_knot(Squidge* curve, double r, double a) {
    Vector2 p(r * std::cos(a), r * std::sin(a));
    Vector2 tangent(-std::sin(a), std::cos(a));
    // For r = 1 and a = 0 the knot is (1, 0), with handles at about (1, -0.552) and (1, 0.552).
    double h = kCircleKappa * r;
    curve->add_knot(new Knot(p, p - tangent * h, p + tangent * h));
}

void make_circle(Squidge* curve, double r) {
    for (int i = 0; i < 4; ++i) {
        add_circle_knot(curve, r, i * std::numbers::pi / 2);
    }
    curve->set_closed(true);
}

void make_polygon(Squidge* curve, int n, double r) {
    for (int i = 0; i < n; ++i) {
        // The product is a double before i and n come in, so no integer division occurs.
        double a = 2 * std::numbers::pi * i / n;
        curve->add_knot(new Knot(Vector2(r * std::cos(a), r * std::sin(a))));
    }
    curve->set_closed(true);
}

double reference_quarter_arc_length(double r) {
    // The arc from (r, 0) to (0, r).
    const long double k = kCircleKappa;
    const long double p[4][2] = {{1, 0}, {1, k}, {k, 1}, {0, 1}};
    // Length of the cubic's derivative at t: the differences of neighbouring control points
    // weighted by 3s², 6st and 3t².
    auto speed = [&](long double t) {
        long double s = 1 - t;
        long double a = 3 * s * s, b = 6 * s * t, c = 3 * t * t;
        long double dx =
            a * (p[1][0] - p[0][0]) + b * (p[2][0] - p[1][0]) + c * (p[3][0] - p[2][0]);
        long double dy =
            a * (p[1][1] - p[0][1]) + b * (p[2][1] - p[1][1]) + c * (p[3][1] - p[2][1]);
        return std::sqrt(dx * dx + dy * dy);
    };
    // Simpson's rule needs an even n: the weights run 1, 4, 2, ..., 4, 1, so odd i gets 4.
    const int n = 20000;
    const long double h = 1.0L / n;
    long double sum = speed(0) + speed(1);
    for (int i = 1; i < n; ++i) {
        sum += (i % 2 ? 4 : 2) * speed(i * h);
    }
    // The sum is for radius 1; length grows in proportion to r, so scaling comes last.
    return static_cast<double>(sum * h / 3 * r);
}

// New points sit at the origin, so the first one needs no position.
void make_ease_in_out(Fairing* curve) {
    curve->create_empty_cps(2);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.5, 0));
    FairingCP* end = curve->inq_control_point(1);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.5, 1));
    end->set_second_handle(Vector2(1, 1));
}

// Taken as a cubic, the height at parameter 0.5 is 0.375 * 1.6 + 0.375 * 1.3 + 0.125 = 1.2125,
// above the end value 1.
void make_overshoot(Fairing* curve) {
    curve->create_empty_cps(2);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.3, 1.6));
    FairingCP* end = curve->inq_control_point(1);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.6, 1.3));
    end->set_second_handle(Vector2(1, 1));
}

void make_three_point(Fairing* curve) {
    curve->create_empty_cps(3);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.1, 0.4));
    FairingCP* mid = curve->inq_control_point(1);
    // The split test cuts at x = 0.5 and rescales by 0.8 and 0.2, so moving this point breaks it.
    mid->set_position(Vector2(0.5, 0.8));
    mid->set_first_handle(Vector2(0.35, 0.75));
    mid->set_second_handle(Vector2(0.7, 0.85));
    FairingCP* end = curve->inq_control_point(2);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.9, 1));
    end->set_second_handle(Vector2(1, 1));
}
