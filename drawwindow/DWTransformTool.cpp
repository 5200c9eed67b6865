/*
 * Turns mouse drags into a scaling or rotation about the centre of one selected glyph. Pressing
 * the button picks the target anew and clears the gesture; the first drag event only prepares the
 * target, later ones compute and show a matrix, and release computes it once more and finishes the
 * drag. All pointer work is in canvas units, relative to m_centre and the start point. The target
 * glyph is held by plain pointer, so drags, release and drawing first ask target_alive.
 */
#include "drawwindow/DWTransformTool.h"

#include <cmath>

#include "drawwindow/DWTransformationGlyph.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphToolkit.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"

namespace {

constexpr int kShift = 1;
constexpr int kMeta = 2;
constexpr int kAlt = 8;
constexpr double kPi = 3.141592653589793;
// 5 units, squared.
constexpr double kSnap2 = 25.0;

// The squared distance of p from the line through c along unit vector n.
double distance2_to_line(const Vector2& p, const Vector2& c, const Vector2& n) {
    // By Pythagoras: for d = (3, 4) and n = (1, 0) the result is 25 - 9 = 16. n must have length 1
    // for this to hold.
    const Vector2 d = p - c;
    const double along = d.dot(n);
    return d.length2() - along * along;
}

}  // namespace

DWTransformTool::DWTransformTool(GlyphToolkit* toolkit, bool rotate)
    : GlyphTool(toolkit, rotate ? 6 : 5), m_rotate(rotate) {
    set_cursor(KRVCreateCursor::inq_cursor(rotate ? 2 : 3));
}

DWTransformTool::~DWTransformTool() = default;

// Reports what the last computed step found; the point passed in is neither read nor moved.
bool DWTransformTool::try_snap_to_start_pos(Vector2&) {
    return m_snapped;
}

bool DWTransformTool::try_snap_to_graphics(Vector2&) {
    return false;
}

double DWTransformTool::tolerance2() const {
    // The value is a squared distance, and without a target it is 4 units squared.
    return m_target ? m_target->inq_selection_global_distance2() : 16.0;
}

// Also run on every mouse down, so it must leave the gesture state as if nothing had begun.
void DWTransformTool::do_tool_selected() {
    m_target.reset();
    m_target_glyph = nullptr;
    m_first_move = true;
    m_dragging = false;
    m_snapped = false;
    GlyphToolkit* toolkit = inq_glyph_toolkit();
    GlyphInstance* main = toolkit != nullptr ? toolkit->inq_main() : nullptr;
    if (main == nullptr) {
        return;
    }
    for (GlyphInstance* instance : main->inq_selection_list()) {
        Glyph* glyph = instance != nullptr ? instance->inq_glyph() : nullptr;
        if (glyph == nullptr || glyph->inq_DG_type() != 101) {
            continue;
        }
        auto* tg = dynamic_cast<DWTransformationGlyph*>(glyph);
        if (tg == nullptr || (m_rotate ? !tg->inq_rotateable() : !tg->inq_scaleable())) {
            continue;
        }
        // The copy gives the tool an instance of its own that outlives changes to the selection
        // list. The loop does not stop here, so with several fitting glyphs the last one is the
        // target.
        m_target = std::make_unique<GlyphInstance>(*instance);
        m_target_glyph = tg;
    }
    if (m_target) {
        // The glyph's centre is in its drawing space; the pointer is in
        // canvas units.
        m_centre = m_target->inq_transform() * m_target_glyph->inq_centre();
    }
}

bool DWTransformTool::target_alive() const {
    // The frame's glyphs are rebuilt on graph changes; a deleted glyph
    // leaves the selection, so only a glyph still selected is touched.
    GlyphToolkit* toolkit = inq_glyph_toolkit();
    GlyphInstance* main = toolkit != nullptr ? toolkit->inq_main() : nullptr;
    if (!m_target || m_target_glyph == nullptr || main == nullptr) {
        return false;
    }
    for (GlyphInstance* instance : main->inq_selection_list()) {
        // Only the addresses are compared, so m_target_glyph is not dereferenced even if its glyph
        // is gone.
        if (instance != nullptr && instance->inq_glyph() == m_target_glyph) {
            return true;
        }
    }
    return false;
}

void DWTransformTool::do_tool_unselected() {
    if (!m_target) {
        return;
    }
    // The transform type is put back only on a glyph that still exists, but the target is dropped
    // either way.
    if (target_alive()) {
        m_target_glyph->set_transform_type(0);
    }
    m_target.reset();
    m_target_glyph = nullptr;
}

void DWTransformTool::do_modifiers_changed(const KRVKeyEvent* event) {
    if (!m_target || m_rotate || event == nullptr) {
        return;
    }
    const int flags = event->inq_modifiers();
    const bool independant = m_target_glyph != nullptr && m_target_glyph->inq_scale_independant();
    // Shift wins when both keys are down. A glyph without independent scaling gets mode 0 whatever
    // is held. The mode lasts until the next modifier change, as a mouse down does not reset it.
    if ((flags & kShift) != 0 && independant) {
        m_scale_mode = 1;
    } else if ((flags & kMeta) != 0) {
        m_scale_mode = independant ? 2 : 0;
    } else {
        m_scale_mode = 0;
    }
}

void DWTransformTool::do_mouse_down(const KRVMouseEvent* event) {
    // This comes first because it sets m_dragging to false.
    do_tool_selected();
    m_dragging = true;
    m_first_move = true;
    m_start = event != nullptr ? event->inq_location() : Vector2();
    m_scale = Vector2(1, 1);
    m_angle = 0;
    m_matrix = Matrix44();
    init_snap_data_on_mouse_down(event);
}

// Callers must have checked the event and target_alive. The type and value are set on the glyph
// before the matrix is passed to the target, so the glyph can read them during that call.
void DWTransformTool::step(const KRVMouseEvent* event) {
    if (m_rotate) {
        compute_rotate_transform(event);
        m_target_glyph->set_transform_type(2);
        m_target_glyph->set_transform_rotate(m_angle);
    } else {
        compute_scale_transform(event);
        m_target_glyph->set_transform_type(1);
        m_target_glyph->set_transform_scale(m_scale);
    }
}

void DWTransformTool::do_mouse_dragged(const KRVMouseEvent* event) {
    if (!m_target || event == nullptr) {
        return;
    }
    if (!target_alive()) {
        m_target.reset();
        m_target_glyph = nullptr;
        return;
    }
    // This event changes nothing yet: the target has to be prepared before its first drag call.
    if (m_first_move) {
        m_target->prepare_for_drag();
        m_first_move = false;
        return;
    }
    step(event);
    m_target->drag(m_matrix);
}

void DWTransformTool::do_mouse_up(const KRVMouseEvent* event) {
    if (!m_target || event == nullptr) {
        return;
    }
    m_dragging = false;
    if (!target_alive()) {
        m_target.reset();
        m_target_glyph = nullptr;
        return;
    }
    // Computed again from the release point, which may differ from the last drag event.
    step(event);
    m_target->finished_drag(m_matrix);
}

// The factor is the pointer's distance from the centre over the start's distance: starting 20 away
// and moving to 30 gives 1.5. Returns false, with the identity matrix and scale (1, 1), when
// nothing changes.
bool DWTransformTool::compute_scale_transform(const KRVMouseEvent* event) {
    m_matrix = Matrix44();
    const Vector2 p = event->inq_location();
    const Vector2 w = p - m_centre;
    const Vector2 b = m_start - m_centre;
    const Vector2 n = b.normalised();
    m_snapped = false;
    bool no_change = false;
    const double wl = w.length();
    const double bl = b.length();
    if ((event->inq_modifiers() & kAlt) == 0) {
        // Within 5 units of the starting distance the scale snaps back to 1: 24 against 20 differs
        // by 4, and 16 is below 25. Alt turns this off, along with the line test below.
        if ((wl - bl) * (wl - bl) < kSnap2) {
            m_snapped = true;
            no_change = true;
        } else if ((m_scale_mode == 1 || m_scale_mode == 2) && w.length2() > kSnap2) {
            // Only the flag: the factors use the pointer as it is.
            const Vector2 perp(-n.y, n.x);
            m_snapped = distance2_to_line(p, m_centre, n) < kSnap2 ||
                        distance2_to_line(p, m_centre, perp) < kSnap2;
        }
    }
    // A start on the centre gives no ratio.
    if (bl <= 0) {
        no_change = true;
    } else {
        const double ratio = wl / bl;
        // Rounding leftovers count as exactly 1, so a glyph gets an unchanged scale back without
        // drift.
        if (ratio > 0.999999 && ratio < 1.000001) {
            no_change = true;
        }
    }
    if (no_change) {
        m_scale = Vector2(1, 1);
        return false;
    }
    const double r = wl / bl;
    Matrix33 s;
    switch (m_scale_mode) {
        case 1: {
            const float rf = static_cast<float>(r);
            const float t = static_cast<float>(std::atan2(w.y, w.x));
            // R(-t) S(r, 1) R(t) applied to (1, 1).
            Matrix33 turn;
            turn.set_rotation(t);
            Matrix33 stretch;
            stretch.set_scale(Vector2(rf, 1.0));
            Matrix33 back;
            back.set_rotation(-t);
            // The rightmost matrix acts first: turn, stretch x by r, turn back. With r = 1.5, a
            // pointer straight along x gives (1.5, 1) and one straight along y gives about (1,
            // 1.5). Only these two factors are kept, so the result scales along the axes and does
            // not skew.
            const Vector2 f = (back * stretch * turn) * Vector2(1, 1);
            const float sx = static_cast<float>(f.x);
            const float sy = static_cast<float>(f.y);
            s.set_scale(m_centre, sx, sy);
            m_scale = Vector2(sx, sy);
            break;
        }
        case 2:
            // The factors are reciprocal, so the area is kept: r = 2 gives 2 and 0.5.
            s.set_scale(m_centre, r, 1 / r);
            m_scale = Vector2(r, 1 / r);
            break;
        default:
            s.set_scale(m_centre, r);
            m_scale = Vector2(r, r);
            break;
    }
    m_matrix = Matrix44(s);
    return true;
}

bool DWTransformTool::compute_rotate_transform(const KRVMouseEvent* event) {
    const Vector2 p = event->inq_location();
    const Vector2 v = p - m_centre;
    const Vector2 n = (m_start - m_centre).normalised();
    m_angle = 0;
    m_snapped = false;
    const double tol = tolerance2();
    double angle = 0;
    // Close to the centre the pointer's direction jumps about, so the angle stays 0 there.
    if (tol < v.length2()) {
        bool snapped = false;
        if ((event->inq_modifiers() & kAlt) == 0) {
            // Snapping is relative to the direction of the start point, not to the canvas axes.
            // The sign of the dot product tells the near side of the line, no turn, from the far
            // side, half a turn.
            if (distance2_to_line(p, m_centre, n) < tol) {
                angle = v.dot(n) >= 0 ? 0.0 : kPi;
                snapped = true;
            } else {
                // m is n turned by a quarter: for n = (1, 0) it is (0, 1), so with tolerance 16 a
                // pointer at (1, 20) from the centre snaps to kPi / 2 and one at (1, -20) to -kPi
                // / 2.
                const Vector2 m(-n.y, n.x);
                if (distance2_to_line(p, m_centre, m) < tol) {
                    angle = v.dot(m) >= 0 ? kPi / 2 : -kPi / 2;
                    snapped = true;
                }
            }
        }
        if (!snapped) {
            // The turn is the pointer's direction less the start's: from 30 to 75 degrees makes
            // 45.
            angle = std::atan2(v.y, v.x) - std::atan2(n.y, n.x);
            // An exact 0 leaves the glyph's angle untouched when it is added.
            if (std::fabs(angle) < 1e-6) {
                angle = 0;
            }
        }
        m_snapped = snapped;
    }
    m_angle = angle;
    Matrix33 r;
    r.set_rotation(m_angle, m_centre);
    m_matrix = Matrix44(r);
    return m_angle != 0;
}

void DWTransformTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    // Nothing is shown until a drag event has prepared the target, nor after release.
    if (painter == nullptr || !m_target || m_first_move || !m_dragging ||
        !m_target->inq_is_dragging() || !target_alive()) {
        return;
    }
    // The drag matrix is converted because the painter is about to be put into the glyph's own
    // space.
    const Matrix44 local = m_target->to_glyph_space(m_target->inq_drag_matrix());
    painter->gsave();
    painter->concat(m_target->inq_transform());
    // The dimmed pass comes first so that the normal one is painted over it.
    m_target->inq_glyph()->do_draw_self(painter, &local, KRVDrawDimmed);
    m_target->inq_glyph()->do_draw_self(painter, &local, KRVDrawNormal);
    painter->grestore();
}
