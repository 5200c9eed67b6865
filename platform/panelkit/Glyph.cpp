/*
 * Implements the default behaviour of a node that may have several parents. Changes travel upwards
 * through m_parents: a resize recomputes this glyph's bounds and then those of its ancestors,
 * while a repaint box is converted by each parent's transform on the way. Picking measures against
 * the bounds, and selecting sets a flag that later cyclic picks read. Parents and watchers are
 * held as plain pointers, so the destructor tells both before the glyph goes.
 */
#include "platform/panelkit/Glyph.h"

#include <algorithm>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphWatcher.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

Glyph::Glyph() = default;

Glyph::~Glyph() {
    std::vector<GlyphGroup*> parents;
    // Swapping empties the member before the calls, so a parent that edits this glyph's list while
    // detaching cannot disturb the loop. The watchers are handled the same way.
    parents.swap(m_parents);
    for (GlyphGroup* parent : parents) {
        parent->detach(this);
    }
    std::vector<GlyphWatcher*> watchers;
    watchers.swap(m_watchers);
    for (GlyphWatcher* watcher : watchers) {
        watcher->glyph_deleted(this);
    }
}

void Glyph::collect_cameras(std::vector<CameraGlyph*>& cameras) {
    if (auto* camera = dynamic_cast<CameraGlyph*>(this)) {
        // A glyph under several groups can reach the same camera by more than one path; the search
        // keeps it in the list once.
        if (std::find(cameras.begin(), cameras.end(), camera) == cameras.end()) {
            cameras.push_back(camera);
        }
    }
    for (GlyphGroup* parent : m_parents) {
        parent->collect_cameras(cameras);
    }
}

void Glyph::do_draw_self(GraphicCanvasPainter_PBC*) {}

void Glyph::do_draw_self(GraphicCanvasPainter_PBC* painter, const Matrix44* m, KRVDrawState) {
    if (!painter) {
        return;
    }
    if (!m) {
        do_draw_self(painter);
        return;
    }
    painter->gsave();
    painter->concat(*m);
    // Calls the one-argument form virtually, so a subclass that overrides only that one is still
    // drawn under the drag matrix. The save and restore around it keep the matrix from reaching
    // whatever is drawn next.
    do_draw_self(painter);
    painter->grestore();
}

void Glyph::do_draw_self_selected(GraphicCanvasPainter_PBC*) {}

void Glyph::set_bounds() {}

BoundingBox Glyph::inq_bounds() const {
    return m_bounds;
}

// The order matters: the first repaint uses the old bounds and the last the new ones, so the area
// the glyph left is refreshed too. The parents are passed false because these two requests already
// cover the changed area.
void Glyph::need_resize() {
    need_redraw();
    set_bounds();
    propogate(false);
    need_redraw();
}

void Glyph::need_redraw() {
    request_redraw(inq_bounds());
}

void Glyph::request_redraw(const BoundingBox& box) {
    if (box.is_empty()) {
        return;
    }
    for (GlyphGroup* parent : m_parents) {
        // The box arrives in the parent's content space, and the parent's own request expects its
        // parent's space, so a parent with a transform maps it first. The base stops where there
        // are no parents.
        parent->request_redraw(parent->inq_has_transform() ? parent->inq_transform() * box : box);
    }
}

void Glyph::propogate(bool redraw) {
    // Parents may be removed while they recompute; work on a copy.
    std::vector<GlyphGroup*> parents = m_parents;
    for (GlyphGroup* parent : parents) {
        if (redraw) {
            parent->need_redraw();
        }
        // This glyph's own bounds must be up to date before the call, as groups unite those of
        // their subs. Each parent is finished before its own parents are visited, and a group
        // reached by two paths is recomputed twice.
        parent->set_bounds();
        if (redraw) {
            parent->need_redraw();
        }
        parent->propogate(redraw);
    }
}

void Glyph::add_watcher(GlyphWatcher* watcher) {
    // Null and repeated watchers are ignored, so one watcher is told once per signal however often
    // it was added.
    if (watcher && std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void Glyph::remove_watcher(GlyphWatcher* watcher) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void Glyph::signal_watchers() {
    // A watcher may add or remove watchers while it is told.
    std::vector<GlyphWatcher*> watchers = m_watchers;
    for (GlyphWatcher* watcher : watchers) {
        // The copy may still hold a watcher that an earlier one removed, and perhaps deleted,
        // during this signal; only those still registered are called. Watchers added meanwhile
        // wait for the next signal.
        if (std::find(m_watchers.begin(), m_watchers.end(), watcher) != m_watchers.end()) {
            watcher->glyph_changed(this);
        }
    }
}

double Glyph::get_selection_distance(const Vector2& p, unsigned, bool cyclic) {
    if (!is_visible() || (cyclic && m_picked_in_cycle)) {
        return -1;
    }
    BoundingBox b = inq_bounds();
    if (b.is_empty()) {
        return -1;
    }
    // The bounds are in the parent's space; a glyph that picks in its own
    // space is asked with its own points.
    Vector2 q = (inq_apply_local() && inq_has_transform()) ? inq_transform() * p : p;
    Vector2 lo = b.inq_min();
    Vector2 hi = b.inq_max();
    // Each term is 0 while the point lies within the box along that axis. For a box from (0, 0) to
    // (10, 10), the point (13, 14) gives 3 and 4, so the answer is 25; a point inside gives 0.
    double dx = std::max({lo.x - q.x, 0.0, q.x - hi.x});
    double dy = std::max({lo.y - q.y, 0.0, q.y - hi.y});
    return dx * dx + dy * dy;
}

bool Glyph::do_select(int) {
    // Set even when the glyph is already selected, so the next cyclic pick passes over it and can
    // reach a glyph beneath. Unselecting leaves the mark; new_cyclic_selection clears it.
    m_picked_in_cycle = true;
    if (!m_selected) {
        m_selected = true;
        need_redraw();
    }
    return true;
}

void Glyph::do_unselect() {
    if (m_selected) {
        m_selected = false;
        need_redraw();
    }
}

void Glyph::new_cyclic_selection() {
    m_picked_in_cycle = false;
}

int Glyph::inq_type_last_picked() const {
    return 0;
}

int Glyph::inq_state_last_picked() const {
    return 0;
}

void Glyph::will_drag(const Matrix44&) {}

void Glyph::transform(const Matrix44*) {}

bool Glyph::inq_has_transform() const {
    return false;
}

Matrix44 Glyph::inq_transform() const {
    return Matrix44();
}

bool Glyph::inq_apply_local() const {
    return false;
}

int Glyph::inq_num_subs() const {
    return 0;
}

Glyph* Glyph::inq_sub(int) const {
    return nullptr;
}

int Glyph::inq_offset_for(const Glyph*) const {
    return -1;
}

GlyphToolkit* Glyph::inq_sub_editor_toolkit(CameraGlyph*, GlyphInstance*) {
    return nullptr;
}

int Glyph::inq_DG_type() const {
    return 0;
}

void Glyph::set_visible(bool visible) {
    // Setting the same value again asks for no repaint.
    if (visible != m_visible) {
        need_redraw();
        m_visible = visible;
        need_redraw();
    }
}
