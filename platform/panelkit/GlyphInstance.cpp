/*
 * Stores a path as steps between glyph pointers and derives everything else from it on demand:
 * transforms, bounds, tolerances and the camera at the root. Nothing derived is cached, so results
 * follow the glyphs' current transforms. Selection and redraw go through that camera and do little
 * or nothing without one. Drags keep a root-space matrix, which need_redraw uses to cover the
 * moved image as well.
 */
#include "platform/panelkit/GlyphInstance.h"

#include <cmath>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/Glyph.h"
#include "platform/panelkit/GlyphCanvas.h"

namespace {

// The area factor of the plane part of m (how it scales lengths, squared).
double area_scale(const Matrix44& m) {
    return std::fabs(m.elem(0, 0) * m.elem(1, 1) - m.elem(0, 1) * m.elem(1, 0));
}

const std::vector<GlyphInstance*>& no_instances() {
    static const std::vector<GlyphInstance*> none;
    return none;
}

}  // namespace

GlyphInstance::GlyphInstance(Glyph* root) : m_root(root), m_glyph(root) {}

GlyphInstance::~GlyphInstance() = default;

bool GlyphInstance::push_edge(Glyph* from, int offset) {
    if (!from) {
        return false;
    }
    Glyph* to = from->inq_sub(offset);
    if (!to) {
        return false;
    }
    if (!m_root) {
        m_root = from;
    }
    m_steps.push_back({from, offset, to});
    m_glyph = to;
    return true;
}

void GlyphInstance::pop_edge() {
    if (m_steps.empty()) {
        return;
    }
    // This also drops a glyph named by set_glyph, as the step's start takes its place.
    m_glyph = m_steps.back().from;
    m_steps.pop_back();
}

Glyph* GlyphInstance::inq_step_glyph(int i) const {
    return m_steps.at(i).to;
}

GlyphInstance GlyphInstance::without_first_steps(int n) const {
    GlyphInstance copy(*this);
    if (n <= 0) {
        return copy;
    }
    // With the path root, A, B, C, dropping 1 step leaves A as root with two steps; dropping all 3
    // leaves C as root with none.
    if (n >= static_cast<int>(m_steps.size())) {
        copy.m_steps.clear();
        copy.m_root = m_glyph;
        return copy;
    }
    copy.m_root = m_steps[n].from;
    copy.m_steps.erase(copy.m_steps.begin(), copy.m_steps.begin() + n);
    return copy;
}

// Looks each sub up again by pointer and ignores the stored offset, so reordering subs doesn't
// break a path. The glyphs are dereferenced, so they must still exist.
bool GlyphInstance::inq_is_valid() const {
    if (!m_root || !m_glyph) {
        return false;
    }
    Glyph* at = m_root;
    for (const Step& s : m_steps) {
        if (s.from != at || s.from->inq_offset_for(s.to) < 0) {
            return false;
        }
        at = s.to;
    }
    return true;
}

CameraGlyph* GlyphInstance::inq_camera() const {
    return dynamic_cast<CameraGlyph*>(m_root);
}

// Multiplies outermost first: for root, A, B the result is root's transform times A's. B's own is
// left out, and inq_apply_local plays no part, because a glyph's transform always applies to its
// subs.
Matrix44 GlyphInstance::inq_path_transform() const {
    Matrix44 m;
    for (const Step& s : m_steps) {
        if (s.from->inq_has_transform()) {
            m = m * s.from->inq_transform();
        }
    }
    return m;
}

Matrix44 GlyphInstance::inq_transform() const {
    Matrix44 m = inq_path_transform();
    if (m_glyph && m_glyph->inq_apply_local() && m_glyph->inq_has_transform()) {
        m = m * m_glyph->inq_transform();
    }
    return m;
}

BoundingBox GlyphInstance::inq_root_bounds() const {
    // Bounds are already in the parent's space, so using inq_transform here would apply the
    // glyph's own transform twice.
    return m_glyph ? inq_path_transform() * m_glyph->inq_bounds() : BoundingBox();
}

Vector2 GlyphInstance::transform_root_to_glyph(const Vector2& p) const {
    bool ok = false;
    Matrix44 inverse = inq_transform().inverse(&ok);
    // When the transform has no inverse the point comes back unchanged.
    return ok ? inverse * p : p;
}

Vector2 GlyphInstance::transform_screen_to_glyph(const Vector2& screen_point) const {
    CameraGlyph* camera = inq_camera();
    GlyphCanvas* canvas = camera ? camera->inq_canvas() : nullptr;
    if (!canvas) {
        return screen_point;
    }
    return transform_root_to_glyph(canvas->screen2canvas(screen_point));
}

double GlyphInstance::inq_selection_global_distance2() const {
    CameraGlyph* camera = inq_camera();
    GlyphCanvas* canvas = camera ? camera->inq_canvas() : nullptr;
    // The fallback is squared too: 16 stands for a distance of 4.
    return canvas ? canvas->inq_selection_distance2() : 16.0;
}

// For a glyph scaled by 2 the area factor is 4, so 16 becomes 4: a length of 2 in its space, which
// covers 4 in the root's. A factor of zero can't be divided by, so the global value is used as it
// is.
double GlyphInstance::inq_selection_distance2() const {
    double scale = area_scale(inq_transform());
    double global = inq_selection_global_distance2();
    return scale > 0 ? global / scale : global;
}

// The glyph decides first. Without a camera the result can still be true, though no list records
// it.
bool GlyphInstance::select(int flags) {
    if (!m_glyph) {
        return false;
    }
    bool taken = m_glyph->do_select(flags);
    if (taken) {
        if (CameraGlyph* camera = inq_camera()) {
            camera->add_to_selection(*this);
        }
    }
    return taken;
}

void GlyphInstance::unselect() {
    if (!m_glyph) {
        return;
    }
    // The list's copy may be this very instance; work from a copy of it.
    GlyphInstance self(*this);
    if (CameraGlyph* camera = self.inq_camera()) {
        camera->remove_from_selection(self);
    }
    self.m_glyph->do_unselect();
}

bool GlyphInstance::inq_is_selected() const {
    for (GlyphInstance* i : inq_selection_list()) {
        // Compares by value, so a separate instance with the same path counts as selected.
        if (*i == *this) {
            return true;
        }
    }
    return false;
}

const std::vector<GlyphInstance*>& GlyphInstance::inq_selection_list() const {
    CameraGlyph* camera = inq_camera();
    return camera ? camera->inq_selection_list() : no_instances();
}

void GlyphInstance::need_redraw() const {
    CameraGlyph* camera = inq_camera();
    if (camera && m_glyph) {
        BoundingBox b = inq_root_bounds();
        if (m_dragging) {
            // Covers both the resting place and the dragged image: x from 0 to 5 dragged by 10
            // gives 0 to 15.
            b.add(m_drag * b);
        }
        camera->request_redraw(b);
    }
}

Matrix44 GlyphInstance::to_glyph_space(const Matrix44& m) const {
    Matrix44 t = inq_transform();
    bool ok = false;
    Matrix44 inverse = t.inverse(&ok);
    if (!ok) {
        return m;
    }
    // Read from right to left: out to the root's space, move, and back. Under a scale of 2, a root
    // move of 10 becomes a move of 5.
    return inverse * m * t;
}

void GlyphInstance::prepare_for_drag() {
    m_dragging = true;
    m_drag = Matrix44();
}

void GlyphInstance::drag(const Matrix44& m) {
    if (!m_glyph) {
        return;
    }
    // Called before m_drag changes, to repaint the old image; the call at the end repaints the new
    // one. m replaces the previous matrix, so it must hold the whole drag so far and not an
    // increment.
    need_redraw();
    m_dragging = true;
    m_drag = m;
    m_glyph->will_drag(to_glyph_space(m));
    need_redraw();
}

void GlyphInstance::finished_drag(const Matrix44& m) {
    if (!m_glyph) {
        return;
    }
    need_redraw();
    m_dragging = false;
    m_drag = Matrix44();
    // Worked out before transform runs, since that may change the very transform the conversion
    // relies on.
    Matrix44 local = to_glyph_space(m);
    m_glyph->transform(&local);
    need_redraw();
}

// Offsets and drag state are left out, so a path still equals its copy after siblings shift or
// while one of them is being dragged.
bool GlyphInstance::operator==(const GlyphInstance& o) const {
    if (m_root != o.m_root || m_glyph != o.m_glyph || m_steps.size() != o.m_steps.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].from != o.m_steps[i].from || m_steps[i].to != o.m_steps[i].to) {
            return false;
        }
    }
    return true;
}
