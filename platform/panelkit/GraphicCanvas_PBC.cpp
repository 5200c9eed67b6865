/*
 * Keeps an ordered list of graphics, a view onto it (origin and zoom), and a record of the areas
 * waiting to be painted, and joins them to the host that shows the canvas. Changes to graphics or
 * view mark areas through need_redraw; the host is told, and later calls display, which clears the
 * record and draws from the background up to the tool's overlay. View changes go through
 * apply_view, which moves pixels already painted when it can. Mouse and key events are handed to
 * the toolkit, and a drag beyond the window also starts a timer that scrolls. The canvas deletes
 * the graphics and background it still holds when it is destroyed.
 */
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
#include "platform/panelkit/TimedEvent.h"
#include "platform/panelkit/Toolkit_PBC.h"

namespace {

// Below this many graphics walking the list is as quick as asking an index.
constexpr int kIndexThreshold = 64;
// Room between the order keys of neighbouring graphics, so most inserts
// find a key between them without renumbering.
constexpr std::int64_t kOrderGap = std::int64_t(1) << 20;
// Pending areas kept apart; beyond this they are merged into one box.
constexpr std::size_t kMaxRedrawBoxes = 32;

// Boxes that only touch count as meeting, since the comparisons are strict: x ranges 0..10 and
// 10..20 meet, 0..10 and 11..20 do not.
bool meets(const BoundingBox& a, const BoundingBox& b) {
    return !(a.inq_min().x > b.inq_max().x || b.inq_min().x > a.inq_max().x ||
             a.inq_min().y > b.inq_max().y || b.inq_min().y > a.inq_max().y);
}

}  // namespace

// Registering here lets the redraw controller reach the canvas before it has a partner; until then
// redraw_now only drops what is pending.
GraphicCanvas_PBC::GraphicCanvas_PBC() {
    GraphicCanvasRedrawController::inq_redraw_controller()->add_canvas(this);
}

GraphicCanvas_PBC::~GraphicCanvas_PBC() {
    // The timer goes first, because its callback uses this canvas and the toolkit.
    m_autoscroll_timer.reset();
    GraphicCanvasRedrawController::inq_redraw_controller()->remove_canvas(this);
    // The host must forget the canvas before its contents go. With m_partner null, the unlinks
    // below no longer ask the host to work out the scroll extent for each graphic.
    if (m_partner) {
        m_partner->canvas_detached(this);
        m_partner = nullptr;
    }
    if (m_toolkit && m_toolkit->inq_canvas() == this) {
        m_toolkit->set_canvas(nullptr);
    }
    m_selection.clear();
    m_index.clear();
    while (m_first) {
        DisplayGraphic* g = m_first;
        unlink(g);
        delete g;
    }
    // The background is not in the display list, so the loop above does not reach it and it is
    // deleted on its own.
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

// Host and canvas point at each other, and setting either side calls the other. m_partner is
// changed before the old host is told, and an unchanged host returns at once, so the calls back
// and forth come to an end.
void GraphicCanvas_PBC::set_partner(GraphicCanvasHost* host) {
    if (host == m_partner) {
        return;
    }
    GraphicCanvasHost* old = m_partner;
    m_partner = host;
    if (old) {
        old->canvas_detached(this);
    }
    // A handler that already drives some scroll bars keeps them; only one without a view is given
    // the bars of the new host.
    if (m_partner && m_scroll_handler && !m_scroll_handler->inq_view()) {
        m_scroll_handler->set_view(m_partner->inq_scroll_bar_host());
    }
    view_changed();
    need_redraw();
}

// As with the partner, m_toolkit is changed before either toolkit is told, and each is told only
// if its own canvas pointer still disagrees, so the two sides cannot call each other endlessly.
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
    // A graphic belongs to one canvas at a time. One still held elsewhere is taken out there
    // without being deleted, which also drops it from that canvas's selection.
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
    // The order key rises along the list, so two graphics can be compared without walking it.
    // Between keys 0 and 1048576 a new graphic gets 524288; about twenty inserts at the same spot
    // use up the gap, and then the whole list is renumbered. The graphic is already linked, so
    // renumber gives it a key too.
    DisplayGraphic* next = g->m_next;
    if (!after && !next) {
        g->m_order = 0;
    } else if (!next) {
        g->m_order = after->m_order + kOrderGap;
    } else if (!after) {
        g->m_order = next->m_order - kOrderGap;
    } else if (next->m_order - after->m_order > 1) {
        g->m_order = after->m_order + (next->m_order - after->m_order) / 2;
    } else {
        renumber();
    }
    // The key must be settled before the graphic enters the index.
    m_index.insert(g);
    extent_may_have_changed();
}

void GraphicCanvas_PBC::renumber() {
    std::int64_t order = 0;
    for (DisplayGraphic* d = m_first; d; d = d->m_next) {
        d->m_order = order;
        order += kOrderGap;
    }
}

void GraphicCanvas_PBC::graphic_bounds_changed(DisplayGraphic* g) {
    // The background is left out of the index and of the scroll extent, so changes to its bounds
    // are ignored here.
    if (g && g->m_canvas == this && g != m_background) {
        m_index.update(g);
        extent_may_have_changed();
    }
}

// With a frame set, the scroll extent is the frame, whatever the graphics do, so the host is not
// bothered.
void GraphicCanvas_PBC::extent_may_have_changed() {
    if (m_partner && !m_has_frame) {
        m_partner->scroll_extent_changed();
    }
}

// Called by the queries rather than on each change, so adding many graphics costs at most one
// build at the next query. An index built at 400 graphics is rebuilt at 801 or at 99; below 64 it
// is dropped and the list is walked instead.
void GraphicCanvas_PBC::refresh_index() const {
    if (m_count < kIndexThreshold) {
        if (m_index.inq_is_built()) {
            m_index.clear();
        }
        return;
    }
    // Rebuilt when the list doubled or fell to a quarter, so the cell size
    // follows what the canvas holds at an amortised constant cost.
    if (!m_index.inq_is_built() || m_count > 2 * m_index_built_at ||
        4 * m_count < m_index_built_at) {
        m_index.build(m_first);
        m_index_built_at = m_count;
    }
}

// Takes the graphic out of the list and the index but leaves selection and redraw alone. Callers
// that remove it for good see to those themselves, as remove_graphic does.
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
    m_index.remove(g);
    extent_may_have_changed();
}

void GraphicCanvas_PBC::add_graphic(DisplayGraphic* g) {
    if (!g || g == m_background) {
        return;
    }
    // A graphic already here is moved to the end. Using unlink rather than remove_graphic keeps it
    // selected, and unlinking first means m_last cannot be the graphic itself when link_after
    // reads it.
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
    // The graphic goes behind the first one the predicate accepts, or at the end if there is no
    // predicate or no match. It was unlinked above, so the predicate is never asked about the
    // graphic being placed.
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
    // The front of the list is drawn first, so the graphic ends up beneath the others.
    link_after(g, nullptr);
    need_redraw(g->inq_affected_bounds());
}

void GraphicCanvas_PBC::remove_graphic(DisplayGraphic* g, bool delete_it) {
    if (!g || g->m_canvas != this || g == m_background) {
        return;
    }
    // The area is read while the graphic still exists and is linked. By the time it is deleted,
    // neither the selection nor the list points at it.
    need_redraw(g->inq_affected_bounds());
    remove_selection(g);
    unlink(g);
    if (delete_it) {
        delete g;
    }
}

// When delete_them is false the caller takes over the graphics, which are left with no canvas. The
// selection is emptied first so it holds no pointer to a deleted graphic.
void GraphicCanvas_PBC::remove_all_graphics(bool delete_them) {
    m_selection.clear();
    m_index.clear();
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
    refresh_index();
    if (m_index.inq_is_built()) {
        return m_index.inq_bounds();
    }
    BoundingBox b;
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        b.add(g->inq_bounds());
    }
    return b;
}

std::vector<DisplayGraphic*> GraphicCanvas_PBC::inq_graphics_in(const BoundingBox& area) const {
    std::vector<DisplayGraphic*> found;
    refresh_index();
    // Hidden graphics are filtered out on both paths. If the index gives no answer, the walk below
    // collects matches in list order, which is also drawing order.
    if (m_index.query(area, found)) {
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const DisplayGraphic* g) { return !g->is_visible(); }),
                    found.end());
        return found;
    }
    for (DisplayGraphic* g = m_first; g; g = g->m_next) {
        if (!g->is_visible()) {
            continue;
        }
        BoundingBox b = g->inq_bounds();
        // Graphics without bounds draw everywhere (they have no extent to test).
        if (b.is_empty() || meets(b, area)) {
            found.push_back(g);
        }
    }
    return found;
}

void GraphicCanvas_PBC::set_background(DisplayGraphic* background) {
    if (background == m_background) {
        return;
    }
    // The canvas owns its background: replacing it, or passing null, deletes the old one. Its area
    // is asked for before the delete, while its bounds can still be read.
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
    // The selection holds no null and no duplicates, and keeps the order in which graphics were
    // added.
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
    // The swap leaves m_selection empty before the first callback, so the list being walked cannot
    // change under the loop.
    selected.swap(m_selection);
    for (DisplayGraphic* g : selected) {
        if (g->m_canvas == this) {
            g->unselect();
        }
    }
}

void GraphicCanvas_PBC::unselect_all_redisplay() {
    // The bounds must be taken first, because unselect_all empties the selection they are worked
    // out from.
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

// The radius is in pixels while picking works in canvas units, so it shrinks as the zoom grows: 4
// pixels at zoom 2 are 2 units, giving a squared limit of 4.
double GraphicCanvas_PBC::inq_selection_distance2() const {
    double r = m_pick_radius / m_zoom;
    return r * r;
}

// Asks each visible graphic for its squared distance and keeps the nearest within the limit; a
// negative distance means no hit. With distances 1, 3 and 1 under a limit of 4, the third graphic
// wins. Without a hit the result is null and distance2 receives -1.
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
    // Once no host shows the canvas, the size last given to resized stands in. Negative sizes
    // count as zero.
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
    // Limits that are not positive or are the wrong way round are ignored. New limits do not touch
    // the present zoom; it is clamped at the next view change.
    if (min_zoom > 0 && max_zoom >= min_zoom) {
        m_min_zoom = min_zoom;
        m_max_zoom = max_zoom;
    }
}

double GraphicCanvas_PBC::clamp_zoom(double z) const {
    // Written as a negated test so that NaN fails it too. An unusable zoom yields the present one,
    // which lets callers go on without a check.
    if (!(z > 0) || !std::isfinite(z)) {
        return m_zoom;
    }
    return std::clamp(z, m_min_zoom, m_max_zoom);
}

// The one place where origin and zoom change after construction. The zoom is clamped before the
// comparison, so zooming past a limit at the same origin does nothing. The new view is stored
// before pixels are moved, because pending areas must then be converted with it.
void GraphicCanvas_PBC::apply_view(const Vector2& origin, double zoom) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return;
    }
    zoom = clamp_zoom(zoom);
    if (origin == m_origin && zoom == m_zoom) {
        return;
    }
    const Vector2 old_origin = m_origin;
    const double old_zoom = m_zoom;
    m_origin = origin;
    m_zoom = zoom;
    if (!move_painted_pixels(old_origin, old_zoom)) {
        need_redraw();
    }
    view_changed();
}

// Tries to shift what is on screen instead of painting it all again, and returns false when the
// caller must ask for a full redraw. Shifting is no use if the scale changed, if everything is to
// be repainted anyway, or if an overlay change is waiting.
bool GraphicCanvas_PBC::move_painted_pixels(const Vector2& old_origin, double old_zoom) {
    if (!m_partner || m_zoom != old_zoom || m_redraw_all || m_overlay_redraw ||
        m_always_redraw_all || m_printing) {
        return false;
    }
    // A background that follows the view keeps its place on screen, so it must not be carried
    // along with the graphics.
    if (m_background && m_background->is_visible() && m_background->inq_follows_view()) {
        return false;
    }
    // How far the picture moves on screen; only whole pixels can be moved.
    const Vector2 shift = (old_origin - m_origin) * m_zoom;
    // Moving the origin by 10.25 units at zoom 2 shifts the picture by 20.5 pixels, which forces a
    // full redraw; at zoom 4 it is 41 pixels and can be moved. The tolerance only absorbs rounding
    // errors.
    const Vector2 whole(std::round(shift.x), std::round(shift.y));
    if (std::fabs(shift.x - whole.x) > 1e-6 || std::fabs(shift.y - whole.y) > 1e-6) {
        return false;
    }
    const KRVRectangle s = inq_s_area();
    // After a shift of a whole window or more, no painted pixel would still be in view.
    if (std::fabs(whole.x) >= s.inq_width() || std::fabs(whole.y) >= s.inq_height()) {
        return false;
    }
    m_partner->scroll_screen_rect(s, whole);
    // Areas still waiting to be painted are waiting at their new place.
    for (const BoundingBox& b : m_redraw_boxes) {
        invalidate_partner(b);
    }
    return true;
}

void GraphicCanvas_PBC::set_zoom_xy(double x, double y) {
    apply_view(Vector2(x, y), m_zoom);
}

void GraphicCanvas_PBC::set_zoom(double x, double y, double z, bool push) {
    // The old view is saved before it changes, so that unzoom can return to it.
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
    // The zoom is clamped before the origin is worked out, so the centre stays put even at a
    // limit. With origin 0, zoom 1, centre 100 and factor 2 the new origin is 50, and (100 - 50) *
    // 2 is still 100 on screen.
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
    // The smaller ratio makes the whole rectangle fit. A 100 by 100 rectangle in a 400 by 300
    // window gets zoom 3, and the origin lies half a window, 400/6 by 300/6 units, below and left
    // of its centre.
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
    // The view may already be the clear view, and then apply_view asks for nothing; the flag
    // forces a repaint in that case too.
    if (redraw) {
        need_redraw();
    }
}

// Undoes the last saved zoom if there is one, and otherwise halves the zoom about the middle of
// the window. cmd_zoomin saves its view, so the two commands cancel out.
void GraphicCanvas_PBC::cmd_zoomout() {
    if (!unzoom()) {
        zoom_about(inq_area().inq_centre(), 0.5, false);
    }
}

void GraphicCanvas_PBC::cmd_zoomin() {
    zoom_about(inq_area().inq_centre(), 2.0, true);
}

void GraphicCanvas_PBC::pan_image(const Vector2& delta) {
    // The origin moves against delta, so the picture itself moves by delta, in canvas units.
    set_zoom_xy(m_origin.x - delta.x, m_origin.y - delta.y);
}

bool GraphicCanvas_PBC::scroll_by_pixels(double dx, double dy) {
    BoundingBox extent = inq_scroll_extent();
    if (extent.is_empty() || !std::isfinite(dx) || !std::isfinite(dy)) {
        return false;
    }
    const KRVRectangle area = inq_area();
    // Joining the present view to the extent lets a view that lies outside stay there. With an
    // extent of 0..100 and a view 40 wide at origin 30, a step of 50 stops at origin 60, where the
    // view's right edge meets 100.
    extent.add(area);
    // The view may stay where it is even when it lies partly outside the
    // extent, but never moves further out.
    auto limit = [](double origin, double step, double lo, double hi) {
        double target = origin + step;
        if (step < 0) {
            target = std::max(target, std::min(lo, origin));
        } else if (step > 0) {
            target = std::min(target, std::max(hi, origin));
        }
        return target;
    };
    Vector2 target(
        limit(m_origin.x, dx / m_zoom, extent.inq_min().x, extent.inq_max().x - area.inq_width()),
        limit(m_origin.y, dy / m_zoom, extent.inq_min().y, extent.inq_max().y - area.inq_height()));
    // Whole pixels, so what is shown can be moved rather than painted again.
    const Vector2 pixels(std::round((target.x - m_origin.x) * m_zoom),
                         std::round((target.y - m_origin.y) * m_zoom));
    // Steps that round to less than a pixel, or that are held back at the edge, report that
    // nothing moved; do_autoscroll passes this on.
    if (pixels.x == 0 && pixels.y == 0) {
        return false;
    }
    set_zoom_xy(m_origin.x + pixels.x / m_zoom, m_origin.y + pixels.y / m_zoom);
    return true;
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
    // The size is stored and the two hooks run before the scroll handler hears of the change, so
    // it sees the state they leave behind.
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
    // An empty area means everything here, whereas need_redraw on an empty box returns before it
    // gets this far.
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
    // Pending areas are kept twice: their union tells inq_needs_redraw whether there is work, and
    // the separate boxes keep distant small changes from repainting what lies between them. The
    // 33rd box replaces the list with the union, which already includes the new area.
    m_redraw_area.add(area);
    if (m_redraw_boxes.size() < kMaxRedrawBoxes) {
        m_redraw_boxes.push_back(area);
    } else {
        m_redraw_boxes.assign(1, m_redraw_area);
    }
    invalidate_partner(area);
}

void GraphicCanvas_PBC::need_redraw(const KRVRectangle& area) {
    // A rectangle of zero width and height is the signal that only the tool's overlay changed. It
    // sets its own flag and leaves the recorded areas alone.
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
    m_redraw_boxes.clear();
}

// Sends the pending areas to the host again without clearing them; that happens in display.
void GraphicCanvas_PBC::update() {
    if (!m_partner) {
        return;
    }
    if (m_redraw_all || m_overlay_redraw) {
        m_partner->invalidate_all();
        return;
    }
    for (const BoundingBox& b : m_redraw_boxes) {
        invalidate_partner(b);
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
    // The host repaints only what it has been told about, so the pending areas are sent before it
    // is asked to paint.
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
    // The painter in use is put back at the end, so a display made while another is running does
    // not leave the outer one drawing on the wrong painter.
    GraphicCanvasPainter_PBC* outer = m_painter;
    m_painter = &painter;
    // The area drawn is in view even where it lies beyond the window (a
    // printed page, an image of the whole canvas): graphics that skip what
    // is out of the painter's view must not skip it.
    KRVRectangle shown = inq_s_area();
    const KRVRectangle drawn = canvas2screen(area);
    // With a window 400 pixels wide and a page reaching to 900, the view given to the painter runs
    // from 0 to 900.
    shown.set_origin_and_corner(Vector2(std::min(shown.inq_left(), drawn.inq_left()),
                                        std::min(shown.inq_bottom(), drawn.inq_bottom())),
                                Vector2(std::max(shown.inq_right(), drawn.inq_right()),
                                        std::max(shown.inq_top(), drawn.inq_top())));
    painter.set_view(m_origin, m_zoom, shown);
    painter.set_font(m_font);
    painter.gsave();
    // Graphics are drawn whole even if only a corner meets the area; the clip keeps them from
    // painting over pixels outside it.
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
    // The fill covers old pixels first. GraphicCanvasView marks its viewport as opaque, so Qt does
    // not clear it beforehand.
    m_painter->setcolour(m_clear_colour);
    m_painter->rectfill(area);
    if (m_background && m_background->is_visible()) {
        m_painter->gsave();
        m_background->draw_self(area);
        m_painter->grestore();
    }
}

void GraphicCanvas_PBC::display_primitives(const KRVRectangle& area) {
    for (DisplayGraphic* g : inq_graphics_in(BoundingBox(area))) {
        // Each graphic draws between its own gsave and grestore, so colours or clips it sets do
        // not reach the next one.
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
        // A tool that draws over the graphics (a rubber band, a stroke being
        // made) says so; without this its feedback never shows.
        if (tool->wants_overlay()) {
            m_painter->gsave();
            tool->draw_self_overlay(m_painter);
            m_painter->grestore();
        }
    }
}

// --- Cursor ----------------------------------------------------------------

void GraphicCanvas_PBC::set_cursor(const KRVCursor* cursor) {
    m_cursor = cursor ? cursor : KRVCreateCursor::inq_cursor(0);
    if (m_partner) {
        m_partner->show_cursor(m_cursor);
    }
}

// Shows the active tool's cursor. Without a toolkit or tool, null is passed on and set_cursor
// falls back to cursor 0.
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
    // An owned delegate is deleted once another handler takes its place. m_scroll_handler already
    // points to the new one by then.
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
    // The canvas takes ownership of the delegate. The old one is held in a local until the
    // function ends, so it outlives the switch to the new handler.
    std::unique_ptr<ScrollHandler> old = std::move(m_owned_scroll_handler);
    m_scroll_handler = nullptr;
    m_owned_scroll_handler.reset(delegate);
    set_scroll_handler(delegate);
}

void GraphicCanvas_PBC::set_autoscroll(bool horizontal, bool vertical) {
    m_autoscroll_h = horizontal;
    m_autoscroll_v = vertical;
}

void GraphicCanvas_PBC::set_autoscroll_enabled(bool on) {
    m_autoscroll_enabled = on;
    if (!on) {
        stop_autoscroll();
    }
}

void GraphicCanvas_PBC::set_autoscroll_period(double seconds) {
    // Zero, negative and non-finite periods are ignored. A timer already running keeps its period;
    // the new one applies from the next start.
    if (seconds > 0 && std::isfinite(seconds)) {
        m_autoscroll_period = seconds;
    }
}

bool GraphicCanvas_PBC::inq_autoscroll_running() const {
    return m_autoscroll_timer && m_autoscroll_timer->inq_is_running();
}

void GraphicCanvas_PBC::about_to_autoscroll(Vector2*) {}

// The step equals the pointer's distance past the edge, so pulling further out scrolls faster. In
// a window 400 wide, a pointer at x 430 gives 30 pixels, which is 15 units at zoom 2.
bool GraphicCanvas_PBC::do_autoscroll(const KRVMouseEvent* event) {
    if (!m_autoscroll_enabled || !event) {
        return false;
    }
    const KRVRectangle s = inq_s_area();
    const Vector2 p = event->inq_screen_location();
    Vector2 past(0, 0);
    if (m_autoscroll_h) {
        if (p.x < s.inq_left()) {
            past.x = p.x - s.inq_left();
        } else if (p.x > s.inq_right()) {
            past.x = p.x - s.inq_right();
        }
    }
    if (m_autoscroll_v) {
        if (p.y < s.inq_bottom()) {
            past.y = p.y - s.inq_bottom();
        } else if (p.y > s.inq_top()) {
            past.y = p.y - s.inq_top();
        }
    }
    Vector2 delta = past / m_zoom;
    // The hook gets the step in canvas units and may change it. It is called even when the pointer
    // is inside, and setting the step to zero prevents the scroll.
    about_to_autoscroll(&delta);
    if (delta.x == 0 && delta.y == 0) {
        return false;
    }
    return scroll_by_pixels(delta.x * m_zoom, delta.y * m_zoom);
}

void GraphicCanvas_PBC::update_autoscroll(const KRVMouseEvent* event) {
    const KRVRectangle s = inq_s_area();
    const Vector2 p = event->inq_screen_location();
    const bool outside =
        p.x < s.inq_left() || p.x > s.inq_right() || p.y < s.inq_bottom() || p.y > s.inq_top();
    if (!outside || !m_autoscroll_enabled || !m_partner) {
        stop_autoscroll();
        return;
    }
    // The event belongs to the caller and is gone by the time the timer fires, so its values are
    // kept here. Each drag refreshes them, and a running timer uses the latest without being
    // restarted.
    m_drag_event = *event;
    if (!m_autoscroll_timer) {
        m_autoscroll_timer = std::make_unique<TimedEvent>([this] { autoscroll_step(); });
    }
    if (!m_autoscroll_timer->inq_is_running()) {
        m_autoscroll_timer->start_timer(m_autoscroll_period);
    }
}

void GraphicCanvas_PBC::stop_autoscroll() {
    if (m_autoscroll_timer) {
        m_autoscroll_timer->stop_timer();
    }
}

void GraphicCanvas_PBC::autoscroll_step() {
    if (!m_mouse_down) {
        stop_autoscroll();
        return;
    }
    KRVMouseEvent event = m_drag_event;
    // The view may have moved since the event was saved, so its canvas location is worked out
    // again from the screen location, which stays valid.
    event.set_location(screen2canvas(event.inq_screen_location()));
    // When nothing moved, the timer keeps running, so scrolling resumes if the pointer or the
    // extent changes.
    if (!do_autoscroll(&event)) {
        return;
    }
    // The pointer stands still on screen while the canvas moves under it:
    // the drag goes on at the canvas point now under the pointer.
    event.set_location(screen2canvas(event.inq_screen_location()));
    m_last_mouse = event.inq_location();
    if (m_toolkit) {
        // Goes straight to the toolkit rather than through mouse_dragged, which would save this
        // event and look at the timer again.
        m_toolkit->mouse_dragged(&event);
    }
    redraw_now();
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
    // Tested after the toolkit has run, because its handler may have ended the press through
    // mouse_up, and then no scrolling must start.
    if (m_mouse_down) {
        update_autoscroll(event);
    }
}

void GraphicCanvas_PBC::mouse_up(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    // The press is over before the toolkit hears of the release, so an autoscroll step that runs
    // during its handler sends no further drag.
    m_mouse_down = false;
    stop_autoscroll();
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

void GraphicCanvas_PBC::mouse_left() {
    if (m_toolkit) {
        m_toolkit->mouse_left();
    }
}

// False means nobody here took the key; GraphicCanvasView then offers it to the application. A
// canvas without a toolkit takes no keys.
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
