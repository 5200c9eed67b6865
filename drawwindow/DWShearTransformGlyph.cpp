/*
 * Turns drags of a quadrilateral's corners into the six values of a shear-transform node. Picking
 * marks entries of m_selected, transform_corners moves a copy of m_corners to match, and the copy
 * runs through compute_3d_points, process_3d, compute_2d_points and compute_2d_factors, which
 * hands the values to the editor. m_corners and the values read with them keep their state from
 * before the drag until the release, because each drag matrix is applied to the starting corners
 * and the undo step needs the old values. m_in_drag and m_writing hold off the re-read in
 * set_bounds during that time.
 */
#include "drawwindow/DWShearTransformGlyph.h"

#include <cmath>

#include "compositor/affine/CNodeShearTransform.h"
#include "drawwindow/DWShearTransformNodeEditor.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector4.h"
#include "platform/panelkit/ControlPoint.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNoEdge = 1000000.0;

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

DWShearTransformGlyph::DWShearTransformGlyph(DWShearTransformNodeEditor* editor,
                                             DWFrameEditor* frame_editor, DWNode* node)
    : DWTransformationGlyph(frame_editor, node, true), m_editor(editor) {
    set_draw_box(true);
    // Called here because the base part was built before m_editor was held; only now can read_node
    // fill the corners and the old values.
    set_bounds();
}

DWShearTransformGlyph::~DWShearTransformGlyph() = default;

Vector2 DWShearTransformGlyph::inq_centre() const {
    return find_centre(m_corners);
}

void DWShearTransformGlyph::read_node() {
    const BoundingBox box = inq_dw_bounds_no_transform();
    const Matrix44 t = inq_transform();
    const Vector2 lo = box.inq_min();
    const Vector2 hi = box.inq_max();
    // The corners run round the box, so i and i + 1 share an edge while i and i + 2 are opposite.
    // The edge pick, the diagonals and the projection rely on this order.
    m_corners[0] = t * Vector2(lo.x, lo.y);
    m_corners[1] = t * Vector2(hi.x, lo.y);
    m_corners[2] = t * Vector2(hi.x, hi.y);
    m_corners[3] = t * Vector2(lo.x, hi.y);
    CNodeShearTransform* node = m_editor ? m_editor->inq_node() : nullptr;
    if (node != nullptr) {
        const int frame = inq_frame_no();
        m_translate = node->inq_translate(frame);
        // Held in radians because set_rotate_z takes radians: 90 degrees is kept as about 1.5708.
        m_z_angle = node->inq_z_angle(frame) * kPi / 180;
        m_scale = node->inq_scale(frame);
        m_shear = node->inq_shear(frame);
    }
}

void DWShearTransformGlyph::set_bounds() {
    DWTransformationGlyph::set_bounds();
    // The base constructor sets the bounds before the editor is held.
    if (m_editor && !m_in_drag && !m_writing) {
        read_node();
    }
}

// The editor is active only inside each setter, so m_writing also covers the gaps between the four
// setter calls, when just some of the six values are new.
void DWShearTransformGlyph::range_changed(int first, int last) {
    if (m_editor && !m_editor->is_active() && !m_writing) {
        DWTransformationGlyph::range_changed(first, last);
    }
}

void DWShearTransformGlyph::clear_selected_corners() {
    for (bool& s : m_selected) {
        s = false;
    }
}

double DWShearTransformGlyph::get_selection_distance(const Vector2& p, unsigned, bool cyclic) {
    m_pick_point = p;
    // Cleared before any exit, so a rejected pick leaves no corner marked from an earlier one.
    clear_selected_corners();
    if (inq_light_box_mode() || (cyclic && inq_picked_in_cycle()) ||
        inq_dw_bounds_no_transform().is_empty()) {
        return -1;
    }
    const double tol = inq_current_instance().inq_selection_distance2();
    // Distances are squared, like the tolerance. The first corner in index order within the
    // tolerance wins, even if a later one is nearer.
    for (int i = 0; i < 4; ++i) {
        const double d2 = (p - m_corners[i]).length2();
        if (d2 < tol) {
            m_selected[i] = true;
            return d2;
        }
    }
    double best = kNoEdge;
    int index = -1;
    for (int j = 0; j < 4; ++j) {
        // Edge j runs from corner j - 1 to corner j; adding 3 instead of subtracting 1 keeps the
        // index positive, so edge 0 joins corners 3 and 0.
        const Vector2& from = m_corners[(j + 3) % 4];
        const Vector2& to = m_corners[j];
        const double t = Vector2::closest_point_to_line(p, from, to);
        // Outside 0 to 1 the foot of the perpendicular lies beyond the edge's ends, and the edge
        // does not count.
        if (t > 0 && t < 1) {
            const double d2 = (p - Vector2::interpolate(from, to, t)).length2();
            if (d2 < best) {
                best = d2;
                index = j;
            }
        }
    }
    // No tolerance is applied to edges here: the nearest one is marked at any distance, and the
    // caller gets the squared distance to judge by.
    if (index >= 0) {
        m_selected[index] = true;
        m_selected[(index + 3) % 4] = true;
    }
    return best;
}

bool DWShearTransformGlyph::do_select(int flags) {
    const bool taken = DWTransformationGlyph::do_select(flags);
    if (taken && (flags & 4) != 0) {
        // Replaces the corner or edge marked by the pick, so transform_corners counts four and
        // moves the whole quadrilateral by the matrix.
        for (bool& s : m_selected) {
            s = true;
        }
    }
    return taken;
}

bool DWShearTransformGlyph::inq_drawable() const {
    DWNode* node = inq_node();
    return node != nullptr && !node->inq_is_disabled() && !node->inq_is_temp_disabled() &&
           inq_should_draw() && !inq_dw_bounds_no_transform().is_empty();
}

void DWShearTransformGlyph::draw_rect(GraphicCanvasPainter_PBC* painter,
                                      const Vector2 quad[4]) const {
    painter->newpath();
    painter->moveto(quad[0]);
    painter->lineto(quad[1]);
    painter->lineto(quad[2]);
    painter->lineto(quad[3]);
    painter->lineto(quad[0]);
    painter->stroke();
}

void DWShearTransformGlyph::draw_control_pts(GraphicCanvasPainter_PBC* painter,
                                             const Vector2 quad[4]) const {
    if (!is_selected()) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (const ControlPoint* cp = ControlPoint::get_cp(m_selected[i] ? 1 : 0)) {
            cp->draw(painter, quad[i]);
        }
    }
}

void DWShearTransformGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (painter == nullptr || !inq_drawable()) {
        return;
    }
    painter->setcolour(is_selected() ? inq_selected_colour() : inq_unselected_colour());
    draw_rect(painter, m_corners);
    draw_control_pts(painter, m_corners);
}

void DWShearTransformGlyph::dw_glyph_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m,
                                               KRVDrawState state) {
    if (painter == nullptr || !inq_drawable()) {
        return;
    }
    painter->setcolour(is_selected() ? inq_selected_colour() : inq_unselected_colour());
    // m_corners is not re-read during a drag, so the dimmed state shows the quadrilateral where
    // the drag began.
    if (m == nullptr || state == KRVDrawDimmed) {
        draw_rect(painter, m_corners);
        draw_control_pts(painter, m_corners);
        return;
    }
    Vector2 copy[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    const int type = inq_transform_type();
    // Must match the calls in dw_glyph_will_drag and dw_glyph_transform, or the shape drawn would
    // differ from the one whose values are written.
    transform_corners(copy, *m, type == 1 || type == 2);
    draw_rect(painter, copy);
    draw_control_pts(painter, copy);
}

void DWShearTransformGlyph::dw_glyph_will_drag(const Matrix44& m) {
    if (inq_dw_bounds_no_transform().is_empty()) {
        return;
    }
    // Each step starts again from the corners before the drag, so m is the whole movement so far
    // and not the part since the last step.
    Vector2 copy[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    const int type = inq_transform_type();
    transform_corners(copy, m, type == 1 || type == 2);
    // Set before the write, since a re-read of the bounds would replace the starting corners with
    // the dragged ones.
    m_in_drag = true;
    if (compute_3d_points(copy, false)) {
        // Remembers that the node has been changed, so that an abandoned drag knows there is
        // something to put back.
        m_live_written = true;
        signal_rerender_interactive();
    }
}

void DWShearTransformGlyph::dw_glyph_transform(const Matrix44* m) {
    m_in_drag = false;
    if (m == nullptr) {
        // An abandoned drag leaves the node as it was before it.
        if (m_live_written && !m_editor->is_active()) {
            // m_corners still holds the starting shape, so solving it again gives a placement for
            // that shape; nothing is recorded.
            compute_3d_points(m_corners, false);
        }
        m_live_written = false;
        return;
    }
    m_live_written = false;
    Vector2 copy[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    const int type = inq_transform_type();
    transform_corners(copy, *m, type == 1 || type == 2);
    // The undo step is closed only if values were written; a rejected quadrilateral has recorded
    // nothing.
    if (compute_3d_points(copy, true)) {
        m_editor->end_change();
    }
    signal_rerender();
    // Must follow the recorded write: it re-reads m_translate and its fellows, which that write
    // uses as the old values.
    set_bounds();
    need_resize();
}

bool DWShearTransformGlyph::transform_corners(Vector2 quad[4], const Matrix44& m, bool whole) {
    int n = 0;
    int last = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_selected[i]) {
            ++n;
            last = i;
        }
    }
    // Two marked corners are an edge and four the whole shape, and both simply follow m. With none
    // marked the loop changes nothing.
    if (whole || n == 0 || n == 2 || n == 4) {
        for (int i = 0; i < 4; ++i) {
            if (whole || m_selected[i]) {
                quad[i] = m * quad[i];
            }
        }
    } else if (n == 1) {
        // Moving corner 1 by (5, 0) moves corner 3 by (-5, 0), so for a plain shift the midpoint
        // of their diagonal stays put.
        quad[last] = m * quad[last];
        bool ok = false;
        const Matrix44 inverse = m.inverse(&ok);
        if (ok) {
            quad[(last + 2) % 4] = inverse * quad[(last + 2) % 4];
        }
    }
    return true;
}

// Writes the diagonals as y = a * x + b (corners 0 and 2) and y = c * x + d (corners 1 and 3) and
// equates them. For (0,0), (4,0), (4,2), (0,2) this gives a = 0.5, b = 0, c = -0.5, d = 2, so x =
// (0 - 2) / (-0.5 - 0.5) = 2 and y = 1.
bool DWShearTransformGlyph::diagonal_crossing(const Vector2 quad[4], Vector2& r) const {
    r = (quad[0] + quad[2]) / 2;
    // A diagonal spanning less than 0.0001 in x counts as vertical, since its slope would be huge
    // or a division by zero.
    const bool a_sloped = std::fabs(quad[2].x - quad[0].x) >= 0.0001;
    const bool b_sloped = std::fabs(quad[3].x - quad[1].x) >= 0.0001;
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
    if (a_sloped) {
        a = static_cast<float>((quad[2].y - quad[0].y) / (quad[2].x - quad[0].x));
        b = static_cast<float>(quad[0].y - a * quad[0].x);
    }
    if (b_sloped) {
        c = static_cast<float>((quad[3].y - quad[1].y) / (quad[3].x - quad[1].x));
        d = static_cast<float>(quad[1].y - c * quad[1].x);
    }
    if (a_sloped && b_sloped) {
        if (c == a) {
            return false;
        }
        const double x = (b - d) / (c - a);
        r = Vector2(x, b + x * a);
    } else if (a_sloped) {
        // The other diagonal is vertical, so its x is the crossing's x and only y has to be worked
        // out.
        const double x = quad[3].x;
        r = Vector2(x, a * x + b);
    } else if (b_sloped) {
        const double x = quad[0].x;
        r = Vector2(x, c * x + d);
    } else {
        return false;
    }
    return finite(r);
}

Vector2 DWShearTransformGlyph::find_centre(const Vector2 quad[4]) const {
    Vector2 r;
    if (!diagonal_crossing(quad, r)) {
        const bool a_vertical = std::fabs(quad[2].x - quad[0].x) < 0.0001;
        const bool b_vertical = std::fabs(quad[3].x - quad[1].x) < 0.0001;
        if (a_vertical && b_vertical) {
            cerrp << "Trouble line parralell\n";
        }
        r = (quad[0] + quad[2]) / 2;
    }
    return r;
}

bool DWShearTransformGlyph::compute_3d_points(const Vector2 quad[4], bool record) {
    for (int i = 0; i < 4; ++i) {
        if (!finite(quad[i])) {
            return false;
        }
    }
    Vector2 centre;
    // Parallel diagonals have no crossing to project from.
    if (!diagonal_crossing(quad, centre)) {
        // Called only for its message when both diagonals are vertical; the centre it returns is
        // not used.
        find_centre(quad);
        return false;
    }
    m_centre = centre;
    Vector2 c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = quad[i] - centre;
    }
    // The rows ask for weights with w0*c0 + w2*c2 = w1*c1 + w3*c3, w0 + w2 = w1 + w3 and w0 + w2 =
    // 2. The scaled corners then form a parallelogram, and a quadrilateral that already is one
    // gets four weights of 1.
    const double s[4] = {1, -1, 1, -1};
    const double r[4] = {1, 0, 1, 0};
    Matrix44 mat;
    for (int i = 0; i < 4; ++i) {
        mat.elem(0, i) = s[i] * c[i].x;
        mat.elem(1, i) = s[i] * c[i].y;
        mat.elem(2, i) = s[i];
        mat.elem(3, i) = r[i];
    }
    // Three corners on one line make the system singular.
    if (!mat.invert()) {
        return false;
    }
    const Vector4 w = mat * Vector4(0, 0, 0, 2);
    const double ws[4] = {w.x, w.y, w.z, w.w};
    Vector3 points[4];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(ws[i])) {
            return false;
        }
        // For corners (-1,-1), (1,-1), (2,2), (-2,2) about the centre, the weights are 4/3, 4/3,
        // 2/3, 2/3 and the points form a square with corners at plus and minus 4/3. Their depths
        // are about 333 for the first two and -333 for the others.
        points[i] = Vector3(ws[i] * c[i].x, ws[i] * c[i].y, (1 - ws[i]) * -1000.0);
        m_last_w[i] = ws[i];
        m_last_depth[i] = points[i].z;
    }
    Vector2 q[4];
    process_3d(points, q);
    return compute_2d_points(q, record);
}

void DWShearTransformGlyph::process_3d(const Vector3 points[4], Vector2 out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = Vector2(points[i].x, points[i].y);
    }
}

// Finds the steps that bring the parallelogram back to the node's box centred on the origin:
// shift, turn, scale, then shear, each measured on corners the earlier steps have already moved.
bool DWShearTransformGlyph::compute_2d_points(const Vector2 q_in[4], bool record) {
    Vector2 q[4] = {q_in[0], q_in[1], q_in[2], q_in[3]};
    Matrix33 t;
    t.set_translation((q[0] + q[2]) / -2);
    for (Vector2& p : q) {
        p = t * p;
    }
    const double dy = q[1].y - q[0].y;
    const double dx = q[1].x - q[0].x;
    double theta = 0;
    if (std::fabs(dy) > 0.001) {
        // An edge that is nearly upright gets a quarter turn whichever way it points; if it ends
        // up reversed, the negative sx below makes up for it.
        theta = std::fabs(dx) > 0.001 ? -std::atan2(dy, dx) : 1.5707963267948966;
    }
    Matrix33 rot;
    rot.set_rotation(theta, Vector2(0, 0));
    for (Vector2& p : q) {
        p = rot * p;
    }
    const BoundingBox box = inq_dw_bounds_no_transform();
    const double w = box.inq_max().x - box.inq_min().x;
    const double h = box.inq_max().y - box.inq_min().y;
    if (!(w != 0) || !(h != 0)) {
        return false;
    }
    const float sx = static_cast<float>((q[1].x - q[0].x) / w);
    const float sy = static_cast<float>((q[3].y - q[0].y) / h);
    // Tested after narrowing to float, because a tiny double can become zero there and 1 / sx
    // would then be infinite.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
        return false;
    }
    Matrix33 sc;
    sc.set_scale(Vector2(1 / sx, 1 / sy));
    for (Vector2& p : q) {
        p = sc * p;
    }
    const Vector2 m = (q[0] + q[1]) / 2;
    if (m.y == 0) {
        return false;
    }
    // Brings the middle of the edge from corner 0 to corner 1 under the origin. With a 4 by 2 box
    // and corners (-3,-1), (1,-1), (3,1), (-1,1), both scales are 1, m is (-1,-1) and k is -1,
    // which moves the corners to x = -2, 2, 2, -2.
    const float k = static_cast<float>(-m.x / m.y);
    if (!std::isfinite(k)) {
        return false;
    }
    const Matrix33 shear(1, k, 0, 0, 1, 0, 0, 0, 1);
    // The rightmost matrix acts first, so this product repeats the steps in the order they were
    // found.
    return compute_2d_factors(shear * sc * rot * t, record);
}

bool DWShearTransformGlyph::compute_2d_factors(const Matrix33& total, bool record) {
    bool ok = false;
    // The inverse takes the centred box to the parallelogram, but has its rotation last. The
    // values are therefore worked out afresh for the order of g below: rotation first, then scale,
    // then shear.
    const Matrix33 n = total.inverse(&ok);
    if (!ok) {
        return false;
    }
    float a = static_cast<float>(kPi / 2 - std::atan2(n.elem(1, 1), n.elem(1, 0)));
    // Folds the angle into -90 to 90 degrees: 10 goes to 190 and back to 10, while 170 becomes
    // -10. The half turn is not lost, as sine and cosine change sign and so do sx and sy.
    if (a < kPi / 2) {
        a = static_cast<float>(a + kPi);
    }
    if (a > kPi / 2) {
        a = static_cast<float>(a - kPi);
    }
    const double sin_a = std::sin(a);
    const double cos_a = std::cos(a);
    // In g the second row is sy * (sin a, cos a), so projecting the inverse's second row onto that
    // direction gives sy; the first row gives sx across it and k * sy along it.
    const double sy = n.elem(1, 0) * sin_a + n.elem(1, 1) * cos_a;
    const double sx = n.elem(0, 0) * cos_a - n.elem(0, 1) * sin_a;
    if (sy == 0) {
        return false;
    }
    const float k = static_cast<float>((n.elem(0, 1) * cos_a + n.elem(0, 0) * sin_a) / sy);
    Matrix33 g_shear(1, k, 0, 0, 1, 0, 0, 0, 1);
    Matrix33 g_scale;
    g_scale.set_scale(Vector2(sx, sy));
    Matrix33 g_rot;
    g_rot.set_rotation(a, Vector2(0, 0));
    const Matrix33 g = g_shear * g_scale * g_rot;
    const BoundingBox box = inq_dw_bounds_no_transform();
    // The translation puts the transformed box centre on the diagonals' crossing. For a box from
    // (0,0) to (4,2), scales of 1, no angle and k = 1, the centre (2,1) goes to (3,1); a crossing
    // at (10,5) then gives (7,4).
    const Vector2 b = g * ((box.inq_min() + box.inq_max()) / 2);
    const Vector2 translation = m_centre - b;
    // Every value is checked before the first write: a drag step writes
    // all six or none.
    if (!std::isfinite(a) || !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(k) ||
        !finite(translation) || !std::isfinite(static_cast<float>(sx)) ||
        !std::isfinite(static_cast<float>(sy)) || !finite(m_translate) || !finite(m_scale) ||
        !std::isfinite(m_z_angle) || !std::isfinite(m_shear)) {
        return false;
    }
    // Stays set across all four setters, so no re-read replaces the old values that the later
    // setters still have to pass on.
    m_writing = true;
    m_editor->set_rotate_z(static_cast<float>(m_z_angle), a, record);
    m_editor->set_scale_xy(m_scale, Vector2(sx, sy), record);
    m_editor->set_shear(static_cast<float>(m_shear), k, record);
    m_editor->set_translation_xy(m_translate, translation, record);
    m_writing = false;
    return true;
}
