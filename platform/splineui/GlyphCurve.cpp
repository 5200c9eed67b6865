/*
 * Draws one motion-path segment and answers which knot, handle, marker or curve place lies near a
 * point. Drawing and picking both read the live segment through m_segment, so edits to it need no
 * copying here, only a redraw or resize request. The pick methods and drawing share the shown()
 * test, so a hidden segment cannot be hit, while nearest_position skips that test and works on any
 * segment. Selected knots are kept as indices, which hold only while the segment's knots keep
 * their order.
 */
#include "platform/splineui/GlyphCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splineui/CurveControlPoints.h"
#include "platform/splineui/CurveDrawControl.h"

namespace {

// Samples per cubic when measuring distance to the curve; the best sample is
// then refined, so this only needs to avoid missing a tight bend.
constexpr int kSamples = 24;
// Each step keeps 0.618 of the bracket, so 60 steps shrink it by a factor of about 3e-13, close to
// what a double can resolve.
constexpr int kRefineSteps = 60;

}  // namespace

GlyphCurve::GlyphCurve(SetSquidge* segment) : m_segment(segment) {
    set_bounds();
}

GlyphCurve::~GlyphCurve() = default;

// The redraw is requested while the old segment is still the target, the resize once the new one
// is in place. The selection goes because its indices refer to the old segment's knots.
void GlyphCurve::set_segment(SetSquidge* segment) {
    need_redraw();
    m_segment = segment;
    m_selected_knots.clear();
    need_resize();
}

void GlyphCurve::set_active(bool active) {
    if (m_active != active) {
        m_active = active;
        need_resize();
    }
}

// Deselecting is range-checked as well, so an index beyond the current knots stays in the set
// until the selection is cleared.
void GlyphCurve::select_knot(int index, bool selected) {
    if (!m_segment || index < 0 || index >= m_segment->inq_number_of_knots()) {
        return;
    }
    if (selected) {
        m_selected_knots.insert(index);
    } else {
        m_selected_knots.erase(index);
    }
    need_redraw();
}

bool GlyphCurve::inq_knot_selected(int index) const {
    return m_selected_knots.count(index) != 0;
}

void GlyphCurve::clear_knot_selection() {
    if (!m_selected_knots.empty()) {
        m_selected_knots.clear();
        need_redraw();
    }
}

bool GlyphCurve::is_corner(const Knot* knot) {
    const Vector2 p = knot->inq_position();
    const Vector2 in = p - knot->inq_first_handle();
    const Vector2 out = knot->inq_second_handle() - p;
    const double lin = in.length();
    const double lout = out.length();
    if (lin == 0 || lout == 0) {
        return true;
    }
    // Dividing out the lengths makes this a test on the sine of the angle, so the handles' lengths
    // and the zoom do not matter. With the knot at (1, 0) and handles at (0, 0) and (3, 0) the
    // cross is 0 and the dot 2: smooth. Move the first handle to (2, 0) and the dot is -2: both
    // handles point the same way, a corner.
    const double cross = in.x * out.y - in.y * out.x;
    return std::fabs(cross) > 1e-6 * lin * lout || in.dot(out) < 0;
}

bool GlyphCurve::shown() const {
    return m_segment && m_segment->inq_visible() && is_visible();
}

int GlyphCurve::pick_knot(const Vector2& p, double r2) const {
    if (!shown()) {
        return -1;
    }
    int best = -1;
    double best_d = r2;
    for (int i = 0; i < m_segment->inq_number_of_knots(); ++i) {
        const double d = p.distance2_to(m_segment->inq_knot(i)->inq_position());
        // Starting from r2 and accepting equality lets a knot exactly on the radius count, and
        // gives a tie to the later knot, which is drawn on top.
        if (d <= best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

bool GlyphCurve::pick_handle(const Vector2& p, double r2, int* knot, int* which) const {
    if (!shown() || !m_active) {
        return false;
    }
    bool found = false;
    double best_d = r2;
    for (int i = 0; i < m_segment->inq_number_of_knots(); ++i) {
        const Knot* k = m_segment->inq_knot(i);
        const Vector2 ends[2] = {k->inq_first_handle(), k->inq_second_handle()};
        for (int w = 0; w < 2; ++w) {
            // The same test as in do_draw_self, so a handle that is not drawn cannot be picked,
            // and the knot under it stays reachable.
            if (ends[w] == k->inq_position()) {
                continue;
            }
            const double d = p.distance2_to(ends[w]);
            if (d <= best_d) {
                best_d = d;
                found = true;
                *knot = i;
                *which = w;
            }
        }
    }
    return found;
}

Bead* GlyphCurve::pick_marker(const Vector2& p, double r2) const {
    if (!shown()) {
        return nullptr;
    }
    Bead* best = nullptr;
    double best_d = r2;
    for (int i = 0; i < m_segment->inq_number_of_beads(); ++i) {
        Bead* b = m_segment->inq_bead(i);
        const double d = p.distance2_to(b->calc_position());
        if (d <= best_d) {
            best_d = d;
            best = b;
        }
    }
    return best;
}

// Samples each cubic piece, then refines around its best sample. Ties go to the earlier piece
// because the comparison is strict. With no knots the result is invalid and the distance infinite.
CurvePosition GlyphCurve::nearest_position(const Vector2& p, double* distance2) const {
    CurvePosition best;
    double best_d = std::numeric_limits<double>::infinity();
    if (m_segment) {
        const int n = m_segment->inq_number_of_knots();
        const int segments = m_segment->inq_number_of_segments();
        for (int i = 0; i < n; ++i) {
            Knot* k = m_segment->inq_knot(i);
            // The last knot of an open segment starts no piece, so it is measured as a single
            // point at param 0.
            if (i >= segments) {
                const double d = p.distance2_to(k->inq_position());
                if (d < best_d) {
                    best_d = d;
                    best = CurvePosition(k, 0);
                }
                continue;
            }
            int best_s = 0;
            double seg_best = std::numeric_limits<double>::infinity();
            for (int s = 0; s <= kSamples; ++s) {
                const double d = p.distance2_to(k->calc_at_param(double(s) / kSamples));
                if (d < seg_best) {
                    seg_best = d;
                    best_s = s;
                }
            }
            // Golden-section refinement around the best sample.
            double lo = std::max(0.0, double(best_s - 1) / kSamples);
            // The bracket reaches one sample to either side: best_s = 12 gives 11/24 to 13/24. It
            // is cut at 0 and 1 so the search stays on this piece.
            double hi = std::min(1.0, double(best_s + 1) / kSamples);
            for (int r = 0; r < kRefineSteps; ++r) {
                const double m1 = lo + (hi - lo) * 0.382;
                const double m2 = lo + (hi - lo) * 0.618;
                if (p.distance2_to(k->calc_at_param(m1)) < p.distance2_to(k->calc_at_param(m2))) {
                    hi = m2;
                } else {
                    lo = m1;
                }
            }
            // The midpoint of the bracket can fall slightly short of 0 or 1 even when a knot is
            // nearest, so callers must compare the param with a margin.
            const double t = 0.5 * (lo + hi);
            const double d = p.distance2_to(k->calc_at_param(t));
            if (d < best_d) {
                best_d = d;
                best = CurvePosition(k, t);
            }
        }
    }
    if (distance2) {
        *distance2 = best_d;
    }
    return best;
}

bool GlyphCurve::pick_curve(const Vector2& p, double r2, CurvePosition* where) const {
    if (!shown()) {
        return false;
    }
    double d = 0;
    const CurvePosition pos = nearest_position(p, &d);
    // An out-of-reach result leaves *where untouched.
    if (!pos.is_valid() || d > r2) {
        return false;
    }
    *where = pos;
    return true;
}

double GlyphCurve::get_selection_distance(const Vector2& p, unsigned, bool) {
    if (!shown() || m_segment->inq_number_of_knots() == 0) {
        return -1;
    }
    double d = 0;
    nearest_position(p, &d);
    return d;
}

// A cubic stays within the hull of its four control points, so boxing knots and handles covers the
// curve without sampling it.
void GlyphCurve::set_bounds() {
    BoundingBox box;
    if (m_segment) {
        for (int i = 0; i < m_segment->inq_number_of_knots(); ++i) {
            const Knot* k = m_segment->inq_knot(i);
            box.add(k->inq_position());
            box.add(k->inq_first_handle());
            box.add(k->inq_second_handle());
        }
    }
    if (!box.is_empty()) {
        // Marks keep their screen size; a margin covers them at working zooms.
        const Vector2 size = box.inq_max() - box.inq_min();
        // A segment 200 wide and 50 high gets a border of 1 + 0.1 * 200 = 21; the 1 keeps a margin
        // around a lone knot.
        box.add_border(1 + 0.1 * std::max(size.x, size.y));
    }
    Glyph::set_bounds(box);
}

void GlyphCurve::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!shown()) {
        return;
    }
    const int n = m_segment->inq_number_of_knots();
    if (n == 0) {
        return;
    }
    const CurveDrawControl& control = curve_draw_control();
    painter->gsave();
    painter->setlinewidth(0);
    KRVColour line(0.2);
    if (!m_active) {
        line.fade_to_white(0.5);
    }
    painter->setcolour(line);
    painter->moveto(m_segment->inq_first_knot()->inq_position());
    for (int i = 0; i < m_segment->inq_number_of_segments(); ++i) {
        const Knot* k = m_segment->inq_knot(i);
        const Knot* e = k->inq_segment_end();
        painter->curveto(k->inq_second_handle(), e->inq_first_handle(), e->inq_position());
    }
    painter->stroke();
    // Handles go down before the knots and the markers last, so knots stay visible where a
    // handle's line meets them.
    if (m_active) {
        painter->setcolour(control.inq_smooth_colour());
        for (int i = 0; i < n; ++i) {
            const Knot* k = m_segment->inq_knot(i);
            for (const Vector2& h : {k->inq_first_handle(), k->inq_second_handle()}) {
                if (h != k->inq_position()) {
                    painter->moveto(k->inq_position());
                    painter->lineto(h);
                    painter->stroke();
                    CurveControlPoints::get_handle_cp()->draw(painter, h);
                }
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const Knot* k = m_segment->inq_knot(i);
        draw_knot(painter, k->inq_position(), inq_knot_selected(i), !m_active, is_corner(k));
    }
    painter->setcolour(KRVColour(0.1, 0.6, 0.2));
    for (int i = 0; i < m_segment->inq_number_of_beads(); ++i) {
        CurveControlPoints::get_marker_cp()->draw(painter, m_segment->inq_bead(i)->calc_position());
    }
    painter->grestore();
}

void GlyphCurve::draw_knot(GraphicCanvasPainter_PBC* painter, const Vector2& p, bool a, bool b,
                           bool c) {
    KRVColour colour = curve_draw_control().inq_knot_colour(c);
    if (b) {
        colour.fade_to_white(0.5);
    }
    painter->setcolour(colour);
    CurveControlPoints::get_cross_hair_cp()->draw(painter, p);
    // The dot takes the colour set above, so a selected knot of an inactive segment has a faded
    // dot too.
    if (a) {
        ControlPoint::get_cp(3)->draw(painter, p);
    }
}
