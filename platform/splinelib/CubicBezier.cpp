#include "platform/splinelib/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

// Gauss-Kronrod 7-15 on [-1, 1]: Kronrod abscissae (positive half, the
// last one is the centre), Kronrod weights, and the Gauss weights of the
// odd-numbered abscissae.
constexpr double kXgk[8] = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr double kWgk[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr double kWg[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                           0.381830050505118944950369775488975,
                           0.417959183673469387755102040816327};

// Caps that keep a pathological segment from running away: the recursion
// depth and the number of subintervals in one integration.
constexpr int kMaxDepth = 40;
constexpr int kMaxIntervals = 4000;
// Required accuracy, relative to the control polygon's length.
constexpr double kRelTolerance = 1e-11;
constexpr int kMaxSolveSteps = 100;

struct Integration {
    const CubicBezier* curve;
    double tolerance;
    int intervals = 0;

    void gk15(double a, double b, double* kronrod, double* gauss) const {
        double centre = 0.5 * (a + b);
        double half = 0.5 * (b - a);
        double fc = curve->speed(centre);
        double k = fc * kWgk[7];
        double g = fc * kWg[3];
        for (int j = 0; j < 7; ++j) {
            double dx = half * kXgk[j];
            double f = curve->speed(centre - dx) + curve->speed(centre + dx);
            k += kWgk[j] * f;
            if (j % 2 == 1) {
                g += kWg[j / 2] * f;
            }
        }
        *kronrod = k * half;
        *gauss = g * half;
    }

    double run(double a, double b, double tol, int depth) {
        double k = 0;
        double g = 0;
        gk15(a, b, &k, &g);
        ++intervals;
        double err = std::fabs(k - g);
        // !(err > tol) also stops on NaN, which no subdivision would cure.
        if (!(err > tol) || depth >= kMaxDepth || intervals >= kMaxIntervals) {
            return k;
        }
        double mid = 0.5 * (a + b);
        return run(a, mid, 0.5 * tol, depth + 1) + run(mid, b, 0.5 * tol, depth + 1);
    }
};

}  // namespace

Vector2 CubicBezier::point(double t) const {
    double s = 1 - t;
    double b0 = s * s * s;
    double b1 = 3 * s * s * t;
    double b2 = 3 * s * t * t;
    double b3 = t * t * t;
    return {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
            b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
}

double CubicBezier::speed(double t) const {
    // sqrt rather than hypot: this is the integrand, and curve coordinates
    // are nowhere near the range where the squares could overflow.
    Vector2 d = derivative(t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

Vector2 CubicBezier::derivative(double t) const {
    double s = 1 - t;
    double a = 3 * s * s;
    double b = 6 * s * t;
    double c = 3 * t * t;
    return {a * (p1.x - p0.x) + b * (p2.x - p1.x) + c * (p3.x - p2.x),
            a * (p1.y - p0.y) + b * (p2.y - p1.y) + c * (p3.y - p2.y)};
}

double CubicBezier::polygon_length() const {
    return p0.distance_to(p1) + p1.distance_to(p2) + p2.distance_to(p3);
}

double CubicBezier::length_between(double a, double b) const {
    a = std::clamp(a, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
    if (!(a < b)) {
        return 0;
    }
    double scale = polygon_length();
    if (scale == 0) {
        return 0;
    }
    Integration integ{this, kRelTolerance * scale};
    // The tolerance is for the whole segment; a part gets its share.
    return integ.run(a, b, integ.tolerance * (b - a), 0);
}

double CubicBezier::param_at_length(double s) const {
    double total = length();
    if (!(s > 0) || !(total > 0)) {
        return 0;
    }
    if (s >= total) {
        return 1;
    }
    // Newton on L(t) - s, whose derivative is the speed, kept inside a
    // bracket that bisection shrinks whenever a Newton step would leave it
    // or the speed vanishes (a cusp). L at each new t is L at the previous
    // one plus the short piece between them, so late steps cost little.
    double lo = 0;
    double hi = 1;
    double t = s / total;
    double at_t = length_between(0, t);
    double tol = 1e-14 * total;
    for (int i = 0; i < kMaxSolveSteps; ++i) {
        double f = at_t - s;
        if (std::fabs(f) <= tol) {
            break;
        }
        if (f < 0) {
            lo = t;
        } else {
            hi = t;
        }
        if (hi - lo <= 1e-16) {
            break;
        }
        double v = speed(t);
        double next = v > 0 ? t - f / v : -1;
        if (!(next > lo && next < hi)) {
            next = 0.5 * (lo + hi);
        }
        at_t += next > t ? length_between(t, next) : -length_between(next, t);
        t = next;
    }
    return t;
}

CubicBezier CubicBezier::x_monotone() const {
    CubicBezier c = *this;
    double lo = std::min(p0.x, p3.x);
    double hi = std::max(p0.x, p3.x);
    c.p1.x = std::clamp(p1.x, lo, hi);
    c.p2.x = std::clamp(p2.x, lo, hi);
    return c;
}

double CubicBezier::param_for_x(double x) const {
    double width = p3.x - p0.x;
    if (!(width > 0)) {
        return 0;
    }
    if (x <= p0.x) {
        return 0;
    }
    if (x >= p3.x) {
        return 1;
    }
    double lo = 0;
    double hi = 1;
    double t = (x - p0.x) / width;
    double tol = 1e-15 * (std::fabs(p0.x) + std::fabs(p3.x) + width);
    for (int i = 0; i < kMaxSolveSteps; ++i) {
        double f = point(t).x - x;
        if (std::fabs(f) <= tol) {
            break;
        }
        if (f < 0) {
            lo = t;
        } else {
            hi = t;
        }
        if (hi - lo <= 1e-16) {
            break;
        }
        double d = derivative(t).x;
        double next = d > 0 ? t - f / d : -1;
        t = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
    }
    return t;
}

void CubicBezier::split(double t, CubicBezier* first, CubicBezier* second) const {
    Vector2 a = Vector2::interpolate(p0, p1, t);
    Vector2 b = Vector2::interpolate(p1, p2, t);
    Vector2 c = Vector2::interpolate(p2, p3, t);
    Vector2 ab = Vector2::interpolate(a, b, t);
    Vector2 bc = Vector2::interpolate(b, c, t);
    Vector2 mid = Vector2::interpolate(ab, bc, t);
    if (first) {
        *first = CubicBezier(p0, a, ab, mid);
    }
    if (second) {
        *second = CubicBezier(mid, bc, c, p3);
    }
}
