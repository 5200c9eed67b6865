#include "platform/panelkit/GraphicCanvas_PBC.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/ScrollHandler.h"
#include "platform/panelkit/Toolkit_PBC.h"

GraphicCanvas_PBC::GraphicCanvas_PBC() {
    GraphicCanvasRedrawController::inq_redraw_controller()->add_canvas(this);
}

GraphicCanvas_PBC::~GraphicCanvas_PBC() {
    GraphicCanvasRedrawController::inq_redraw_controller()->remove_canvas(this);
    if (m_partner) {
        m_partner->canvas_detached(this);
        m_partner = nullptr;
    }
    if (m_toolkit && m_toolkit->inq_canvas() == this) {
        m_toolkit->set_canvas(nullptr);
    }
    m_selection.clear();
    while (m_first) {
        DisplayGraphic* g = m_first;
        unlink(g);
        delete g;
    }
    if (m_background) {
        m_background->m_canvas = nullptr;
        delete m_background;
        m_background = nullptr;
    }
}

// --- Window, partner, toolkit ----------------------------------------------

void GraphicCanvas_PBC::initialize(GraphicWindow* window) {
    m_window = window;
}

void GraphicCanvas_PBC::set_partner(GraphicCanvasHost* host) {
    if (host == m_partner) {
        return;
    }
    GraphicCanvasHost* old = m_partner;
    m_partner = host;
    if (old) {
        old->canvas_detached(this);
    }
    if (m_partner && m_scroll_handler && !m_scroll_handler->inq_view()) {
        m_scroll_handler->set_view(m_partner->inq_scroll_bar_host());
    }
    view_changed();
    need_redraw();
}

void GraphicCanvas_PBC::set_toolkit(Toolkit_PBC* toolkit) {
    if (toolkit == m_toolkit) {
        return;
    }
    Toolkit_PBC* old = m_toolkit;
    m_toolkit = toolkit;
    if (old && old->inq_canvas() == this) {
        old->set_canvas(nullptr);
    }
    if (m_toolkit && m_toolkit->inq_canvas() != this) {
        m_toolkit->set_canvas(this);
    }
    change_cursor();
}

// --- Display list ----------------------------------------------------------

void GraphicCanvas_PBC::link_after(DisplayGraphic* g, DisplayGraphic* after) {
    if (g->m_canvas) {
        g->m_canvas->remove_graphic(g, false);
    }
    g->m_canvas = this;
    g->m_prev = after;
    g->m_next = after ? after->m_next : m_first;
    if (g->m_next) {
        g->m_next->m_prev = g;
    } else {
        m_last = g;
    }
    if (after) {
        after->m_next = g;
    } else {
        m_first = g;
    }
    ++m_count;
}

void GraphicCanvas_PBC::unlink(DisplayGraphic* g) {
    if (g->m_prev) {
        g->m_prev->m_next = g->m_next;
    } else {
        m_first = g->m_next;
    }
    if (g->m_next) {
        g->m_next->m_prev = g->m_prev;
    } else {
        m_last = g->m_prev;
    }
    g->m_prev = g->m_next = nullptr;
    g->m_canvas = nullptr;
    --m_count;
}

void GraphicCanvas_PBC::add_graphic(DisplayGraphic* g) {
    if (!g || g == m_background) {
        return;
    }
    if (g->m_canvas == this) {
        unlink(g);
    }
    link_after(g, m_last);
    need_redraw(g->inq_affected_bounds());
}

void GraphicCanvas_PBC::add_graphic(DisplayGraphic* g,
                                    const std::function<bool(const DisplayGraphic*)>& after) {
    if (!g || g == m_background) {
        return;
    }
    if (g->m_canvas == this) {
        unlink(g);
    }
    DisplayGraphic* place = m_last;
    if (after) {
        for (DisplayGraphic* d = m_first; d; d = d->m_next) {
            if (after(d)) {
                place = d;
                break;
            }
        }
    }
    link_after(g, place);
    need_redraw(g->inq_affected_bounds());
}

void GraphicCanvas_PBC::add_graphic_at_front(DisplayGraphic* g) {
    if (!g || g == m_background) {
        return;
    }
    if (g->m_canvas == this) {
        unlink(g);
    }
    link_after(g, nullptr);
    need_redraw(g->inq_affected_bounds());
}

void GraphicCanvas_PBC::remove_graphic(DisplayGraphic* g, bool delete_it) {
    if (!g || g->m_canvas != this || g == m_background) {
        return;
    }
    need_redraw(g->inq_affected_bounds());
    remove_selection(g);
    unlink(g);
    if (delete_it) {
        delete g;
    }
}

void GraphicCanvas_PBC::remove_all_graphics(bool delete_them) {
    m_selection.clear();
    while (m_first) {
        DisplayGraphic* g = m_first;
        unlink(g);
        if (delete_them) {
            delete g;
        }
    }
    need_redraw();
}

bool GraphicCanvas_PBC::inq_has_graphic(const DisplayGraphic* g) const {
    return g && g->m_canvas == this && g != m_background;
}

BoundingBox GraphicCanvas_PBC::inq_graphics_bounds() const {
    BoundingBox b;
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        b.add(g->inq_bounds());
    }
    return b;
}

void GraphicCanvas_PBC::set_background(DisplayGraphic* background) {
    if (background == m_background) {
        return;
    }
    if (m_background) {
        need_redraw(m_background->inq_affected_bounds());
        m_background->m_canvas = nullptr;
        delete m_background;
        m_background = nullptr;
    }
    if (background) {
        if (background->m_canvas) {
            background->m_canvas->remove_graphic(background, false);
        }
        background->m_canvas = this;
        m_background = background;
        need_redraw(background->inq_affected_bounds());
    }
}

void GraphicCanvas_PBC::set_clear_colour(const KRVColour& c) {
    m_clear_colour = c;
    need_redraw();
}

// --- Selection -------------------------------------------------------------

void GraphicCanvas_PBC::add_selection(DisplayGraphic* g) {
    if (g && !inq_is_in_selection(g)) {
        m_selection.push_back(g);
    }
}

void GraphicCanvas_PBC::remove_selection(DisplayGraphic* g) {
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), g), m_selection.end());
}

void GraphicCanvas_PBC::unselect_all() {
    // unselect may call back into remove_selection; work on a copy.
    std::vector<DisplayGraphic*> selected;
    selected.swap(m_selection);
    for (DisplayGraphic* g : selected) {
        if (g->m_canvas == this) {
            g->unselect();
        }
    }
}

void GraphicCanvas_PBC::unselect_all_redisplay() {
    need_redraw(inq_selection_bounds());
    unselect_all();
}

bool GraphicCanvas_PBC::inq_is_in_selection(const DisplayGraphic* g) const {
    return std::find(m_selection.begin(), m_selection.end(), g) != m_selection.end();
}

BoundingBox GraphicCanvas_PBC::inq_selection_bounds() const {
    BoundingBox b;
    for (DisplayGraphic* g : m_selection) {
        b.add(g->inq_affected_bounds());
    }
    return b;
}

// --- Picking ---------------------------------------------------------------

void GraphicCanvas_PBC::set_pick_radius(double pixels) {
    m_pick_radius = std::max(0.0, pixels);
}

double GraphicCanvas_PBC::inq_selection_distance2() const {
    double r = m_pick_radius / m_zoom;
    return r * r;
}

DisplayGraphic* GraphicCanvas_PBC::pick_graphic(const Vector2& p, unsigned type, bool cyclic,
                                                double* distance2) const {
    double limit = inq_selection_distance2();
    DisplayGraphic* best = nullptr;
    double best_d = 0;
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        if (!g->is_visible()) {
            continue;
        }
        double d = g->get_selection_distance(p, type, cyclic);
        // <= so that the later graphic (drawn on top) wins a tie.
        if (d >= 0 && d <= limit && (!best || d <= best_d)) {
            best = g;
            best_d = d;
        }
    }
    if (distance2) {
        *distance2 = best ? best_d : -1;
    }
    return best;
}

void GraphicCanvas_PBC::new_cyclic_selection() {
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        g->new_cyclic_selection();
    }
}

// --- Geometry and view -----------------------------------------------------

KRVRectangle GraphicCanvas_PBC::inq_s_area() const {
    Vector2 size = m_partner ? m_partner->inq_host_size() : m_own_size;
    return KRVRectangle(Vector2(0, 0), Vector2(std::max(0.0, size.x), std::max(0.0, size.y)));
}

KRVRectangle GraphicCanvas_PBC::inq_area() const {
    return screen2canvasarea(inq_s_area());
}

KRVRectangle GraphicCanvas_PBC::canvas2screen(const KRVRectangle& r) const {
    return KRVRectangle(canvas2screen(r.inq_bottom_left()), canvas2screen(r.inq_top_right()));
}

KRVRectangle GraphicCanvas_PBC::screen2canvasarea(const KRVRectangle& r) const {
    return KRVRectangle(screen2canvas(r.inq_bottom_left()), screen2canvas(r.inq_top_right()));
}

void GraphicCanvas_PBC::set_zoom_limits(double min_zoom, double max_zoom) {
    if (min_zoom > 0 && max_zoom >= min_zoom) {
        m_min_zoom = min_zoom;
        m_max_zoom = max_zoom;
    }
}

double GraphicCanvas_PBC::clamp_zoom(double z) const {
    if (!(z > 0) || !std::isfinite(z)) {
        return m_zoom;
    }
    return std::clamp(z, m_min_zoom, m_max_zoom);
}

void GraphicCanvas_PBC::apply_view(const Vector2& origin, double zoom) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return;
    }
    zoom = clamp_zoom(zoom);
    if (origin == m_origin && zoom == m_zoom) {
        return;
    }
    m_origin = origin;
    m_zoom = zoom;
    need_redraw();
    view_changed();
}

void GraphicCanvas_PBC::set_zoom_xy(double x, double y) {
    apply_view(Vector2(x, y), m_zoom);
}

void GraphicCanvas_PBC::set_zoom(double x, double y, double z, bool push) {
    if (push) {
        m_zoom_stack.push_back({m_origin, m_zoom});
    }
    apply_view(Vector2(x, y), z);
}

void GraphicCanvas_PBC::set_zoom_no_stack(double z) {
    apply_view(m_origin, z);
}

void GraphicCanvas_PBC::zoom_about(const Vector2& centre, double factor, bool push) {
    if (!(factor > 0)) {
        return;
    }
    double z = clamp_zoom(m_zoom * factor);
    // The centre keeps its screen position: (c - o) z = (c - o') z'.
    Vector2 origin = centre - (centre - m_origin) * (m_zoom / z);
    set_zoom(origin.x, origin.y, z, push);
}

void GraphicCanvas_PBC::clear_zoom_stack() {
    m_zoom_stack.clear();
}

bool GraphicCanvas_PBC::unzoom() {
    if (m_zoom_stack.empty()) {
        return false;
    }
    View v = m_zoom_stack.back();
    m_zoom_stack.pop_back();
    apply_view(v.origin, v.zoom);
    return true;
}

void GraphicCanvas_PBC::zoom_to_canvas_rect(const KRVRectangle& r, int flag) {
    KRVRectangle s = inq_s_area();
    if (r.is_empty() || s.is_empty()) {
        return;
    }
    double z = clamp_zoom(std::min(s.inq_width() / r.inq_width(), s.inq_height() / r.inq_height()));
    Vector2 centre = r.inq_centre();
    Vector2 origin = centre - Vector2(s.inq_width(), s.inq_height()) / (2 * z);
    set_zoom(origin.x, origin.y, z, flag != 0);
}

void GraphicCanvas_PBC::zoom_to_screen_rect(const KRVRectangle& r, int flag) {
    zoom_to_canvas_rect(screen2canvasarea(r), flag);
}

void GraphicCanvas_PBC::set_zoom_for_cmd_clearzoom(double x, double y, double z) {
    m_clear_view = {Vector2(x, y), clamp_zoom(z)};
}

void GraphicCanvas_PBC::clear_zoom(bool redraw) {
    m_zoom_stack.clear();
    apply_view(m_clear_view.origin, m_clear_view.zoom);
    if (redraw) {
        need_redraw();
    }
}

void GraphicCanvas_PBC::cmd_zoomout() {
    if (!unzoom()) {
        zoom_about(inq_area().inq_centre(), 0.5, false);
    }
}

void GraphicCanvas_PBC::cmd_zoomin() {
    zoom_about(inq_area().inq_centre(), 2.0, true);
}

void GraphicCanvas_PBC::pan_image(const Vector2& delta) {
    set_zoom_xy(m_origin.x - delta.x, m_origin.y - delta.y);
}

void GraphicCanvas_PBC::set_frame(const KRVRectangle& frame) {
    m_frame = frame;
    m_has_frame = true;
    view_changed();
}

void GraphicCanvas_PBC::clear_frame() {
    m_has_frame = false;
    view_changed();
}

KRVRectangle GraphicCanvas_PBC::inq_frame() const {
    return m_has_frame ? m_frame : KRVRectangle();
}

BoundingBox GraphicCanvas_PBC::inq_scroll_extent() const {
    return m_has_frame ? BoundingBox(m_frame) : inq_graphics_bounds();
}

void GraphicCanvas_PBC::view_changed() {
    if (m_scroll_handler) {
        m_scroll_handler->canvas_view_changed(this);
    }
}

void GraphicCanvas_PBC::resized(const Vector2& size) {
    m_own_size = Vector2(std::max(0.0, size.x), std::max(0.0, size.y));
    resize();
    after_resize();
    view_changed();
    need_redraw();
}

void GraphicCanvas_PBC::resize() {}

void GraphicCanvas_PBC::after_resize() {}

// --- Redraw ----------------------------------------------------------------

void GraphicCanvas_PBC::invalidate_partner(const BoundingBox& area) {
    if (!m_partner) {
        return;
    }
    if (area.is_empty()) {
        m_partner->invalidate_all();
        return;
    }
    KRVRectangle s = canvas2screen(area.inq_rectangle());
    // A pixel more on every side covers lines drawn on the edge of the area.
    s.add_border(2);
    m_partner->invalidate_screen_rect(s);
}

void GraphicCanvas_PBC::need_redraw() {
    m_redraw_all = true;
    if (m_partner) {
        m_partner->invalidate_all();
    }
}

void GraphicCanvas_PBC::need_redraw(const BoundingBox& area) {
    if (area.is_empty()) {
        return;
    }
    if (m_always_redraw_all) {
        need_redraw();
        return;
    }
    m_redraw_area.add(area);
    invalidate_partner(area);
}

void GraphicCanvas_PBC::need_redraw(const KRVRectangle& area) {
    if (area.inq_width() == 0 && area.inq_height() == 0) {
        m_overlay_redraw = true;
        if (m_partner) {
            // Tool overlays are drawn over everything; the view repaints
            // whole, as it has no separate overlay plane.
            m_partner->invalidate_all();
        }
        return;
    }
    need_redraw(BoundingBox(area));
}

bool GraphicCanvas_PBC::inq_needs_redraw() const {
    return m_redraw_all || m_overlay_redraw || !m_redraw_area.is_empty();
}

void GraphicCanvas_PBC::clear_pending_redraw() {
    m_redraw_all = false;
    m_overlay_redraw = false;
    m_redraw_area.set_empty();
}

void GraphicCanvas_PBC::update() {
    if (!m_partner) {
        return;
    }
    if (m_redraw_all || m_overlay_redraw) {
        m_partner->invalidate_all();
    } else if (!m_redraw_area.is_empty()) {
        invalidate_partner(m_redraw_area);
    }
}

void GraphicCanvas_PBC::refresh() {
    need_redraw();
    redraw_now();
}

void GraphicCanvas_PBC::redraw_now() {
    if (!m_partner) {
        // Nothing shows the canvas: there is nothing to paint on.
        clear_pending_redraw();
        return;
    }
    update();
    m_partner->repaint_now();
}

void GraphicCanvas_PBC::move_rect_display_remainder(const KRVRectangle& screen_rect,
                                                    const Vector2& delta) {
    if (m_partner) {
        m_partner->scroll_screen_rect(screen_rect, delta);
    } else {
        need_redraw();
    }
}

// --- Drawing ---------------------------------------------------------------

void GraphicCanvas_PBC::display(GraphicCanvasPainter_PBC& painter, const KRVRectangle& area) {
    // Requests made while drawing stay pending for the next pass.
    clear_pending_redraw();
    GraphicCanvasPainter_PBC* outer = m_painter;
    m_painter = &painter;
    painter.set_view(m_origin, m_zoom, inq_s_area());
    painter.set_font(m_font);
    painter.gsave();
    painter.clip_rect(area);
    display_background(area);
    m_grid.draw_self(&painter, area);
    display_primitives(area);
    draw_controls(area);
    display_overlay(area);
    painter.grestore();
    m_painter = outer;
}

void GraphicCanvas_PBC::display_background(const KRVRectangle& area) {
    m_painter->setcolour(m_clear_colour);
    m_painter->rectfill(area);
    if (m_background && m_background->is_visible()) {
        m_painter->gsave();
        m_background->draw_self(area);
        m_painter->grestore();
    }
}

void GraphicCanvas_PBC::display_primitives(const KRVRectangle& area) {
    BoundingBox visible(area);
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        if (!g->is_visible()) {
            continue;
        }
        BoundingBox b = g->inq_bounds();
        // Graphics without bounds draw everywhere (they have no extent to test).
        if (!b.is_empty() && (b & visible).is_empty()) {
            continue;
        }
        m_painter->gsave();
        g->draw_self(area);
        m_painter->grestore();
    }
}

void GraphicCanvas_PBC::draw_controls(const KRVRectangle&) {}

void GraphicCanvas_PBC::display_overlay(const KRVRectangle&) {
    if (!m_toolkit) {
        return;
    }
    GraphicTool* tool = m_toolkit->inq_active_tool();
    if (tool) {
        m_painter->gsave();
        tool->draw_self(m_painter);
        m_painter->grestore();
    }
}

// --- Cursor ----------------------------------------------------------------

void GraphicCanvas_PBC::set_cursor(const KRVCursor* cursor) {
    m_cursor = cursor ? cursor : KRVCreateCursor::inq_cursor(0);
    if (m_partner) {
        m_partner->show_cursor(m_cursor);
    }
}

void GraphicCanvas_PBC::change_cursor() {
    const KRVCursor* cursor = nullptr;
    if (m_toolkit && m_toolkit->inq_active_tool()) {
        cursor = m_toolkit->inq_active_tool()->inq_cursor();
    }
    set_cursor(cursor);
}

// --- Scrolling -------------------------------------------------------------

void GraphicCanvas_PBC::set_scroll_handler(ScrollHandler* handler) {
    if (handler == m_scroll_handler) {
        return;
    }
    m_scroll_handler = handler;
    if (m_owned_scroll_handler && m_owned_scroll_handler.get() != handler) {
        m_owned_scroll_handler.reset();
    }
    if (m_scroll_handler && !m_scroll_handler->inq_view() && m_partner) {
        m_scroll_handler->set_view(m_partner->inq_scroll_bar_host());
    }
    view_changed();
}

void GraphicCanvas_PBC::set_scroll_delegate(ScrollHandler* delegate) {
    if (delegate == m_owned_scroll_handler.get()) {
        return;
    }
    std::unique_ptr<ScrollHandler> old = std::move(m_owned_scroll_handler);
    m_scroll_handler = nullptr;
    m_owned_scroll_handler.reset(delegate);
    set_scroll_handler(delegate);
}

void GraphicCanvas_PBC::set_autoscroll(bool horizontal, bool vertical) {
    m_autoscroll_h = horizontal;
    m_autoscroll_v = vertical;
}

// --- Events ----------------------------------------------------------------

void GraphicCanvas_PBC::mouse_down(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    m_mouse_down = true;
    m_last_mouse = event->inq_location();
    if (m_toolkit) {
        m_toolkit->mouse_down(event);
    }
}

void GraphicCanvas_PBC::mouse_dragged(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    m_last_mouse = event->inq_location();
    if (m_toolkit) {
        m_toolkit->mouse_dragged(event);
    }
}

void GraphicCanvas_PBC::mouse_up(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    m_mouse_down = false;
    m_last_mouse = event->inq_location();
    if (m_toolkit) {
        m_toolkit->mouse_up(event);
    }
}

void GraphicCanvas_PBC::mouse_moved(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    m_last_mouse = event->inq_location();
    if (m_toolkit) {
        m_toolkit->mouse_moved(event);
    }
}

bool GraphicCanvas_PBC::key_down(const KRVKeyEvent* event) {
    return event && m_toolkit && m_toolkit->key_down(event);
}

bool GraphicCanvas_PBC::key_up(const KRVKeyEvent* event) {
    return event && m_toolkit && m_toolkit->key_up(event);
}

void GraphicCanvas_PBC::modifiers_changed(const KRVKeyEvent* event) {
    if (event && m_toolkit) {
        m_toolkit->modifiers_changed(event);
    }
}
