/*
 * Draws the camera frame from one stored rectangle. do_draw_self decides whether the frame is
 * shown at all and calls draw_camera without a matrix; a caller showing a dragged camera passes
 * one instead. draw_camera maps the corners first and builds the corner marks and crosshair from
 * the mapped points, while the safe areas are laid out in camera space and mapped point by point
 * in draw_graticule.
 */
#include "drawwindow/DWCameraGlyph.h"

#include "app/OrvaneColourPrefs.h"
#include "drawwindow/DWFrameEditor.h"
#include "drawwindow/DWSceneEditor.h"
#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

namespace {

// A null matrix stands for the identity.
Vector2 apply(const Matrix44* matrix, const Vector2& p) {
    return matrix != nullptr ? *matrix * p : p;
}

}  // namespace

DWCameraGlyph::DWCameraGlyph(DWFrameEditor* frame_editor) : m_frame_editor(frame_editor) {
    set_bounds();
}

DWCameraGlyph::~DWCameraGlyph() = default;

void DWCameraGlyph::set_camera_rect(const KRVRectangle& rect) {
    m_camera_rect = rect;
    set_bounds();
}

void DWCameraGlyph::set_bounds() {
    Glyph::set_bounds(BoundingBox(m_camera_rect));
}

double DWCameraGlyph::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}

void DWCameraGlyph::set_transform(const Matrix44& m) {
    m_transform = m;
    m_has_transform = true;
}

void DWCameraGlyph::get_camera_corners(Vector2* corners) const {
    corners[0] = m_camera_rect.inq_top_left();
    corners[1] = m_camera_rect.inq_top_right();
    corners[2] = m_camera_rect.inq_bottom_right();
    corners[3] = m_camera_rect.inq_bottom_left();
}

// Valid only for a rectangle with height; draw_camera leaves before this call when the rectangle
// is empty.
double DWCameraGlyph::get_camera_aspect_ratio() const {
    return m_camera_rect.inq_width() / m_camera_rect.inq_height();
}

// The longer side is cut to reach 4:3, then both sides are scaled. A 400 by 400 camera has ratio
// 1, so the height becomes 300, and a scale of 0.9 gives 360 by 270. A 400 by 200 camera keeps its
// height, the width becomes about 266.7, and 0.9 gives 240 by 180.
KRVRectangle DWCameraGlyph::inq_tv_rectangle(double scale) const {
    constexpr double tv_ratio = 4.0 / 3.0;
    double w = m_camera_rect.inq_width();
    double h = m_camera_rect.inq_height();
    if (w / h > tv_ratio) {
        w = h * tv_ratio;
    } else if (w / h < tv_ratio) {
        h = w / tv_ratio;
    }
    w *= scale;
    h *= scale;
    const Vector2 c = m_camera_rect.inq_centre();
    return KRVRectangle(Vector2(c.x - w / 2, c.y - h / 2), Vector2(c.x + w / 2, c.y + h / 2));
}

void DWCameraGlyph::draw_graticule(GraphicCanvasPainter_PBC* painter, const Matrix44* matrix,
                                   const KRVRectangle& rect) {
    // Scaled about the centre so the corners round off inside the rectangle.
    const Vector2 c = m_camera_rect.inq_centre();
    // Edges are taken relative to the centre so that multiplying by a or b pulls a point inward
    // evenly on both sides. With x1 at 180 the straight edge stops at 162 and the curve's control
    // point lies at about 171.9. The centre is added back before the matrix is applied.
    const double x0 = rect.inq_left() - c.x;
    const double x1 = rect.inq_right() - c.x;
    const double y0 = rect.inq_bottom() - c.y;
    const double y1 = rect.inq_top() - c.y;
    constexpr double a = 0.9;
    constexpr double b = 0.9551;
    const Vector2 raw[16] = {
        {a * x0, y1}, {a * x1, y1}, {b * x1, y1}, {x1, b * y1}, {x1, a * y1}, {x1, a * y0},
        {x1, b * y0}, {b * x1, y0}, {a * x1, y0}, {a * x0, y0}, {b * x0, y0}, {x0, b * y0},
        {x0, a * y0}, {x0, a * y1}, {x0, b * y1}, {b * x0, y1},
    };
    Vector2 q[16];
    for (int i = 0; i < 16; ++i) {
        q[i] = apply(matrix, raw[i] + c);
    }
    // The 16 points run once around the rectangle: each lineto is a straight side and each curveto
    // takes two control points and an end point. The last curve ends on q[0], which closes the
    // outline, so the order in raw must not change.
    painter->newpath();
    painter->moveto(q[0]);
    painter->lineto(q[1]);
    painter->curveto(q[2], q[3], q[4]);
    painter->lineto(q[5]);
    painter->curveto(q[6], q[7], q[8]);
    painter->lineto(q[9]);
    painter->curveto(q[10], q[11], q[12]);
    painter->lineto(q[13]);
    painter->curveto(q[14], q[15], q[0]);
    painter->stroke();
}

void DWCameraGlyph::draw_camera(GraphicCanvasPainter_PBC* painter, const Matrix44* matrix) {
    KRVColour colour = OrvaneColourPrefs::inq_global_prefs()->inq_camera_rect_display_colour();
    const DWSceneEditor* editor = nullptr;
    if (m_frame_editor != nullptr) {
        // The colour is faded in place, so this has to happen before setcolour.
        m_frame_editor->fade_colour(colour);
        editor = m_frame_editor->inq_scene_editor();
    }
    painter->setcolour(colour);

    Vector2 corners[4];
    get_camera_corners(corners);
    for (Vector2& p : corners) {
        p = apply(matrix, p);
    }
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = corners[i];
        // Adding 3 modulo 4 steps back one corner without a negative index: corner 0 has corner 3
        // before it and corner 1 after it.
        const Vector2& prev = corners[(i + 3) % 4];
        const Vector2& next = corners[(i + 1) % 4];
        painter->newpath();
        painter->moveto(p + (prev - p) * 0.3333);
        painter->lineto(p);
        painter->lineto(p + (next - p) * 0.3333);
        painter->stroke();
    }

    // Must stay ahead of the safe areas and the crosshair, which divide by the rectangle's height.
    if (m_camera_rect.is_empty()) {
        return;
    }
    const bool action_safe = editor != nullptr && editor->inq_show_action_safe();
    const bool title_safe = editor != nullptr && editor->inq_show_title_safe();
    const bool crosshair = editor == nullptr || editor->inq_show_crosshair();
    if (action_safe) {
        draw_graticule(painter, matrix, inq_tv_rectangle(0.9));
    }
    if (title_safe) {
        draw_graticule(painter, matrix, inq_tv_rectangle(0.8));
    }
    if (!crosshair) {
        return;
    }
    // V is scaled by the aspect ratio so both arms are equally long on an
    // unscaled camera.
    const double r = get_camera_aspect_ratio();
    // The midpoint of two opposite corners stays the centre under a rotating or scaling matrix. h
    // runs left to right and v runs from top to bottom, so subtracting v moves towards the
    // camera's top.
    const Vector2 m = (corners[0] + corners[2]) * 0.5;
    const Vector2 h = corners[1] - corners[0];
    const Vector2 v = corners[2] - corners[1];
    // On a 400 by 300 camera r is 4/3. The horizontal arms run from 10 to 40 units off the centre,
    // and the vertical ones match because 300 * 0.1 * 4/3 is also 40. The first 10 units stay
    // open.
    painter->newpath();
    painter->moveto(m - h * 0.025);
    painter->lineto(m - h * 0.1);
    painter->moveto(m + h * 0.025);
    painter->lineto(m + h * 0.1);
    painter->stroke();
    painter->newpath();
    painter->moveto(m - v * (0.025 * r));
    painter->lineto(m - v * (0.1 * r));
    painter->moveto(m + v * (0.025 * r));
    painter->lineto(m + v * (0.1 * r));
    painter->stroke();
    // The arrow's tip is the outer end of the upper arm. Both strokes run back from it along v and
    // half of h to either side: 9 units down and 6 sideways on a 400 by 300 camera.
    const Vector2 top = m - v * (0.1 * r);
    painter->newpath();
    painter->moveto(top + (v - h * 0.5) * 0.03);
    painter->lineto(top);
    painter->lineto(top + (v + h * 0.5) * 0.03);
    painter->stroke();
}

void DWCameraGlyph::do_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (m_frame_editor != nullptr && m_frame_editor->inq_light_box_mode()) {
        const DWSceneEditor* editor = m_frame_editor->inq_scene_editor();
        if (editor == nullptr || !editor->inq_have_camera_as_light_box_node()) {
            return;
        }
    }
    // Bounds are refreshed before the clip test so that it uses the current rectangle.
    set_bounds();
    if ((inq_bounds() & painter->inq_bounds()).is_empty()) {
        return;
    }
    draw_camera(painter, nullptr);
}
