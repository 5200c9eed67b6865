/*
 * Turns mouse drags and whole-curve commands into edits of a borrowed Fairing, and draws that
 * curve inside the plot rectangle. A press stores what it hit in m_drag and copies of the hit
 * point and its neighbours in m_saved. Each drag event puts those copies back and then applies the
 * current mouse position, so cropping does not pile up from step to step. Commands that reshape
 * the curve end the drag first, since the copies would no longer match. Changes from both paths
 * finish in curve_edited, whose callback may hand in a rebuilt curve through set_current_fairing.
 */
#include "platform/splineui/FairingEditor_PBC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/CubicBezier.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingShapes.h"

namespace {

// Margin of the plot rectangle, in screen pixels.
constexpr double kPlotMargin = 12.0;

// Created on first use and never deleted, so no destructor runs on it while the process exits.
Fairing& clipboard() {
    static Fairing* curve = new Fairing(0);
    return *curve;
}

// Tells "nothing copied yet" apart from the clipboard curve itself, so paste can refuse before the
// first copy and after clear_clipboard.
bool clipboard_full = false;

// Keeps the NaN that screen_to_canvas gives for a flat plot from being written into the curve.
bool finite(const Vector2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A handle kept within its segment's time span: between its own point's
// time and far_x, the time of the segment's other end. A handle beyond the
// far end is pulled back along its direction (the tangent is kept); one
// behind its own point is held at the point's time. A segment of no width
// leaves the handle as it is.
Vector2 crop_handle(const Vector2& handle, const Vector2& owner, double far_x) {
    // The far end lies to the right for a second handle and to the left for a first handle, so the
    // bounds are sorted before the test.
    const double lo = std::min(owner.x, far_x);
    const double hi = std::max(owner.x, far_x);
    if (!(hi > lo) || (handle.x >= lo && handle.x <= hi)) {
        return handle;
    }
    const bool beyond = far_x > owner.x ? handle.x > far_x : handle.x < far_x;
    if (beyond) {
        // Scales the whole offset, not just its time, so the direction survives. With owner (0.2,
        // 0), far_x 0.6 and handle (1.0, 0.8) the factor is 0.4 / 0.8 = 0.5 and the result is
        // (0.6, 0.4). The divisor cannot be zero, because the handle lies past a far end that
        // differs from the owner's time.
        return owner + (handle - owner) * ((far_x - owner.x) / (handle.x - owner.x));
    }
    return Vector2(owner.x, handle.y);
}

// Looks at the geometry a drag can change and leaves the selection out, so selecting a point does
// not count as an edit.
bool same_cp(const FairingCP& a, const FairingCP& b) {
    return a.inq_position() == b.inq_position() && a.inq_first_handle() == b.inq_first_handle() &&
           a.inq_second_handle() == b.inq_second_handle();
}

}  // namespace

FairingEditor_PBC::FairingEditor_PBC() {
    // The plot follows the view; a drag held outside it has nothing to
    // scroll to (a subclass that scrolls does so in dragged_to).
    set_autoscroll_enabled(false);
    // A virtual call inside a constructor runs this class's version, so a subclass's own layout
    // first applies at a later resize or draw.
    set_bounds();
}

FairingEditor_PBC::~FairingEditor_PBC() = default;

// --- The curve ---------------------------------------------------------------

void FairingEditor_PBC::set_current_fairing(Fairing* curve) {
    // A curve rebuilt from what the last step changed (the parameter graph
    // reads its column back after each edit) keeps the drag going when it
    // has the same points; the drag goes on from the new curve's points.
    const bool keep_drag = m_drag.part != NoPart && curve && m_curve &&
                           curve->inq_number_of_cps() == m_curve->inq_number_of_cps();
    // The test above reads the old curve's point count during a drag, so the old curve must still
    // be alive when it is replaced.
    m_curve = curve;
    if (keep_drag) {
        // Equal point counts keep the saved indices valid. The starting state moves to the new
        // curve's values, so cropping already present there is not undone by later steps.
        for (Saved& s : m_saved) {
            s.cp = *cp(s.index);
        }
        cp(m_drag.index)->set_selected(true);
    } else {
        end_drag();
    }
    need_redraw();
}

void FairingEditor_PBC::set_edit_callback(std::function<void()> callback) {
    m_callback = std::move(callback);
}

// A null function has to clear the callback: wrapped in the lambda it would make m_callback
// non-empty, and curve_edited would call through a null pointer. The data pointer is only passed
// along, so it must stay valid as long as the callback is set.
void FairingEditor_PBC::set_edit_callback(void (*callback)(void* data), void* data) {
    if (!callback) {
        m_callback = nullptr;
        return;
    }
    m_callback = [callback, data] { callback(data); };
}

// Callers make this their last use of the curve, because the callback may replace it.
void FairingEditor_PBC::curve_edited() {
    need_redraw();
    if (m_callback) {
        m_callback();
    }
}

bool FairingEditor_PBC::can_reshape() const {
    return m_curve && !m_points_are_keys;
}

FairingCP* FairingEditor_PBC::cp(int i) const {
    return m_curve ? m_curve->inq_control_point(i) : nullptr;
}

// --- Layout and coordinates ---------------------------------------------------

void FairingEditor_PBC::set_bounds() {
    KRVRectangle area = inq_area();
    KRVRectangle plot = area;
    // A negative border shrinks the rectangle. The margin is converted from screen pixels so that
    // it looks equally wide at each zoom.
    plot.add_border(-screen2canvas_length(kPlotMargin));
    m_plot = plot.is_empty() ? area : plot;
}

void FairingEditor_PBC::resize() {
    set_bounds();
}

// Curve height grows upwards from the plot's bottom edge. With a plot starting at 12 and 200 wide,
// time 0.25 lands at 12 + 50 = 62.
Vector2 FairingEditor_PBC::canvas_to_screen(const Vector2& curve_point) const {
    return Vector2(m_plot.inq_left() + curve_point.x * m_plot.inq_width(),
                   m_plot.inq_bottom() + curve_point.y * m_plot.inq_height());
}

Vector2 FairingEditor_PBC::screen_to_canvas(const Vector2& canvas_point) {
    const double w = m_plot.inq_width();
    const double h = m_plot.inq_height();
    // Written as a negated comparison so that a NaN size is caught along with zero and negative
    // ones.
    if (!(w > 0) || !(h > 0)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return Vector2(nan, nan);
    }
    return Vector2((canvas_point.x - m_plot.inq_left()) / w,
                   (canvas_point.y - m_plot.inq_bottom()) / h);
}

// --- Drawing -----------------------------------------------------------------

void FairingEditor_PBC::display_primitives(const KRVRectangle& area) {
    GraphicCanvas_PBC::display_primitives(area);
    draw_self(m_curve && m_curve->inq_multiple());
}

// Paints from back to front: grid, tangent lines, handle rings, curve, point marks. Each group is
// gathered into one path and stroked once, which keeps curves with many points affordable.
void FairingEditor_PBC::draw_self(bool greyed) {
    GraphicCanvasPainter_PBC* p = inq_painter();
    if (!p || !m_curve) {
        return;
    }
    set_bounds();
    p->gsave();
    p->setlinewidth(0);
    if (!m_suppressed) {
        // The unit square and its quarters.
        p->setgray(greyed ? 0.93 : 0.85);
        p->newpath();
        // Draws the inner lines at 0.25, 0.5 and 0.75; the edges at 0 and 1 belong to the frame
        // below.
        for (int k = 1; k < 4; ++k) {
            p->moveto(canvas_to_screen(Vector2(k / 4.0, 0)));
            p->lineto(canvas_to_screen(Vector2(k / 4.0, 1)));
            p->moveto(canvas_to_screen(Vector2(0, k / 4.0)));
            p->lineto(canvas_to_screen(Vector2(1, k / 4.0)));
        }
        p->stroke();
        p->setgray(greyed ? 0.8 : 0.6);
        p->rectstroke(
            KRVRectangle(canvas_to_screen(Vector2(0, 0)), canvas_to_screen(Vector2(1, 1))));
    }

    const int n = m_curve->inq_number_of_cps();
    // Handles that shape a segment of some width, as (point, handle) pairs.
    std::vector<std::pair<Vector2, Vector2>> handles;
    // Each segment adds at most two pairs. The max keeps a negative count from turning into a huge
    // unsigned size.
    handles.reserve(2 * static_cast<size_t>(std::max(0, n)));
    for (int j = 0; j + 1 < n; ++j) {
        const FairingCP* a = cp(j);
        const FairingCP* b = cp(j + 1);
        if (b->inq_position().x - a->inq_position().x > 0) {
            handles.emplace_back(canvas_to_screen(a->inq_position()),
                                 canvas_to_screen(a->inq_second_handle()));
            handles.emplace_back(canvas_to_screen(b->inq_position()),
                                 canvas_to_screen(b->inq_first_handle()));
        }
    }
    if (!handles.empty()) {
        p->setgray(greyed ? 0.7 : 0.5);
        p->newpath();
        for (const auto& [at, handle] : handles) {
            p->moveto(at);
            p->lineto(handle);
        }
        p->stroke();
        // Rings as two half-circle cubics each (within 2% of the radius, a
        // fraction of a pixel at this size), worked out once: a whole-column
        // curve has thousands of handles.
        const double r = ControlPoint::get_cp(7)->inq_size_in(p) / 2;
        // At its middle a cubic reaches 3/4 of the height of its two inner control points, so 4/3
        // of r makes each half peak at exactly r. For r = 3, k is 4 and the peak is 0.75 * 4 = 3.
        const double k = 4.0 / 3.0 * r;
        const Vector2 ring[2][3] = {{{r, k}, {-r, k}, {-r, 0}}, {{-r, -k}, {r, -k}, {r, 0}}};
        p->newpath();
        for (const auto& [at, handle] : handles) {
            p->moveto(handle + Vector2(r, 0));
            for (const auto& half : ring) {
                p->curveto(handle + half[0], handle + half[1], handle + half[2]);
            }
            p->closepath();
        }
        p->stroke();
    }

    // The curve as it is evaluated.
    if (n >= 2) {
        p->setgray(greyed ? 0.5 : 0.0);
        p->newpath();
        p->moveto(canvas_to_screen(cp(0)->inq_position()));
        for (int j = 0; j + 1 < n; ++j) {
            const FairingCP* a = cp(j);
            const FairingCP* b = cp(j + 1);
            CubicBezier s(a->inq_position(), a->inq_second_handle(), b->inq_first_handle(),
                          b->inq_position());
            if (s.p3.x - s.p0.x > 0) {
                // Only the local copy is adjusted for drawing; the handles stored in the curve
                // keep their values.
                s = s.x_monotone();
                p->curveto(canvas_to_screen(s.p1), canvas_to_screen(s.p2), canvas_to_screen(s.p3));
            } else {
                p->lineto(canvas_to_screen(s.p3));
            }
        }
        p->stroke();
    }

    // Point marks: hollow squares, the selected point filled.
    const double h = ControlPoint::get_cp(1)->inq_size_in(p) / 2;
    auto square = [&](const Vector2& c) {
        p->moveto(c.x - h, c.y - h);
        p->lineto(c.x + h, c.y - h);
        p->lineto(c.x + h, c.y + h);
        p->lineto(c.x - h, c.y + h);
        p->closepath();
    };
    p->setgray(greyed ? 0.9 : 0.4);
    p->newpath();
    bool any_selected = false;
    // Unselected marks are stroked in one pass and selected ones filled in a second, because a
    // path is painted with a single gray and a single operation.
    for (int i = 0; i < n; ++i) {
        if (cp(i)->is_selected()) {
            any_selected = true;
        } else {
            square(canvas_to_screen(cp(i)->inq_position()));
        }
    }
    p->stroke();
    if (any_selected) {
        p->setgray(greyed ? 0.5 : 0.0);
        p->newpath();
        for (int i = 0; i < n; ++i) {
            if (cp(i)->is_selected()) {
                square(canvas_to_screen(cp(i)->inq_position()));
            }
        }
        p->fill();
    }
    p->grestore();
}

// --- Mouse -------------------------------------------------------------------

FairingEditor_PBC::Hit FairingEditor_PBC::hit_test(const Vector2& canvas_point) {
    Hit hit;
    if (!m_curve) {
        return hit;
    }
    const double limit = inq_selection_distance2();
    // Distances stay squared, as the limit is. Starting from the limit with <= accepts a hit
    // exactly on it, and gives ties to the later candidate: of two points on the same spot, the
    // one with the higher index is picked.
    double best = limit;
    const int n = m_curve->inq_number_of_cps();
    for (int i = 0; i < n; ++i) {
        const double d2 = canvas_to_screen(cp(i)->inq_position()).distance2_to(canvas_point);
        if (d2 <= best) {
            best = d2;
            hit = {i, PointPart};
        }
    }
    // A point in reach wins even if a handle is nearer, so a handle lying on its own point cannot
    // be picked up.
    if (hit.part != NoPart) {
        return hit;
    }
    for (int j = 0; j + 1 < n; ++j) {
        const FairingCP* a = cp(j);
        const FairingCP* b = cp(j + 1);
        if (!(b->inq_position().x - a->inq_position().x > 0)) {
            continue;
        }
        const double d_out = canvas_to_screen(a->inq_second_handle()).distance2_to(canvas_point);
        if (d_out <= best) {
            best = d_out;
            hit = {j, SecondHandlePart};
        }
        const double d_in = canvas_to_screen(b->inq_first_handle()).distance2_to(canvas_point);
        if (d_in <= best) {
            best = d_in;
            hit = {j + 1, FirstHandlePart};
        }
    }
    return hit;
}

void FairingEditor_PBC::mouse_down(const KRVMouseEvent* event) {
    GraphicCanvas_PBC::mouse_down(event);
    end_drag();
    if (!event || !m_curve) {
        return;
    }
    const Hit hit = hit_test(event->inq_location());
    const int n = m_curve->inq_number_of_cps();
    // A miss leaves hit.index at -1, which matches no point, so the same loop also clears the
    // selection.
    for (int i = 0; i < n; ++i) {
        cp(i)->set_selected(i == hit.index);
    }
    need_redraw();
    if (hit.part == NoPart) {
        return;
    }
    m_drag = hit;
    // The neighbours are saved too, because moving a point crops their facing handles. Pressing
    // point 2 of 5 saves 1, 2 and 3; pressing point 0 saves 0 and 1.
    for (int i = std::max(0, hit.index - 1); i <= std::min(n - 1, hit.index + 1); ++i) {
        m_saved.push_back({i, *cp(i)});
    }
}

void FairingEditor_PBC::mouse_dragged(const KRVMouseEvent* event) {
    if (event && m_curve && m_drag.part != NoPart) {
        dragged_to(event->inq_location());
    }
    GraphicCanvas_PBC::mouse_dragged(event);
}

void FairingEditor_PBC::mouse_up(const KRVMouseEvent* event) {
    GraphicCanvas_PBC::mouse_up(event);
    end_drag();
}

// Leaves the selection alone, so the point stays marked after the button is released.
void FairingEditor_PBC::end_drag() {
    m_drag = Hit();
    m_saved.clear();
}

FairingCP* FairingEditor_PBC::inq_dragged_cp() const {
    return m_drag.part == NoPart ? nullptr : cp(m_drag.index);
}

Vector2 FairingEditor_PBC::hold_height(const Vector2& p) const {
    if (m_free_heights) {
        return p;
    }
    return Vector2(p.x, std::clamp(p.y, 0.0, 1.0));
}

void FairingEditor_PBC::dragged_to(const Vector2& canvas_point) {
    if (!m_curve || m_drag.part == NoPart || m_saved.empty()) {
        return;
    }
    const int n = m_curve->inq_number_of_cps();
    // The saved points are in ascending index order, so checking the last one covers them all.
    if (m_saved.back().index >= n) {
        // The curve lost points under the drag.
        end_drag();
        return;
    }
    const Vector2 target = screen_to_canvas(canvas_point);
    if (!finite(target)) {
        return;
    }
    // These copies hold the result of the previous step, while m_saved holds the start of the
    // drag. Comparing against them means that a repeated event at the same place reports no edit,
    // but moving back to the start does.
    std::vector<FairingCP> before;
    before.reserve(m_saved.size());
    for (const Saved& s : m_saved) {
        before.push_back(*cp(s.index));
        // Each step starts from the points as they were when the drag began.
        FairingCP* c = cp(s.index);
        // Only the geometry is put back, through the setters; assigning the whole saved point
        // would also overwrite its other state, such as the selection.
        c->set_position(s.cp.inq_position());
        c->set_first_handle(s.cp.inq_first_handle());
        c->set_second_handle(s.cp.inq_second_handle());
    }
    if (m_drag.part == PointPart) {
        drag_point(target);
    } else {
        drag_handle(target);
    }
    bool changed = false;
    for (size_t k = 0; k < m_saved.size(); ++k) {
        changed = changed || !same_cp(before[k], *cp(m_saved[k].index));
    }
    if (changed) {
        curve_edited();
    }
}

void FairingEditor_PBC::drag_point(const Vector2& target) {
    const int i = m_drag.index;
    const int n = m_curve->inq_number_of_cps();
    if (!m_points_are_keys && (i == 0 || i == n - 1)) {
        return;  // An ease curve runs from (0, 0) to (1, 1).
    }
    FairingCP* c = cp(i);
    FairingCP* prev = i > 0 ? cp(i - 1) : nullptr;
    FairingCP* next = i + 1 < n ? cp(i + 1) : nullptr;
    const Vector2 old = c->inq_position();
    // The allowed time range is the gap between the neighbours, cut to 0 to 1. With neighbours at
    // 0.25 and 0.75, a target time of 0.9 gives 0.75.
    const double lo = std::max(0.0, prev ? prev->inq_position().x : 0.0);
    const double hi = std::min(1.0, next ? next->inq_position().x : 1.0);
    double x = old.x;
    // std::clamp requires lo <= hi, which fails if a neighbour lies outside 0 to 1: a previous
    // point at 1.2 gives lo 1.2 and hi 1. The point then keeps its time.
    if (!(m_points_are_keys && c->inq_key_cell()) && lo <= hi) {
        x = std::clamp(target.x, lo, hi);
    }
    const Vector2 pos = hold_height(Vector2(x, target.y));
    // Measured from the limited position and not from the mouse, so the handles travel exactly as
    // far as the point. A point at (0.5, 0.5) stopped at (0.75, 0.7) moves them by (0.25, 0.2).
    const Vector2 delta = pos - old;
    c->set_position(pos);
    Vector2 in = hold_height(c->inq_first_handle() + delta);
    Vector2 out = hold_height(c->inq_second_handle() + delta);
    if (prev) {
        in = crop_handle(in, pos, prev->inq_position().x);
        // The shared segment has a new width, so the neighbour's handle that faces this point must
        // be fitted to it as well.
        prev->set_second_handle(
            crop_handle(prev->inq_second_handle(), prev->inq_position(), pos.x));
    }
    if (next) {
        out = crop_handle(out, pos, next->inq_position().x);
        next->set_first_handle(crop_handle(next->inq_first_handle(), next->inq_position(), pos.x));
    }
    c->set_first_handle(in);
    c->set_second_handle(out);
}

void FairingEditor_PBC::drag_handle(const Vector2& target) {
    const int i = m_drag.index;
    const int n = m_curve->inq_number_of_cps();
    const bool second = m_drag.part == SecondHandlePart;
    const int other_end = second ? i + 1 : i - 1;
    // The outer handle of an end point has no segment to shape and no far end to be cropped
    // against.
    if (other_end < 0 || other_end >= n) {
        return;
    }
    FairingCP* c = cp(i);
    const Vector2 pos = c->inq_position();
    // The height is held before cropping so that the crop follows the direction to the limited
    // target, and again afterwards in case the point itself lies outside 0 to 1.
    const Vector2 handle =
        hold_height(crop_handle(hold_height(target), pos, cp(other_end)->inq_position().x));
    // Both are read before the new handle is stored: dragged_to has just restored them, so the
    // smoothness test below judges the point as it was at the start of the drag.
    const Vector2 old_opposite = second ? c->inq_first_handle() : c->inq_second_handle();
    const Vector2 old_this = second ? c->inq_second_handle() : c->inq_first_handle();
    if (second) {
        c->set_second_handle(handle);
    } else {
        c->set_first_handle(handle);
    }

    // An ease curve's smooth point stays smooth: the opposite handle turns
    // to stay in line, keeping its length.
    const int opposite_end = second ? i - 1 : i + 1;
    if (m_points_are_keys || opposite_end < 0 || opposite_end >= n) {
        return;
    }
    const Vector2 u = old_this - pos;
    const Vector2 v = old_opposite - pos;
    const double lu = u.length();
    const double lv = v.length();
    const Vector2 d = handle - pos;
    // A handle of zero length has no direction, so there is no line to keep and nothing to
    // normalise.
    if (!(lu > 0) || !(lv > 0) || !(d.length() > 0)) {
        return;
    }
    // The cross product is lu * lv times the sine of the angle, so the tolerance limits the angle
    // whatever the lengths. The negative dot product demands opposite sides; two handles folded
    // onto the same side are not smooth.
    const bool in_line = std::fabs(u.cross(v)) <= 1e-9 * lu * lv && u.dot(v) < 0;
    if (!in_line) {
        return;
    }
    // With the point at (0.5, 0.5), the dragged handle at (0.8, 0.9) and an opposite length of
    // 0.25, the unit direction is (0.6, 0.8) and the opposite handle goes to (0.35, 0.3). The crop
    // that follows may shorten it.
    const Vector2 turned = pos - d.normalised() * lv;
    const Vector2 opposite =
        hold_height(crop_handle(turned, pos, cp(opposite_end)->inq_position().x));
    if (second) {
        c->set_first_handle(opposite);
    } else {
        c->set_second_handle(opposite);
    }
}

// --- Commands ----------------------------------------------------------------

void FairingEditor_PBC::flip_fairing() {
    if (!can_reshape()) {
        return;
    }
    // With the drag still active, the next mouse event would write the saved points back over the
    // flipped curve.
    end_drag();
    FairingShapes::flip(m_curve);
    curve_edited();
}

// Needs a curve but not can_reshape: copying only reads, so it also works on a whole-column curve,
// where paste is refused.
void FairingEditor_PBC::cmd_copy() {
    if (!m_curve) {
        return;
    }
    m_curve->copy_shape_into(&clipboard());
    clipboard_full = true;
}

void FairingEditor_PBC::cmd_paste() {
    if (!can_reshape() || !clipboard_full) {
        return;
    }
    end_drag();
    clipboard().copy_shape_into(m_curve);
    curve_edited();
}

bool FairingEditor_PBC::inq_clipboard_has_curve() {
    return clipboard_full;
}

void FairingEditor_PBC::clear_clipboard() {
    clipboard_full = false;
    clipboard().create_empty_cps(0);
}

bool FairingEditor_PBC::set_fairing_type(int code) {
    if (!can_reshape()) {
        return false;
    }
    // The panel codes return before end_drag, so cancelling a panel does not itself end a drag;
    // apply_ease and apply_oscillation do that once values are confirmed.
    switch (code) {
        case FairingShapes::OscillatePanel:
            return create_oscillate_panel();
        case FairingShapes::EasePanel:
            return create_ease_panel();
        default:
            break;
    }
    end_drag();
    if (!FairingShapes::apply_preset(code, m_curve)) {
        return false;
    }
    curve_edited();
    return true;
}

bool FairingEditor_PBC::create_ease_panel() {
    return false;
}

bool FairingEditor_PBC::create_oscillate_panel() {
    return false;
}

// Checks can_reshape itself because it can be called directly, without a panel having checked
// first.
bool FairingEditor_PBC::apply_ease(double ease_out, double ease_in) {
    if (!can_reshape()) {
        return false;
    }
    end_drag();
    FairingShapes::apply_ease(m_curve, ease_out, ease_in);
    curve_edited();
    return true;
}

bool FairingEditor_PBC::apply_oscillation(int cycles, double amplitude) {
    if (!can_reshape()) {
        return false;
    }
    end_drag();
    FairingShapes::apply_oscillation(m_curve, cycles, amplitude);
    curve_edited();
    return true;
}
