/*
 * Gives graphics their default behaviour and passes changes of state on to the canvas they are on.
 * Bounds, visibility and selection are kept here; need_redraw asks the canvas for a repaint and
 * also tells it that the bounds may have changed. Off a canvas the same calls just change the
 * stored state. Many of the remaining methods are neutral answers for subclasses to override, and
 * the defaults reach bounds through the virtual inq_bounds, so overriding that one redirects
 * picking and rubber-band selection too.
 */
#include "platform/panelkit/DisplayGraphic.h"

#include <algorithm>

#include "platform/panelkit/GraphicCanvas_PBC.h"

DisplayGraphic::DisplayGraphic() = default;

DisplayGraphic::DisplayGraphic(const BoundingBox& bounds) : m_bounds(bounds) {}

// The subclass part is already gone when this runs, so virtual calls made on the graphic from here
// on reach the versions of this class.
DisplayGraphic::~DisplayGraphic() {
    if (m_canvas) {
        if (m_canvas->inq_background() == this) {
            // The canvas deletes its background itself; a background deleted
            // from outside must not be deleted again.
            m_canvas->m_background = nullptr;
            m_canvas = nullptr;
        } else {
            m_canvas->remove_graphic(this, false);
        }
    }
}

// The area and the tool are dropped at this step, so a subclass that needs them must override this
// level. Without a painter, as outside a drawing pass, nothing is drawn.
void DisplayGraphic::draw_self(const KRVRectangle&, GraphicTool*, KRVDrawState state) {
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (painter) {
        draw_self(painter, state);
    }
}

void DisplayGraphic::draw_self(const KRVRectangle& area) {
    draw_self(area, nullptr, KRVDrawNormal);
}

void DisplayGraphic::draw_self() {
    draw_self(inq_bounds().inq_rectangle());
}

void DisplayGraphic::draw_self(GraphicCanvasPainter_PBC*, KRVDrawState) {}

void DisplayGraphic::new_cyclic_selection() {
    m_picked_in_cycle = false;
}

// Example: for bounds from (0, 0) to (10, 10), the point (13, 14) gives dx 3 and dy 4, so the
// answer is 25. Within the bounds both outside terms are negative or 0, and the 0.0 in max makes
// the distance 0.
double DisplayGraphic::get_selection_distance(const Vector2& p, unsigned, bool cyclic) {
    if (!is_visible() || (cyclic && m_picked_in_cycle)) {
        return -1;
    }
    BoundingBox b = inq_bounds();
    if (b.is_empty()) {
        return -1;
    }
    Vector2 lo = b.inq_min();
    Vector2 hi = b.inq_max();
    double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x});
    double dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
    return dx * dx + dy * dy;
}

// The cycle mark is set on every selection, so the next cyclic pick passes over this graphic until
// new_cyclic_selection clears it. The answer is read back because set_selected and is_selected can
// be overridden.
bool DisplayGraphic::select(int) {
    m_picked_in_cycle = true;
    set_selected(true);
    return is_selected();
}

bool DisplayGraphic::bb_select(const KRVRectangle& r, bool extend) {
    if (!inq_is_inside(r)) {
        return false;
    }
    if (extend && is_selected()) {
        unselect();
    } else {
        select(0);
    }
    return true;
}

void DisplayGraphic::unselect() {
    set_selected(false);
}

int DisplayGraphic::inq_type_last_picked() const {
    return 0;
}

int DisplayGraphic::inq_state_last_picked() const {
    return 0;
}

void DisplayGraphic::transform(const Matrix44* m) {
    if (!m) {
        return;
    }
    // Asked for before and after the change: the first call repaints the place the graphic leaves,
    // the second its new place. Without the first, the old picture would stay on screen.
    need_redraw();
    m_bounds = *m * m_bounds;
    need_redraw();
}

void DisplayGraphic::set_bounds() {}

bool DisplayGraphic::copy_to_paste_buff() {
    return false;
}

bool DisplayGraphic::cut_to_paste_buff() {
    return false;
}

bool DisplayGraphic::delete_command() {
    return false;
}

int DisplayGraphic::inq_DG_type() const {
    return 0;
}

void DisplayGraphic::select_all() {}

void DisplayGraphic::clear_edit() {}

bool DisplayGraphic::is_selected() const {
    return m_selected;
}

void DisplayGraphic::tool_type_changed(int) {}

BoundingBox DisplayGraphic::inq_affected_bounds() const {
    return inq_bounds();
}

BoundingBox DisplayGraphic::inq_unselected_bounds() const {
    return inq_bounds();
}

BoundingBox DisplayGraphic::inq_transform_tool_bounds() const {
    return inq_bounds();
}

bool DisplayGraphic::do_double_click() {
    return false;
}

Vector2 DisplayGraphic::inq_position() const {
    return inq_bounds().inq_min();
}

bool DisplayGraphic::is_visible() const {
    return m_visible;
}

void DisplayGraphic::set_visible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    need_redraw();
}

bool DisplayGraphic::inq_follows_view() const {
    return false;
}

DisplayGraphic* DisplayGraphic::inq_next() const {
    return m_next;
}

DisplayGraphic* DisplayGraphic::inq_prev() const {
    return m_prev;
}

BoundingBox DisplayGraphic::inq_bounds() const {
    return m_bounds;
}

Vector2 DisplayGraphic::snap_to(const Vector2& p) const {
    return m_canvas ? m_canvas->inq_grid().snap(p) : p;
}

Vector2 DisplayGraphic::snap_to_selected(const Vector2& p) const {
    return p;
}

// The new state is stored before the canvas is told, so a call that comes back with the same value
// returns at once instead of going round again.
void DisplayGraphic::set_selected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    if (m_canvas) {
        if (selected) {
            m_canvas->add_selection(this);
        } else {
            m_canvas->remove_selection(this);
        }
    }
    need_redraw();
}

// Two opposite corners are enough, as both shapes are rectangles along the axes. Empty bounds are
// refused first because their corners mean nothing.
bool DisplayGraphic::inq_is_inside(const KRVRectangle& r) const {
    BoundingBox b = inq_bounds();
    if (b.is_empty()) {
        return false;
    }
    BoundingBox area(r);
    return area.is_inside(b.inq_min()) && area.is_inside(b.inq_max());
}

// This tells the canvas of the new bounds but does not itself ask for a repaint. To move a graphic
// on screen, call need_redraw before it for the old area and after it for the new one.
void DisplayGraphic::set_bounds(const BoundingBox& bounds) {
    m_bounds = bounds;
    if (m_canvas) {
        m_canvas->graphic_bounds_changed(this);
    }
}

void DisplayGraphic::need_redraw() const {
    if (m_canvas) {
        m_canvas->need_redraw(inq_affected_bounds());
        // The index is the canvas's; the graphic itself does not change.
        m_canvas->graphic_bounds_changed(const_cast<DisplayGraphic*>(this));
    }
}

GraphicCanvasPainter_PBC* DisplayGraphic::inq_painter() const {
    return m_canvas ? m_canvas->inq_painter() : nullptr;
}
