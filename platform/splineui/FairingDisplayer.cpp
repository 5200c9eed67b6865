/*
 * Turns an ease curve into a single stroked path on a canvas painter. Both canvas entry points end
 * in draw_rows, which works out the time span the box covers, sets up a BoxMap for it and walks
 * the control points, cutting each segment to the span before adding it. The path is continued
 * from segment to segment, not restarted, and the clip and colour set on the way last only until
 * the closing grestore.
 */
#include "platform/splineui/FairingDisplayer.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/splinelib/CubicBezier.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"

namespace {

// Half the length of a frame mark, in canvas units.
constexpr double kMarkHalfWidth = 2.0;

// Maps curve points (time, value) into the box.
struct BoxMap {
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
    double t0 = 0;
    double t1 = 1;
    bool increasing = true;

    // Canvas y grows upwards, so later times get smaller y. The span t1 - t0 must not be zero.
    double row_y(double t) const { return top - (t - t0) / (t1 - t0) * height; }
    double value_x(double v) const {
        return increasing ? left + v * width : left + (1 - v) * width;
    }
    Vector2 operator()(const Vector2& curve_point) const {
        return Vector2(value_x(curve_point.y), row_y(curve_point.x));
    }
};

CubicBezier segment(const Fairing& curve, int j) {
    const FairingCP* a = curve.inq_control_point(j);
    const FairingCP* b = curve.inq_control_point(j + 1);
    return CubicBezier(a->inq_position(), a->inq_second_handle(), b->inq_first_handle(),
                       b->inq_position());
}

// The piece of an x-monotone segment between times lo and hi (inside its range).
CubicBezier piece(const CubicBezier& s, double lo, double hi) {
    CubicBezier c = s;
    if (hi < s.p3.x) {
        CubicBezier first, second;
        c.split(s.param_for_x(hi), &first, &second);
        c = first;
    }
    if (lo > c.p0.x) {
        CubicBezier first, second;
        // The first cut may have shortened c, and its parameter again runs from 0 to 1, so lo is
        // looked up on c; a parameter taken from s would split at the wrong time.
        c.split(c.param_for_x(lo), &first, &second);
        c = second;
    }
    return c;
}

// Joins the path to p without adding a line of no length. The comparison is exact, so a joint
// shifted by rounding gets a tiny line and the path stays connected.
void line_to_if_moved(GraphicCanvasPainter_PBC* painter, const Vector2& p) {
    const PainterPath& path = painter->inq_path();
    if (!path.inq_has_current_point() || path.inq_current_point() != p) {
        painter->lineto(p);
    }
}

}  // namespace

void FairingDisplayer::draw_self(const Fairing* curve, const KRVRectangle& rect,
                                 GraphicCanvas_PBC* canvas, bool mark_frames, bool increasing) {
    if (!canvas) {
        return;
    }
    draw_rows(curve, rect, canvas->inq_painter(), 1, mark_frames, increasing);
}

void FairingDisplayer::draw_last_part(const Fairing* curve, const KRVRectangle& rect,
                                      GraphicCanvas_PBC* canvas, int offset, bool mark_frames,
                                      bool increasing) {
    if (!canvas) {
        return;
    }
    draw_rows(curve, rect, canvas->inq_painter(), std::max(1, offset), mark_frames, increasing);
}

void FairingDisplayer::draw_rows(const Fairing* curve, const KRVRectangle& rect,
                                 GraphicCanvasPainter_PBC* painter, int first_row, bool mark_frames,
                                 bool increasing) {
    // Written as !(x > 0), the size tests also turn away NaN.
    if (!curve || !painter || !(rect.inq_width() > 0) || !(rect.inq_height() > 0)) {
        return;
    }
    const int n = curve->inq_number_between();
    first_row = std::max(1, first_row);
    BoxMap map;
    map.top = rect.inq_top();
    map.left = rect.inq_left();
    map.width = rect.inq_width();
    map.height = rect.inq_height();
    map.increasing = increasing;
    if (n >= 1) {
        if (first_row > n) {
            return;
        }
        // With n = 3 and first_row = 1 the span is 0.125 to 0.875, and row 1 at time 0.25 lands a
        // sixth of the way down, the middle of the first of three rows. As first_row is at most n
        // here, the span is at least one row.
        map.t0 = (first_row - 0.5) / (n + 1);
        map.t1 = (n + 0.5) / (n + 1);
    } else {
        mark_frames = false;
    }

    painter->gsave();
    painter->clip_rect(rect);
    if (curve->inq_multiple()) {
        double r, g, b, a;
        painter->inq_colour().inq_rgba(r, g, b, a);
        // A component of 0.2 becomes 0.6; alpha is left alone.
        painter->setrgbacolor((r + 1) / 2, (g + 1) / 2, (b + 1) / 2, a);
    }
    painter->newpath();
    painter->moveto(map(Vector2(map.t0, curve->get_height_double(map.t0))));
    const int count = curve->inq_number_of_cps();
    for (int j = 0; j + 1 < count; ++j) {
        // Making time run one way lets param_for_x find a single place to cut.
        const CubicBezier s = segment(*curve, j).x_monotone();
        const double a = s.p0.x;
        const double b = s.p3.x;
        if (!(a <= b) || b < map.t0 || a > map.t1) {
            continue;
        }
        // Equal end times leave no range to cut, so this case must not reach piece().
        if (a == b) {
            // A vertical step of the curve: straight across at its time.
            if (a > map.t0 && a < map.t1) {
                line_to_if_moved(painter, map(s.p0));
                painter->lineto(map(s.p3));
            }
            continue;
        }
        const CubicBezier c = piece(s, std::max(a, map.t0), std::min(b, map.t1));
        line_to_if_moved(painter, map(c.p0));
        painter->curveto(map(c.p1), map(c.p2), map(c.p3));
    }
    // Carries the line on to the end of the span if the last segment stopped short of it.
    line_to_if_moved(painter, map(Vector2(map.t1, curve->get_height_double(map.t1))));

    if (mark_frames) {
        for (int d = first_row; d <= n; ++d) {
            const double x = map.value_x(curve->get_height(d));
            const double y = map.row_y(static_cast<double>(d) / (n + 1));
            // With the left edge at 10 and x at 11, the dash runs from 10 to 13.
            painter->moveto(std::max(rect.inq_left(), x - kMarkHalfWidth), y);
            painter->lineto(std::min(rect.inq_right(), x + kMarkHalfWidth), y);
        }
    }
    painter->stroke();
    painter->grestore();
}
