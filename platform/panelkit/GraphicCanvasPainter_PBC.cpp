/*
 * Keeps the graphics state and the current path, and turns drawing calls in user units into
 * primitives in canvas units. Path points, rectangles, text anchors and image corners go through
 * the current transform here, then to the render_ operations together with the state. The origin
 * and zoom are not applied to that geometry; a concrete painter does so with canvas2screen. The
 * state can be stacked by gsave and grestore, while the path lies outside it and survives both.
 */
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/krvlib/Matrix33.h"

GraphicCanvasPainter_PBC::GraphicCanvasPainter_PBC() = default;

GraphicCanvasPainter_PBC::~GraphicCanvasPainter_PBC() = default;

void GraphicCanvasPainter_PBC::set_view(const Vector2& origin, double zoom,
                                        const KRVRectangle& screen_area) {
    m_origin = origin;
    // Must stay above zero, since screen2canvas divides by it.
    m_zoom = zoom > 0 ? zoom : 1.0;
    m_screen_area = screen_area;
}

BoundingBox GraphicCanvasPainter_PBC::inq_bounds() const {
    // With origin (10, 20), zoom 2 and a 200 by 100 screen area at (0, 0), the visible canvas runs
    // from (10, 20) to (110, 70); under a transform that scales by 2, the answer is (5, 10) to
    // (55, 35).
    BoundingBox visible(screen2canvas(m_screen_area.inq_bottom_left()),
                        screen2canvas(m_screen_area.inq_top_right()));
    if (m_state.has_clip) {
        visible = visible & BoundingBox(m_state.clip);
    }
    if (visible.is_empty()) {
        return visible;
    }
    bool ok = false;
    Matrix44 inverse = m_state.transform.inverse(&ok);
    if (!ok) {
        // A collapsed transform maps everything onto a line: nothing it
        // draws can be told apart, so nothing is visible.
        return BoundingBox();
    }
    return inverse * visible;
}

void GraphicCanvasPainter_PBC::setgray(double grey) {
    m_state.colour.set_rgba(grey, grey, grey, 1);
}

void GraphicCanvasPainter_PBC::setrgbcolor(double r, double g, double b) {
    // Alpha goes back to 1 here, but the separate opacity keeps its value.
    m_state.colour.set_rgba(r, g, b, 1);
}

void GraphicCanvasPainter_PBC::setrgbacolor(double r, double g, double b, double a) {
    m_state.colour.set_rgba(r, g, b, a);
}

void GraphicCanvasPainter_PBC::setcolour(const KRVColour& c) {
    m_state.colour = c;
}

void GraphicCanvasPainter_PBC::set_opacity(double opacity) {
    m_state.opacity = std::clamp(opacity, 0.0, 1.0);
}

void GraphicCanvasPainter_PBC::setlinewidth(double width) {
    m_state.line_width = width > 0 ? width : 0;
}

double GraphicCanvasPainter_PBC::inq_device_line_width() const {
    if (m_state.line_width <= 0) {
        return 1.0;
    }
    const Matrix44& t = m_state.transform;
    // The root of the determinant's size averages uneven scaling into one factor: scale(4, 1)
    // gives 2, so a width of 3 at zoom 2 becomes 12 pixels.
    double det = t.elem(0, 0) * t.elem(1, 1) - t.elem(0, 1) * t.elem(1, 0);
    double w = m_state.line_width * m_zoom * std::sqrt(std::fabs(det));
    return std::max(w, 1.0);
}

void GraphicCanvasPainter_PBC::newpath() {
    m_path.clear();
}

void GraphicCanvasPainter_PBC::moveto(const Vector2& p) {
    // Points are transformed as they are added, so a later change of transform affects only the
    // points that follow.
    m_path.move_to(to_canvas(p));
}

void GraphicCanvasPainter_PBC::lineto(const Vector2& p) {
    m_path.line_to(to_canvas(p));
}

void GraphicCanvasPainter_PBC::curveto(const Vector2& c1, const Vector2& c2, const Vector2& end) {
    m_path.curve_to(to_canvas(c1), to_canvas(c2), to_canvas(end));
}

void GraphicCanvasPainter_PBC::arc(double cx, double cy, double r, double a1, double a2) {
    constexpr double kDeg = std::numbers::pi / 180.0;
    // Like PostScript, the end angle is moved up past the start by whole turns.
    while (a2 < a1) {
        // An arc from 350 to 10 degrees becomes 350 to 370, a sweep of 20.
        a2 += 360.0;
    }
    Vector2 centre(cx, cy);
    Vector2 start = centre + Vector2(std::cos(a1 * kDeg), std::sin(a1 * kDeg)) * r;
    if (m_path.inq_has_current_point()) {
        lineto(start);
    } else {
        moveto(start);
    }
    // Quarter turns or less per cubic keep the curve within a fraction of a
    // pixel of the circle at any size a canvas shows.
    int pieces = std::max(1, static_cast<int>(std::ceil((a2 - a1) / 90.0)));
    double step = (a2 - a1) / pieces * kDeg;
    // The length of each control handle along the tangent; for a quarter turn it is about 0.552
    // times the radius.
    double k = 4.0 / 3.0 * std::tan(step / 4.0) * r;
    double a = a1 * kDeg;
    for (int i = 0; i < pieces; ++i) {
        double b = a + step;
        Vector2 p0 = centre + Vector2(std::cos(a), std::sin(a)) * r;
        Vector2 p3 = centre + Vector2(std::cos(b), std::sin(b)) * r;
        Vector2 c1 = p0 + Vector2(-std::sin(a), std::cos(a)) * k;
        Vector2 c2 = p3 - Vector2(-std::sin(b), std::cos(b)) * k;
        curveto(c1, c2, p3);
        a = b;
    }
}

void GraphicCanvasPainter_PBC::closepath() {
    m_path.close();
}

void GraphicCanvasPainter_PBC::stroke() {
    if (!m_path.is_empty()) {
        render_path(OpStroke, m_path, m_state);
    }
    m_path.clear();
}

void GraphicCanvasPainter_PBC::fill() {
    if (!m_path.is_empty()) {
        render_path(OpFill, m_path, m_state);
    }
    m_path.clear();
}

void GraphicCanvasPainter_PBC::flush() {}

namespace {

// The rectangle as a closed path in canvas units, corners taken through the
// transform so that rotated rectangles stay rectangles.
PainterPath transformed_rectangle(const Matrix44& t, double x, double y, double w, double h) {
    PainterPath path;
    path.move_to(t * Vector2(x, y));
    path.line_to(t * Vector2(x + w, y));
    path.line_to(t * Vector2(x + w, y + h));
    path.line_to(t * Vector2(x, y + h));
    path.close();
    return path;
}

}  // namespace

void GraphicCanvasPainter_PBC::rectfill(double x, double y, double w, double h) {
    // Built in a path of its own, so a path under construction in m_path is left untouched.
    render_path(OpRectFill, transformed_rectangle(m_state.transform, x, y, w, h), m_state);
}

void GraphicCanvasPainter_PBC::rectfill(const KRVRectangle& r) {
    rectfill(r.inq_left(), r.inq_bottom(), r.inq_width(), r.inq_height());
}

void GraphicCanvasPainter_PBC::rectstroke(double x, double y, double w, double h) {
    render_path(OpRectStroke, transformed_rectangle(m_state.transform, x, y, w, h), m_state);
}

void GraphicCanvasPainter_PBC::rectstroke(const KRVRectangle& r) {
    rectstroke(r.inq_left(), r.inq_bottom(), r.inq_width(), r.inq_height());
}

void GraphicCanvasPainter_PBC::clip_rect(const KRVRectangle& r) {
    // Clips can only shrink: 0 to 10 followed by 5 to 20 leaves 5 to 10. A wider clip comes back
    // through grestore.
    BoundingBox box = m_state.transform * BoundingBox(r);
    if (m_state.has_clip) {
        box = box & BoundingBox(m_state.clip);
    }
    // Set even when nothing is left, because a false flag would mean unclipped and everything
    // would show.
    m_state.has_clip = true;
    // An empty intersection clips everything away: a zero-size rectangle.
    m_state.clip = box.is_empty() ? KRVRectangle() : box.inq_rectangle();
}

void GraphicCanvasPainter_PBC::gsave() {
    m_saved.push_back(m_state);
}

void GraphicCanvasPainter_PBC::grestore() {
    if (m_saved.empty()) {
        return;
    }
    m_state = m_saved.back();
    m_saved.pop_back();
}

void GraphicCanvasPainter_PBC::concat(const Matrix44& m) {
    // The new matrix goes on the right, so it acts on points before the earlier ones:
    // translate(10, 0) and then scale(2, 2) take (1, 1) to (12, 2).
    m_state.transform = m_state.transform * m;
}

void GraphicCanvasPainter_PBC::translate(double dx, double dy) {
    Matrix44 m;
    m.set_translation(Vector2(dx, dy));
    concat(m);
}

void GraphicCanvasPainter_PBC::scale(double sx, double sy) {
    Matrix44 m;
    m.set_scale(Vector3(sx, sy, 1));
    concat(m);
}

void GraphicCanvasPainter_PBC::rotate(double degrees) {
    Matrix33 r;
    r.set_rotation(degrees * std::numbers::pi / 180.0);
    concat(Matrix44(r));
}

void GraphicCanvasPainter_PBC::set_transform(const Matrix44& m) {
    // Replaces the transform, including whatever callers had concatenated; bracket it with gsave
    // and grestore to get theirs back.
    m_state.transform = m;
}

void GraphicCanvasPainter_PBC::set_font(const KRVFont& font) {
    m_state.font = font;
}

void GraphicCanvasPainter_PBC::string_show(const KRVString& text, const Vector2& at,
                                           const Vector2& offset) {
    if (text.is_null()) {
        return;
    }
    // The offset is added before the transform, so it is in user units and turns and scales with
    // the anchor.
    render_text(text, to_canvas(at + offset), m_state);
}

void GraphicCanvasPainter_PBC::draw_image(const PainterImage& image, const Vector2 corners[4]) {
    if (!image.is_valid()) {
        return;
    }
    Vector2 c[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner is mapped separately, so a rotated or skewed transform carries over to the
        // image.
        c[i] = to_canvas(corners[i]);
    }
    render_image(image, c, m_state);
}
