/*
 * Turns mouse gestures into edits of a SquidgeSet and keeps one GlyphCurve per segment in step
 * with it. A press syncs the glyphs, opens an edit on the set and runs or prepares the tool's
 * operation; drags move what the press captured; the release finishes boxes and pencil strokes,
 * closes the edit and syncs again. Changing an open or closed segment's knot list mostly means
 * replacing the segment under its old label, so gesture state, glyph entries and the active
 * segment are held by label and looked up anew. Editing happens in the group's local space, and
 * points from the canvas pass through to_local first.
 */
#include "platform/splineui/GlyphCurveToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splineui/GlyphCurve.h"
#include "platform/splineui/GlyphCurveTool.h"

namespace {

// A knot's values held apart from any segment, so that they outlive the one they came from. Label
// 0 is used for knots an edit creates.
struct KnotData {
    Vector2 position, first, second;
    unsigned long label = 0;
};

KnotData knot_data(const Knot* k) {
    return {k->inq_position(), k->inq_first_handle(), k->inq_second_handle(), k->inq_label()};
}

// Where a bead of the old segment goes on the new one: (knot index, param);
// a knot index of -1 drops the bead.
using BeadMap = std::function<std::pair<int, double>(int knot, double param)>;

// The library has no knot insertion or removal, so a segment whose knots
// change is rebuilt under the same label: the old one leaves the set
// (segment_removed), the new one joins it (segment_added). Beads keep their
// labels and move across without marker notices (neither segment is in the
// set while they move). Answers the new segment.
SetSquidge* rebuild(SquidgeSet* set, SetSquidge* old, const std::vector<KnotData>& knots,
                    bool closed, const BeadMap& map) {
    struct Move {
        Bead* bead;
        int knot;
        double param;
    };
    // Targets are worked out before anything is taken apart, since a bead's knot and param can be
    // read only while it still sits on the old segment.
    std::vector<Move> moves;
    for (int i = 0; i < old->inq_number_of_beads(); ++i) {
        Bead* b = old->inq_bead(i);
        const auto to = map(b->inq_knot()->inq_index(), b->inq_param());
        moves.push_back({b, to.first, to.second});
    }
    const unsigned long label = old->inq_label();
    const bool visible = old->inq_visible();
    // The old segment leaves the set before its successor, which carries the same label, is added,
    // so that a lookup by label never finds two.
    set->remove_squidge(old);
    auto* segment = new SetSquidge(label);
    for (const KnotData& d : knots) {
        auto* k = new Knot(d.position, d.first, d.second);
        k->set_label(d.label);
        segment->add_knot(k);
    }
    segment->set_closed(closed && !knots.empty());
    segment->set_visible(visible);
    for (const Move& m : moves) {
        old->remove_bead(m.bead);
        Knot* k = segment->inq_knot(std::clamp(m.knot, -1, segment->inq_number_of_knots() - 1));
        // A bead whose target is dropped, missing or refused has already left the old segment and
        // joined no other, so it is deleted here.
        if (m.knot < 0 || !k || !segment->add_bead(m.bead, CurvePosition(k, m.param))) {
            delete m.bead;
        }
    }
    // The caller's pointer to the old segment is dead from here on. Callers must copy what they
    // need beforehand and go on with the returned segment; glyphs are re-targeted by the next
    // segments_changed.
    delete old;
    set->add(segment);
    return segment;
}

std::vector<KnotData> knots_of(const SetSquidge* s) {
    std::vector<KnotData> out;
    for (int i = 0; i < s->inq_number_of_knots(); ++i) {
        out.push_back(knot_data(s->inq_knot(i)));
    }
    return out;
}

bool finite(const Vector2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Squared distance from p to the chord a-b.
double chord_distance2(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 ab = b - a;
    const double l2 = ab.length2();
    // The clamp keeps the foot of the perpendicular on the chord, so a point beyond an end is
    // measured to that end. When both ends coincide, t is 0 and the distance is simply to a.
    double t = l2 > 0 ? (p - a).dot(ab) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return p.distance2_to(a + ab * t);
}

// Ramer-Douglas-Peucker on an explicit stack (a stroke may be very long).
std::vector<int> simplify(const std::vector<Vector2>& pts, double tol2) {
    // The list must not be empty, because the first and last points are marked without a test.
    // With (0, 0), (5, 3), (10, 0) and tol2 = 4, the middle point lies 9 (squared) from the chord
    // and is kept; with tol2 = 9 it is dropped, as only a greater distance counts.
    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    std::vector<std::pair<int, int>> stack{{0, static_cast<int>(pts.size()) - 1}};
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        double worst = -1;
        int at = -1;
        for (int i = a + 1; i < b; ++i) {
            const double d = chord_distance2(pts[i], pts[a], pts[b]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // When a and b are neighbours nothing lies between them, at stays -1 and the span is
        // finished.
        if (at >= 0 && worst > tol2) {
            keep[at] = 1;
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    std::vector<int> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (keep[i]) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

}  // namespace

// The instance is copied, so the toolkit keeps its own transform and glyph reference; the set is
// only pointed at.
GlyphCurveToolkit::GlyphCurveToolkit(CameraGlyph* camera, GlyphInstance* instance, SquidgeSet* set)
    : GlyphToolkit(camera),
      m_set(set),
      m_instance(instance ? std::make_unique<GlyphInstance>(*instance) : nullptr) {}

void GlyphCurveToolkit::ensure_glyphs() {
    // Made on first use rather than in the constructor, where a subclass's
    // factory cannot be reached yet.
    if (!m_glyphs_made) {
        segments_changed();
    }
}

// Closing an open edit notifies the set, so the set must still be alive if a gesture was under
// way.
GlyphCurveToolkit::~GlyphCurveToolkit() {
    close_edit();
    // The glyphs are the toolkit's (added unowned), so they go even when the
    // group went first; deleting a glyph takes it out of its groups.
    for (Entry& e : m_glyphs) {
        delete e.glyph;
    }
}

// These strings also name the edits announced to the set by open_edit and close_edit. Ids without
// a case of their own, kSelect among them, are announced as "Vector Edit".
const char* GlyphCurveToolkit::tool_label(int id) {
    switch (id) {
        case kPencil:
            return "Pencil Tool";
        case kPen:
            return "Pen Tool";
        case kScale:
            return "Scale Tool";
        case kRotate:
            return "Rotate Tool";
        case kAddKnot:
            return "Add Knot Tool";
        case kAddMarker:
            return "Add Keyframe Marker Tool";
        case kMoveMarker:
            return "Move Keyframe Marker Tool";
        case kBreakKnot:
            return "Break Knot Tool";
        case kJoinKnots:
            return "Join Knots";
        case kRemoveKnot:
            return "Remove Knot Tool";
        case kRemoveMarker:
            return "Remove Keyframe Marker Tool";
        case kRectangle:
            return "Rectangle Tool";
        case kEllipse:
            return "Ellipse Tool";
        default:
            return "Vector Edit";
    }
}

// kJoinKnots has a label but is absent here: it acts on the selection through execute_command and
// needs no mouse.
bool GlyphCurveToolkit::is_curve_tool(int id) {
    switch (id) {
        case kPencil:
        case kSelect:
        case kPen:
        case kScale:
        case kRotate:
        case kAddKnot:
        case kAddMarker:
        case kMoveMarker:
        case kBreakKnot:
        case kRemoveKnot:
        case kRemoveMarker:
        case kRectangle:
        case kEllipse:
            return true;
        default:
            return false;
    }
}

GraphicTool* GlyphCurveToolkit::get_tool(int id) {
    ensure_glyphs();
    if (is_curve_tool(id)) {
        return new GlyphCurveTool(this, id);
    }
    return GlyphToolkit::get_tool(id);
}

void GlyphCurveToolkit::execute_command(int tag) {
    if (tag == kJoinKnots && m_set) {
        ensure_glyphs();
        // The edit is opened and closed even if the selection turns out not to be joinable, so the
        // set can be told of an edit that changed nothing. The sync comes last because joining
        // leaves glyphs aimed at replaced segments.
        open_edit(kJoinKnots);
        join_selected_knots();
        close_edit();
        segments_changed();
        return;
    }
    GlyphToolkit::execute_command(tag);
}

GlyphCurve* GlyphCurveToolkit::make_curve_glyph(SetSquidge* segment) {
    return new GlyphCurve(segment);
}

// Where the curve glyphs live: the instance's glyph if it is a group, else the camera's content.
// It may be null, in which case glyphs are made but put in no group.
GlyphGroup* GlyphCurveToolkit::group() const {
    if (m_instance) {
        if (auto* g = dynamic_cast<GlyphGroup*>(m_instance->inq_glyph())) {
            return g;
        }
    }
    return inq_camera() ? inq_camera()->inq_content() : nullptr;
}

Matrix44 GlyphCurveToolkit::to_root() const {
    Matrix44 m;
    GlyphGroup* g = group();
    // The instance's transform counts only when its own glyph is the group in use; with the
    // camera's content as fallback it does not apply.
    if (m_instance && m_instance->inq_glyph() == g) {
        m = m_instance->inq_transform();
    }
    if (g && g->inq_has_transform() && !g->inq_apply_local()) {
        // The group's transform stands on the right, so it acts on a point first and the
        // instance's transform after it.
        m = m * g->inq_transform();
    }
    return m;
}

Vector2 GlyphCurveToolkit::to_local(const Vector2& canvas_point) const {
    return to_root().inverse() * canvas_point;
}

// The pick radius is set on the canvas, so it is converted to local units to feel the same at any
// group scale. Without a canvas it is 16, a radius of 4. If the group doubles its content, the
// inverse maps a unit step to 0.5 and 16 becomes 16 * 0.25 = 4, a local radius of 2. The scale is
// taken along x.
double GlyphCurveToolkit::pick_radius2() const {
    const GraphicCanvas_PBC* canvas = inq_canvas();
    const double r2 = canvas ? canvas->inq_selection_distance2() : 16.0;
    const Matrix44 inv = to_root().inverse();
    const double s = (inv * Vector2(1, 0) - inv * Vector2(0, 0)).length();
    return r2 * s * s;
}

// Brings the glyph list in line with the set, matching by label: glyphs of vanished segments are
// deleted, those of replaced segments re-targeted, and missing ones made. It may be called at any
// time, and must be called after an edit that adds, removes or rebuilds a segment, before the
// glyphs are used again. With a null set no label is found, so the list ends up empty.
void GlyphCurveToolkit::segments_changed() {
    m_glyphs_made = true;
    GlyphGroup* g = group();
    std::vector<Entry> kept;
    // Drop glyphs whose segment left the set (or was deleted: its label is
    // gone too, since labels are never reused within a set).
    for (Entry& e : m_glyphs) {
        SetSquidge* s = find_segment(e.label);
        if (s) {
            if (e.glyph->inq_segment() != s) {
                // A rebuilt segment has the same label but a new address; re-targeting keeps the
                // glyph and clears its knot selection, whose indices may no longer fit.
                e.glyph->set_segment(s);
            }
            kept.push_back(e);
        } else {
            delete e.glyph;
        }
    }
    // The list follows the set's order, which the hit tests rely on to settle ties.
    std::vector<Entry> ordered;
    for (int i = 0; m_set && i < m_set->inq_number_of_squidges(); ++i) {
        SetSquidge* s = m_set->inq_squidge(i);
        auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const Entry& e) { return e.label == s->inq_label(); });
        if (it != kept.end()) {
            ordered.push_back(*it);
            continue;
        }
        GlyphCurve* glyph = make_curve_glyph(s);
        if (g) {
            // The final false leaves ownership with the toolkit, whose destructor deletes the
            // glyphs.
            g->add_sub(glyph, -1, false);
        }
        ordered.push_back({glyph, s->inq_label()});
    }
    m_glyphs = ordered;
    if (!find_segment(m_active_label)) {
        m_active_label = 0;
    }
    for (Entry& e : m_glyphs) {
        e.glyph->set_active(e.label == m_active_label);
        e.glyph->need_resize();
    }
}

// Label 0 stands for "no segment" and matches nothing, so cleared members such as m_active_label
// can be looked up without a test. The search is linear in the number of segments.
SetSquidge* GlyphCurveToolkit::find_segment(unsigned long label) const {
    for (int i = 0; m_set && label != 0 && i < m_set->inq_number_of_squidges(); ++i) {
        if (m_set->inq_squidge(i)->inq_label() == label) {
            return m_set->inq_squidge(i);
        }
    }
    return nullptr;
}

GlyphCurve* GlyphCurveToolkit::glyph_for_label(unsigned long label) const {
    for (const Entry& e : m_glyphs) {
        if (e.label == label) {
            return e.glyph;
        }
    }
    return nullptr;
}

GlyphCurve* GlyphCurveToolkit::inq_glyph_for(const SetSquidge* segment) {
    ensure_glyphs();
    return segment ? glyph_for_label(segment->inq_label()) : nullptr;
}

SetSquidge* GlyphCurveToolkit::inq_active_segment() const {
    return find_segment(m_active_label);
}

// Passing null makes no segment active, which hides the handles everywhere.
void GlyphCurveToolkit::set_active_segment(SetSquidge* segment) {
    m_active_label = segment ? segment->inq_label() : 0;
    for (Entry& e : m_glyphs) {
        e.glyph->set_active(e.label == m_active_label);
    }
}

void GlyphCurveToolkit::select_knot(SetSquidge* segment, int index, bool selected) {
    ensure_glyphs();
    if (GlyphCurve* g = inq_glyph_for(segment)) {
        g->select_knot(index, selected);
    }
}

void GlyphCurveToolkit::clear_selection() {
    for (Entry& e : m_glyphs) {
        e.glyph->clear_knot_selection();
        // Segments that are not selected are skipped, so they get no set_selected call.
        if (SetSquidge* s = find_segment(e.label); s && s->inq_selected()) {
            s->set_selected(false);
        }
    }
}

// --- Hits ---

bool GlyphCurveToolkit::hit_knot(const Vector2& p, SetSquidge** segment, int* index) const {
    const double r2 = pick_radius2();
    double best = -1;
    for (const Entry& e : m_glyphs) {
        const int i = e.glyph->pick_knot(p, r2);
        if (i < 0) {
            continue;
        }
        const double d = p.distance2_to(e.glyph->inq_segment()->inq_knot(i)->inq_position());
        // Glyphs are tried in set order and an equal distance replaces the best, so of two knots
        // at the same spot the later segment's wins. A miss leaves both outputs untouched.
        if (best < 0 || d <= best) {
            best = d;
            *segment = e.glyph->inq_segment();
            *index = i;
        }
    }
    return best >= 0;
}

bool GlyphCurveToolkit::hit_handle(const Vector2& p, SetSquidge** segment, int* index,
                                   int* which) const {
    // Handles are drawn on the active segment alone, so no other glyph is asked.
    GlyphCurve* g = glyph_for_label(m_active_label);
    if (g && g->pick_handle(p, pick_radius2(), index, which)) {
        *segment = g->inq_segment();
        return true;
    }
    return false;
}

Bead* GlyphCurveToolkit::hit_marker(const Vector2& p, SetSquidge** segment) const {
    const double r2 = pick_radius2();
    Bead* best = nullptr;
    for (const Entry& e : m_glyphs) {
        if (Bead* b = e.glyph->pick_marker(p, r2)) {
            if (!best ||
                p.distance2_to(b->calc_position()) <= p.distance2_to(best->calc_position())) {
                best = b;
                *segment = e.glyph->inq_segment();
            }
        }
    }
    return best;
}

bool GlyphCurveToolkit::hit_curve(const Vector2& p, SetSquidge** segment, int* knot,
                                  double* param) const {
    const double r2 = pick_radius2();
    double best = -1;
    for (const Entry& e : m_glyphs) {
        CurvePosition where;
        if (e.glyph->pick_curve(p, r2, &where)) {
            // pick_curve reports a place but no distance, so it is measured again to compare
            // segments.
            const double d = p.distance2_to(e.glyph->inq_segment()->calc_position(where));
            if (best < 0 || d <= best) {
                best = d;
                *segment = e.glyph->inq_segment();
                *knot = where.inq_knot()->inq_index();
                *param = where.inq_param();
            }
        }
    }
    return best >= 0;
}

// --- Gestures ---

void GlyphCurveToolkit::open_edit(int tool) {
    if (m_edit_open || !m_set) {
        return;
    }
    m_edit_open = true;
    m_edit_tool = tool;
    m_set->edit_started(tool_label(tool));
}

void GlyphCurveToolkit::close_edit() {
    if (!m_edit_open) {
        return;
    }
    // The flag goes down before the set is told, so a call that comes back here during the
    // notification returns at once.
    m_edit_open = false;
    if (m_set) {
        m_set->edit_finished(tool_label(m_edit_tool));
    }
}

void GlyphCurveToolkit::gesture_down(int tool, const Vector2& canvas_point, int modifiers) {
    if (!m_set) {
        return;
    }
    // Hits are answered by the glyphs, so these must match the set before the tool looks for
    // anything.
    segments_changed();
    // An edit still open here belongs to a gesture whose release never arrived; it is closed so
    // that open_edit below can start a new one.
    close_edit();
    const Vector2 p = to_local(canvas_point);
    m_gesture_tool = tool;
    m_press = m_current = p;
    m_moved = false;
    m_captured.clear();
    m_stroke.clear();
    // Opened before the switch because several tools do their whole work on the press, and that
    // work has to fall inside the edit.
    open_edit(tool);
    switch (tool) {
        case kPencil:
            m_stroke.push_back(p);
            break;
        case kSelect:
            // Bit 0 of the modifiers turns selecting into toggling.
            select_down(p, (modifiers & 1) != 0);
            break;
        case kPen:
            pen_down(p);
            break;
        case kScale:
        case kRotate:
            transform_down(p);
            break;
        case kAddKnot:
            add_knot(p);
            break;
        case kAddMarker:
            add_marker(p);
            break;
        case kBreakKnot:
            break_knot(p);
            break;
        case kRemoveKnot:
            remove_knot(p);
            break;
        case kRemoveMarker:
            remove_marker(p);
            break;
        case kMoveMarker: {
            SetSquidge* s = nullptr;
            Bead* b = hit_marker(p, &s);
            // Labels are kept rather than pointers, because the segment can be replaced between
            // two drags. 0 means the press missed, and marker_drag then finds no segment.
            m_marker_label = b ? b->inq_label() : 0;
            m_marker_segment = b ? s->inq_label() : 0;
            break;
        }
        default:
            break;
    }
    // The operation may have added or rebuilt segments, and the drag that follows needs glyphs for
    // them.
    segments_changed();
}

void GlyphCurveToolkit::gesture_drag(int tool, const Vector2& canvas_point) {
    // Drags that arrive without a press, or from a tool other than the one that was pressed, are
    // ignored.
    if (tool != m_gesture_tool || !m_edit_open) {
        return;
    }
    const Vector2 p = to_local(canvas_point);
    if (!finite(p)) {
        return;
    }
    const Vector2 previous = m_current;
    m_current = p;
    switch (tool) {
        case kPencil:
            // Keep points at least a pick radius apart: a stroke's memory and
            // fitting time follow the ground covered, not the event rate.
            if (m_stroke.empty() || m_stroke.back().distance2_to(p) >= pick_radius2() * 0.25) {
                // A quarter of the squared radius is half the radius: with a pick radius of 4,
                // points less than 2 from the last kept one are dropped.
                m_stroke.push_back(p);
            }
            break;
        case kRectangle:
        case kEllipse:
            if (GraphicCanvas_PBC* c = inq_canvas()) {
                c->need_redraw();
            }
            (void)previous;
            break;
        case kSelect:
        case kPen: {
            Matrix44 m;
            // The shift is measured from the press, not from the previous drag, and is applied to
            // the captured positions, so rounding does not build up over a long drag.
            m.set_translation(p - m_press);
            move_captured(m, tool == kPen);
            break;
        }
        case kScale:
        case kRotate:
            transform_drag(tool, p);
            break;
        case kMoveMarker:
            marker_drag(p);
            break;
        default:
            break;
    }
}

void GlyphCurveToolkit::gesture_up(int tool, const Vector2& canvas_point) {
    if (tool != m_gesture_tool || !m_edit_open) {
        return;
    }
    const Vector2 p = to_local(canvas_point);
    // A release away from the last drag counts as one more drag, so the result ends where the
    // button was let go.
    if (finite(p) && p != m_current) {
        gesture_drag(tool, canvas_point);
    }
    switch (tool) {
        case kRectangle:
        case kEllipse:
            make_box_segment(tool == kEllipse, m_press, m_current);
            break;
        case kPencil:
            finish_pencil();
            break;
        default:
            break;
    }
    m_gesture_tool = 0;
    m_marker_label = 0;
    m_captured.clear();
    m_stroke.clear();
    // The edit closes after the shape has been made, so the new segment belongs to it; the sync
    // then gives that segment its glyph.
    close_edit();
    segments_changed();
    if (GraphicCanvas_PBC* c = inq_canvas()) {
        c->need_redraw();
    }
}

// Abandons an open gesture: a box or stroke in progress is dropped, while changes already made to
// segments stay. Leaving the pen also forgets its path, so the next pen click starts a new segment
// instead of extending the old one.
void GlyphCurveToolkit::tool_left(int tool) {
    if (tool == m_gesture_tool && m_edit_open) {
        m_gesture_tool = 0;
        m_captured.clear();
        m_stroke.clear();
        close_edit();
    }
    if (tool == kPen) {
        m_pen_segment = 0;
        m_pen_knot = -1;
    }
}

void GlyphCurveToolkit::draw_feedback(GraphicCanvasPainter_PBC* painter) {
    if (!m_edit_open) {
        return;
    }
    // The gesture is recorded in local space but painted outside the group, so points are mapped
    // back through the group's transforms.
    const Matrix44 m = to_root();
    painter->gsave();
    painter->setlinewidth(0);
    painter->setcolour(KRVColour(0.3));
    // The ellipse tool previews its bounding box. The corners are mapped one by one, so the
    // outline follows a rotated group.
    if (m_gesture_tool == kRectangle || m_gesture_tool == kEllipse) {
        const Vector2 a = m_press, b = m_current;
        painter->moveto(m * a);
        painter->lineto(m * Vector2(b.x, a.y));
        painter->lineto(m * b);
        painter->lineto(m * Vector2(a.x, b.y));
        painter->closepath();
        painter->stroke();
    } else if (m_gesture_tool == kPencil && m_stroke.size() > 1) {
        painter->moveto(m * m_stroke.front());
        for (size_t i = 1; i < m_stroke.size(); ++i) {
            painter->lineto(m * m_stroke[i]);
        }
        painter->stroke();
    }
    painter->grestore();
}

// --- Operations ---

void GlyphCurveToolkit::make_box_segment(bool ellipse, const Vector2& a, const Vector2& b) {
    const Vector2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
    const Vector2 hi(std::max(a.x, b.x), std::max(a.y, b.y));
    // A box thinner than the pick radius is a click, not a shape.
    const double min_size = std::sqrt(pick_radius2()) * 0.5;
    // Written as a negated "greater than" so that a NaN size is refused as well.
    if (!(hi.x - lo.x > min_size && hi.y - lo.y > min_size) || !finite(lo) || !finite(hi)) {
        return;
    }
    auto* s = new SetSquidge();
    if (ellipse) {
        const Vector2 c = (lo + hi) * 0.5;
        const double rx = (hi.x - lo.x) * 0.5, ry = (hi.y - lo.y) * 0.5;
        // Cubic approximation of a quarter circle.
        const double k = 0.5522847498307936;
        // The knots go right, +y, left, -y, and the tangents point along that direction of travel;
        // subtracting one gives the incoming handle, adding it the outgoing. With rx = ry = 10 the
        // handles reach about 5.52 from their knot.
        const Vector2 pts[4] = {{c.x + rx, c.y}, {c.x, c.y + ry}, {c.x - rx, c.y}, {c.x, c.y - ry}};
        const Vector2 tangents[4] = {{0, ry * k}, {-rx * k, 0}, {0, -ry * k}, {rx * k, 0}};
        for (int i = 0; i < 4; ++i) {
            s->add_knot(new Knot(pts[i], pts[i] - tangents[i], pts[i] + tangents[i]));
        }
    } else {
        for (const Vector2& p : {lo, Vector2(hi.x, lo.y), hi, Vector2(lo.x, hi.y)}) {
            s->add_knot(new Knot(p));
        }
    }
    // Closing adds the piece from the last knot back to the first, which is the fourth side or
    // quarter.
    s->set_closed(true);
    m_set->add(s);
    m_active_label = s->inq_label();
}

void GlyphCurveToolkit::break_knot(const Vector2& p) {
    SetSquidge* s = nullptr;
    int k = -1;
    if (!hit_knot(p, &s, &k)) {
        return;
    }
    std::vector<KnotData> knots = knots_of(s);
    const int n = static_cast<int>(knots.size());
    if (s->inq_closed()) {
        // Open at k: k first, then round to a copy of k at the end.
        std::vector<KnotData> open;
        for (int i = 0; i < n; ++i) {
            // With n = 4 and k = 2 the order becomes 2, 3, 0, 1, and then the copy of 2.
            open.push_back(knots[(k + i) % n]);
        }
        KnotData end = knots[k];
        // The original knot keeps its label at the start and the copy gets 0. The copy keeps the
        // incoming handle, the original the outgoing one; the handle facing outward at either end
        // is folded onto its knot.
        end.label = 0;
        end.second = end.position;
        open.front().first = open.front().position;
        open.push_back(end);
        SetSquidge* r = rebuild(m_set, s, open, false, [&](int i, double t) {
            // Pieces keep their shape and only change number, so the param stays. With n = 4 and k
            // = 2, a bead on piece 1 moves to piece (1 - 2 + 4) % 4 = 3, the last one.
            return std::make_pair((i - k + n) % n, t);
        });
        m_active_label = r->inq_label();
        return;
    }
    if (k == 0 || k == n - 1) {
        // An end knot of an open segment has nothing on its far side to split off.
        return;
    }
    // An open segment splits at an inner knot; the second part starts with a
    // copy of it.
    std::vector<KnotData> first(knots.begin(), knots.begin() + k + 1);
    std::vector<KnotData> second(knots.begin() + k, knots.end());
    first.back().second = first.back().position;
    second.front().first = second.front().position;
    second.front().label = 0;
    // Beads past the break go to the second part under their own labels.
    struct Later {
        unsigned long label;
        int knot;
        double param;
    };
    // The details are saved before rebuild, which deletes these beads and the old segment with
    // them. A bead exactly on the break knot counts as later.
    std::vector<Later> later;
    for (int i = 0; i < s->inq_number_of_beads(); ++i) {
        Bead* b = s->inq_bead(i);
        if (b->inq_knot()->inq_index() >= k) {
            later.push_back({b->inq_label(), b->inq_knot()->inq_index() - k, b->inq_param()});
        }
    }
    rebuild(m_set, s, first, false, [&](int i, double t) {
        return i >= k ? std::make_pair(-1, 0.0) : std::make_pair(i, t);
    });
    auto* tail = new SetSquidge();
    for (const KnotData& d : second) {
        auto* kn = new Knot(d.position, d.first, d.second);
        kn->set_label(d.label);
        tail->add_knot(kn);
    }
    for (const Later& l : later) {
        auto* bead = new Bead(l.label);
        // The beads join while the tail is still outside the set, so it arrives complete.
        if (!tail->add_bead(bead, CurvePosition(tail->inq_knot(l.knot), l.param))) {
            delete bead;
        }
    }
    m_set->add(tail);
    m_active_label = tail->inq_label();
}

void GlyphCurveToolkit::finish_pencil() {
    std::vector<Vector2> pts;
    for (const Vector2& p : m_stroke) {
        // Consecutive repeats are dropped, so a press without real movement leaves one point and
        // makes no segment.
        if (finite(p) && (pts.empty() || pts.back() != p)) {
            pts.push_back(p);
        }
    }
    if (pts.size() < 2) {
        return;
    }
    // The starting tolerance is half the pick radius, squared; the floor keeps it above zero,
    // without which the multiplication below could never raise it.
    double tol2 = std::max(pick_radius2() * 0.25, 1e-12);
    std::vector<int> keep = simplify(pts, tol2);
    // Each round quadruples the tolerance; once it exceeds the stroke's size
    // only the two ends are left, so this ends within a few dozen rounds.
    while (static_cast<int>(keep.size()) > kMaxPencilKnots) {
        tol2 *= 4;
        keep = simplify(pts, tol2);
    }
    auto* s = new SetSquidge();
    const int n = static_cast<int>(keep.size());
    for (int i = 0; i < n; ++i) {
        const Vector2 p = pts[keep[i]];
        const Vector2 prev = pts[keep[std::max(i - 1, 0)]];
        const Vector2 next = pts[keep[std::min(i + 1, n - 1)]];
        // Catmull-Rom tangents: smooth through every kept point.
        const Vector2 t = (next - prev) * (1.0 / 6.0);
        s->add_knot(new Knot(p, i == 0 ? p : p - t, i == n - 1 ? p : p + t));
    }
    m_set->add(s);
    m_active_label = s->inq_label();
}

// Closes one open segment, or links two open ones into a single segment under the first one's
// label. Exactly two knots must be selected, both at ends; anything else leaves the set as it is.
// "First" follows the glyph order, not the order of clicking.
void GlyphCurveToolkit::join_selected_knots() {
    std::vector<std::pair<unsigned long, int>> picked;
    for (const Entry& e : m_glyphs) {
        for (int i : e.glyph->inq_selected_knots()) {
            picked.push_back({e.label, i});
        }
    }
    if (picked.size() != 2) {
        return;
    }
    SetSquidge* a = find_segment(picked[0].first);
    SetSquidge* b = find_segment(picked[1].first);
    if (!a || !b || a->inq_closed() || b->inq_closed()) {
        return;
    }
    const int na = a->inq_number_of_knots(), nb = b->inq_number_of_knots();
    const int ka = picked[0].second, kb = picked[1].second;
    // In a segment of one knot that knot is both ends.
    auto is_end = [](int k, int n) { return k == 0 || k == n - 1; };
    if (!is_end(ka, na) || !is_end(kb, nb)) {
        return;
    }
    if (a == b) {
        // The two ends of one segment close it; a knot cannot join itself.
        if (ka == kb || na < 2) {
            return;
        }
        a->set_closed(true);
        a->changed();
        return;
    }
    auto reversed = [](std::vector<KnotData> v) {
        std::reverse(v.begin(), v.end());
        for (KnotData& d : v) {
            // Travelling the other way, what was the incoming handle is the outgoing one.
            std::swap(d.first, d.second);
        }
        return v;
    };
    // The chosen knots must meet in the middle: the first segment has to end at ka and the second
    // to start at kb. So a is reversed if its first knot was picked, and b if its last was. Both
    // knots survive, with a new piece between them.
    const bool flip_a = (ka == 0 && na > 1);
    const bool flip_b = (kb == nb - 1 && nb > 1);
    std::vector<KnotData> ka_data = knots_of(a), kb_data = knots_of(b);
    if (flip_a) {
        ka_data = reversed(ka_data);
    }
    if (flip_b) {
        kb_data = reversed(kb_data);
    }
    std::vector<KnotData> all = ka_data;
    all.insert(all.end(), kb_data.begin(), kb_data.end());
    // A bead at (i, t) of a reversed open segment of n knots sits at
    // (n - 2 - i, 1 - t), or at knot n - 1 - i when t is 0.
    auto flip = [](int i, double t, int n) {
        // With n = 4, a bead at (0, 0.25) goes to (2, 0.75). A bead on the last knot, (3, 0), goes
        // to (0, 0), where the first formula would give piece -1.
        return t == 0 ? std::make_pair(n - 1 - i, 0.0) : std::make_pair(n - 2 - i, 1 - t);
    };
    struct Later {
        unsigned long label;
        int knot;
        double param;
    };
    std::vector<Later> from_b;
    for (int i = 0; i < b->inq_number_of_beads(); ++i) {
        Bead* bead = b->inq_bead(i);
        auto at = std::make_pair(bead->inq_knot()->inq_index(), bead->inq_param());
        if (flip_b) {
            at = flip(at.first, at.second, nb);
        }
        // The second segment's knots follow the first's na knots, so their indices shift by na.
        from_b.push_back({bead->inq_label(), na + at.first, at.second});
    }
    // By now the second segment's knots and beads have been copied, so it can go before the first
    // is rebuilt.
    m_set->remove_squidge(b);
    delete b;
    SetSquidge* joined = rebuild(m_set, a, all, false, [&](int i, double t) {
        return flip_a ? flip(i, t, na) : std::make_pair(i, t);
    });
    // The joined segment is already in the set: these are real arrivals of
    // the second segment's markers on it.
    for (const Later& l : from_b) {
        auto* bead = new Bead(l.label);
        if (!joined->add_bead(bead, CurvePosition(joined->inq_knot(l.knot), l.param))) {
            delete bead;
        }
    }
    m_active_label = joined->inq_label();
    clear_selection();
}

// Adds a corner to the current path or starts one. The path is known by its label, so if it has
// been deleted or closed meanwhile a new segment begins.
void GlyphCurveToolkit::pen_down(const Vector2& p) {
    SetSquidge* s = find_segment(m_pen_segment);
    if (s && !s->inq_closed()) {
        int k = -1;
        SetSquidge* hit = nullptr;
        // Clicking the path's first knot closes it. Nothing is captured in that case, so dragging
        // on afterwards does nothing.
        if (s->inq_number_of_knots() >= 2 && hit_knot(p, &hit, &k) && hit == s && k == 0) {
            s->set_closed(true);
            s->changed();
            m_pen_segment = 0;
            m_pen_knot = -1;
            return;
        }
        s->add_knot(new Knot(p));
        s->changed();
    } else {
        s = new SetSquidge();
        s->add_knot(new Knot(p));
        m_set->add(s);
        m_pen_segment = s->inq_label();
    }
    m_active_label = s->inq_label();
    m_pen_knot = s->inq_number_of_knots() - 1;
    // The new knot is captured with both handles on it; move_captured pulls them out if the press
    // turns into a drag.
    m_captured.push_back({s->inq_label(), m_pen_knot, p, p, p});
}

void GlyphCurveToolkit::add_knot(const Vector2& p) {
    SetSquidge* s = nullptr;
    int i = -1;
    double t = 0;
    if (!hit_curve(p, &s, &i, &t)) {
        return;
    }
    // At an end of the piece there is a knot already.
    if (t <= 1e-9 || t >= 1 - 1e-9 || i >= s->inq_number_of_segments()) {
        return;
    }
    std::vector<KnotData> knots = knots_of(s);
    const int n = static_cast<int>(knots.size());
    // The wrap matters on a closed segment, where the last piece ends at knot 0.
    const int j = (i + 1) % n;
    // De Casteljau split: the two halves trace the same curve.
    const Vector2 p0 = knots[i].position, p1 = knots[i].second;
    const Vector2 p2 = knots[j].first, p3 = knots[j].position;
    const Vector2 p01 = p0 + (p1 - p0) * t, p12 = p1 + (p2 - p1) * t, p23 = p2 + (p3 - p2) * t;
    const Vector2 p012 = p01 + (p12 - p01) * t, p123 = p12 + (p23 - p12) * t;
    const Vector2 mid = p012 + (p123 - p012) * t;
    knots[i].second = p01;
    knots[j].first = p23;
    // The neighbours' handles are set before the insertion, because j may shift by it. The new
    // knot's handles line up through it, so it is smooth.
    knots.insert(knots.begin() + i + 1, KnotData{mid, p012, p123, 0});
    SetSquidge* r = rebuild(m_set, s, knots, s->inq_closed(), [&](int k, double u) {
        if (k < i) {
            return std::make_pair(k, u);
        }
        if (k > i) {
            return std::make_pair(k + 1, u);
        }
        // A bead on the split piece keeps its place on the curve: for t = 0.5, one at 0.25 goes to
        // 0.5 of the first half and one at 0.75 to 0.5 of the second.
        return u < t ? std::make_pair(i, u / t) : std::make_pair(i + 1, (u - t) / (1 - t));
    });
    m_active_label = r->inq_label();
}

void GlyphCurveToolkit::add_marker(const Vector2& p) {
    SetSquidge* s = nullptr;
    int i = -1;
    double t = 0;
    if (!hit_curve(p, &s, &i, &t)) {
        return;
    }
    auto* bead = new Bead();
    // A refused bead still belongs to this method and is deleted; an accepted one belongs to the
    // segment.
    if (!s->add_bead(bead, CurvePosition(s->inq_knot(i), t))) {
        delete bead;
    }
}

void GlyphCurveToolkit::remove_knot(const Vector2& p) {
    SetSquidge* s = nullptr;
    int k = -1;
    if (!hit_knot(p, &s, &k)) {
        return;
    }
    const int n = s->inq_number_of_knots();
    // A segment is not left without knots: removing the last one removes the segment.
    if (n <= 1) {
        m_set->remove_squidge(s);
        delete s;
        return;
    }
    std::vector<KnotData> knots = knots_of(s);
    knots.erase(knots.begin() + k);
    const bool closed = s->inq_closed();
    // The knot whose piece led to the removed one. A closed segment wraps round to its last knot;
    // an open one whose first knot goes has none, shown by -1.
    const int prev = k > 0 ? k - 1 : (closed ? n - 1 : -1);
    // Fewer than two remaining knots cannot stay closed, so the segment opens.
    rebuild(m_set, s, knots, closed && n - 1 >= 2, [&](int i, double u) {
        auto index = [&](int old) { return old > k ? old - 1 : old; };
        if (i == k) {
            // Beads of the removed piece go onto the piece that replaces it.
            return prev < 0 ? std::make_pair(0, 0.0) : std::make_pair(index(prev), 0.5 + 0.5 * u);
        }
        if (i == prev) {
            // The two pieces around the removed knot become one, so their beads share it half and
            // half. Removing knot 1 of four, a bead at (0, 0.5) goes to (0, 0.25), one at (1, 0.5)
            // to (0, 0.75), and one on piece 2 keeps its param on piece 1.
            return std::make_pair(index(i), 0.5 * u);
        }
        return std::make_pair(index(i), u);
    });
}

void GlyphCurveToolkit::remove_marker(const Vector2& p) {
    SetSquidge* s = nullptr;
    Bead* b = hit_marker(p, &s);
    // The bead must be off its segment before it is deleted.
    if (b && s->remove_bead(b)) {
        delete b;
    }
}

// Tries a handle, then a knot, then the curve, since they overlap: a knot also lies on the curve
// and would never be hit if that came first. A handle press captures that one knot and leaves the
// selection alone; the others select and then capture what is selected.
void GlyphCurveToolkit::select_down(const Vector2& p, bool toggle) {
    SetSquidge* s = nullptr;
    int k = -1;
    int which = -1;
    m_handle_which = -1;
    if (hit_handle(p, &s, &k, &which)) {
        const Knot* knot = s->inq_knot(k);
        m_handle_which = which;
        m_captured.push_back({s->inq_label(), k, knot->inq_position(), knot->inq_first_handle(),
                              knot->inq_second_handle()});
        return;
    }
    if (hit_knot(p, &s, &k)) {
        GlyphCurve* g = inq_glyph_for(s);
        if (toggle) {
            // Toggling a knot off still captures the rest, so dragging on moves the knots that
            // remain selected.
            g->select_knot(k, !g->inq_knot_selected(k));
        } else if (!g->inq_knot_selected(k)) {
            clear_selection();
            // Reached only for a knot not yet selected. Pressing one that already is keeps the
            // whole selection, which lets several knots be dragged together.
            g->select_knot(k, true);
        }
        set_active_segment(s);
        capture_selected_knots();
        return;
    }
    int i = -1;
    double t = 0;
    if (hit_curve(p, &s, &i, &t)) {
        if (!toggle) {
            clear_selection();
        }
        s->set_selected(true);
        GlyphCurve* g = inq_glyph_for(s);
        // Selecting the segment selects its knots too, because dragging works from the knot
        // selection.
        for (int j = 0; j < s->inq_number_of_knots(); ++j) {
            g->select_knot(j, true);
        }
        set_active_segment(s);
        capture_selected_knots();
        return;
    }
    if (!toggle) {
        clear_selection();
    }
}

// Records the selected knots, across segments, as they are at the press. Drags transform these
// stored values and not the knots' current ones.
void GlyphCurveToolkit::capture_selected_knots() {
    m_captured.clear();
    for (const Entry& e : m_glyphs) {
        SetSquidge* s = find_segment(e.label);
        for (int i : e.glyph->inq_selected_knots()) {
            if (const Knot* k = s ? s->inq_knot(i) : nullptr) {
                m_captured.push_back(
                    {e.label, i, k->inq_position(), k->inq_first_handle(), k->inq_second_handle()});
            }
        }
    }
}

// Applies m to the captured values and writes the results to the live knots. Segments are found
// again by label, and a knot that no longer exists is skipped. Changes are announced after the
// loop, once per segment however many of its knots moved.
void GlyphCurveToolkit::move_captured(const Matrix44& m, bool pen) {
    std::vector<SetSquidge*> touched;
    for (const KnotRef& r : m_captured) {
        SetSquidge* s = find_segment(r.segment);
        Knot* k = s ? s->inq_knot(r.index) : nullptr;
        if (!k) {
            continue;
        }
        if (pen) {
            // The pen's drag pulls the new knot's handles out symmetrically.
            const Vector2 d = m * Vector2(0, 0);
            k->set_second_handle(r.position + d);
            k->set_first_handle(r.position - d);
        } else if (m_handle_which == 0) {
            k->set_first_handle(m * r.first);
        } else if (m_handle_which == 1) {
            k->set_second_handle(m * r.second);
        } else {
            const Vector2 pos = m * r.position, first = m * r.first, second = m * r.second;
            // All three points are checked before any is written, so a knot is either moved whole
            // or left as it was.
            if (!finite(pos) || !finite(first) || !finite(second)) {
                continue;
            }
            k->set_position(pos);
            k->set_first_handle(first);
            k->set_second_handle(second);
        }
        if (std::find(touched.begin(), touched.end(), s) == touched.end()) {
            touched.push_back(s);
        }
    }
    if (!touched.empty()) {
        m_moved = true;
    }
    for (SetSquidge* s : touched) {
        // A cargo may delete the segment while told; look it up again.
        const unsigned long label = s->inq_label();
        s->changed();
        if (!find_segment(label)) {
            // A cargo deleted it: its glyph must not draw it again.
            segments_changed();
        } else if (GlyphCurve* g = glyph_for_label(label)) {
            g->need_resize();
        }
    }
}

void GlyphCurveToolkit::transform_down(const Vector2&) {
    capture_selected_knots();
    m_centre_ok = false;
    if (m_captured.empty()) {
        return;
    }
    // The centre comes from the knot positions; handles sticking out do not shift it.
    BoundingBox box;
    for (const KnotRef& r : m_captured) {
        box.add(r.position);
    }
    const Vector2 size = box.inq_max() - box.inq_min();
    // About a point (one knot, or knots all in one place) nothing can scale
    // or turn.
    m_centre_ok = size.x > 0 || size.y > 0;
    m_centre = (box.inq_min() + box.inq_max()) * 0.5;
}

void GlyphCurveToolkit::transform_drag(int tool, const Vector2& p) {
    if (!m_centre_ok) {
        return;
    }
    const Vector2 from = m_press - m_centre, to = p - m_centre;
    const double lf = from.length(), lt = to.length();
    // With the press on the centre there is no ratio or angle to measure, and a pointer passing
    // over it would scale everything to nothing. The negated form also stops NaN.
    if (!(lf > 0) || !(lt > 0)) {
        return;
    }
    Matrix44 m;
    Matrix44 back, there, op;
    back.set_translation(-m_centre);
    there.set_translation(m_centre);
    if (tool == kScale) {
        // Pressing 10 from the centre and dragging to 20 doubles the size, in whatever direction
        // the pointer lies.
        const double f = lt / lf;
        op.set_scale(Vector3(f, f, 1));
    } else {
        // The angle runs from the press to the pointer: from (10, 0) to (0, 5) is a quarter turn,
        // whatever the two distances.
        const double angle = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
        op.elem(0, 0) = std::cos(angle);
        op.elem(0, 1) = -std::sin(angle);
        op.elem(1, 0) = std::sin(angle);
        op.elem(1, 1) = std::cos(angle);
    }
    // Read from right to left: the centre goes to the origin, the scale or turn is applied there,
    // and the result is moved back.
    m = there * op * back;
    move_captured(m, false);
}

// Slides the pressed marker to the place on its own segment nearest the pointer, however far away
// that is; it does not cross to another segment.
void GlyphCurveToolkit::marker_drag(const Vector2& p) {
    SetSquidge* s = find_segment(m_marker_segment);
    GlyphCurve* g = glyph_for_label(m_marker_segment);
    if (!s || !g) {
        return;
    }
    Bead* bead = nullptr;
    for (int i = 0; i < s->inq_number_of_beads(); ++i) {
        if (s->inq_bead(i)->inq_label() == m_marker_label) {
            bead = s->inq_bead(i);
        }
    }
    if (!bead) {
        return;
    }
    if (g->inq_segment() != s) {
        // Rebuilt under the same label since the press.
        segments_changed();
        g = glyph_for_label(m_marker_segment);
    }
    const CurvePosition where = g->nearest_position(p, nullptr);
    // A drag that leads to the same place is skipped, so the change is announced only when the
    // marker has moved.
    if (where.is_valid() && where != bead->inq_curve_position() && s->move_bead_to(bead, where)) {
        bead->announce_change();
        m_moved = true;
        if (!find_segment(m_marker_segment)) {
            segments_changed();
        } else {
            g->need_redraw();
        }
    }
}
