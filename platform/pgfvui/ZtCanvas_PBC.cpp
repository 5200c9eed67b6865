/*
 * Keeps the view, display mode and pointer state of a canvas of drawings, and finds the drawing
 * under a point or box. Zoom requests are checked and clamped here before GraphicCanvas_PBC
 * applies them; view_changed then compares the view with the last one seen and raises the pick
 * guard if it moved. Pointer events pass through note_pointer, which lowers the guard again after
 * enough travel. Changes of look end in refresh_drawings, and inq_look_key tells the resulting
 * renders apart.
 */
#include "platform/pgfvui/ZtCanvas_PBC.h"

#include <algorithm>
#include <cmath>

#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasMode.h"

namespace {

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The limits of one call, never wider than the canvas's, and usable even
// when the caller's are not.
void call_limits(double max_in, double max_out, double* lo, double* hi) {
    *hi = (max_in > 0 && std::isfinite(max_in)) ? std::min(max_in, ZTCAN_MAX_ZOOM_IN)
                                                : ZTCAN_MAX_ZOOM_IN;
    *lo = (max_out > 0 && std::isfinite(max_out)) ? std::max(max_out, ZTCAN_MAX_ZOOM_OUT)
                                                  : ZTCAN_MAX_ZOOM_OUT;
    // The zoom-in limit wins when the two cross, since std::clamp is undefined for a lower bound
    // above the upper one.
    if (*lo > *hi) {
        *lo = *hi;
    }
}

}  // namespace

ZtCanvas_PBC::ZtCanvas_PBC() {
    set_zoom_limits(ZTCAN_MAX_ZOOM_OUT, ZTCAN_MAX_ZOOM_IN);
    // The starting view counts as seen, so a first view_changed without a real move does not raise
    // the pick guard.
    m_seen_origin = inq_zoom_xy();
    m_seen_zoom = GraphicCanvas_PBC::inq_zoom();
}

ZtCanvas_PBC::~ZtCanvas_PBC() = default;

// --- Display modes ---------------------------------------------------------

void ZtCanvas_PBC::set_display_mode(int mode) {
    if (!ZtCanvasMode::is_mode(mode) || !inq_display_mode_supported(mode)) {
        return;
    }
    // The history holds each mode once, the latest at the end: after 6, 2, 5, choosing 2 again
    // gives 6, 5, 2. This runs before the check for an unchanged mode, so choosing the starting
    // mode records it too.
    m_history.erase(std::remove(m_history.begin(), m_history.end(), mode), m_history.end());
    m_history.push_back(mode);
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    refresh_drawings();
    set_win_characteristics();
}

int ZtCanvas_PBC::previous_display_mode_matching(bool ink, bool line, bool paint,
                                                 bool markup) const {
    // Searched from the latest mode back. Support is asked again because it comes from a separate
    // query whose answer need not be the one given when the mode was recorded.
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        if (ZtCanvasMode::class_accepts(*it, ink, line, paint, markup) &&
            inq_display_mode_supported(*it)) {
            return *it;
        }
    }
    // The first class flag that is set picks the usual mode, but a tool of several classes may
    // still be refused there, hence the check that follows.
    const int fallback = ink      ? ZtCanvasMode::ink
                         : line   ? ZtCanvasMode::fix
                         : paint  ? ZtCanvasMode::paint
                         : markup ? ZtCanvasMode::paint
                                  : m_mode;
    if (inq_display_mode_supported(fallback) &&
        ZtCanvasMode::class_accepts(fallback, ink, line, paint, markup)) {
        return fallback;
    }
    // Lowest number first. A tool that is both ink and line is refused in mode 5, the ink
    // fallback, and gets mode 1, since only 1 and 8 accept both classes.
    for (int m = ZtCanvasMode::first_mode; m <= ZtCanvasMode::last_mode; ++m) {
        if (inq_display_mode_supported(m) &&
            ZtCanvasMode::class_accepts(m, ink, line, paint, markup)) {
            return m;
        }
    }
    // Reached when no supported mode suits all the flags, as with ink, line and markup together;
    // callers must not take the answer as proof that the tool works in it.
    return m_mode;
}

bool ZtCanvas_PBC::inq_display_mode_supported(int mode) const {
    return ZtCanvasMode::is_mode(mode);
}

// --- Zoom ------------------------------------------------------------------

ScaleVector2 ZtCanvas_PBC::inq_zoom() const {
    return ScaleVector2(GraphicCanvas_PBC::inq_zoom());
}

Zoom2 ZtCanvas_PBC::inq_view_zoom() const {
    return Zoom2(inq_zoom(), inq_zoom_xy());
}

void ZtCanvas_PBC::set_zoom(const Zoom2& z) {
    set_zoom(z, false);
}

void ZtCanvas_PBC::set_zoom(const Zoom2& z, bool push) {
    const double s = z.inq_scale().x;
    // Written as !(s > 0) so that NaN is refused along with zero and negative scales; the old view
    // then stays.
    if (!(s > 0) || !std::isfinite(s) || !finite(z.inq_u_zorig())) {
        return;
    }
    GraphicCanvas_PBC::set_zoom(z.inq_u_zorig().x, z.inq_u_zorig().y,
                                std::clamp(s, ZTCAN_MAX_ZOOM_OUT, ZTCAN_MAX_ZOOM_IN), push);
}

void ZtCanvas_PBC::zoom_abs(const ScaleVector2& scale, const Vector2& about, double max_in,
                            double max_out) {
    if (!(scale.x > 0) || std::isnan(scale.x) || !finite(about)) {
        return;
    }
    double lo = 0;
    double hi = 0;
    call_limits(max_in, max_out, &lo, &hi);
    const double z = std::clamp(scale.x, lo, hi);  // an infinite scale stops at hi
    const Vector2 on_screen = canvas2screen(about);
    // Solves for the origin that keeps about at the same screen position. From origin 0 at zoom 1,
    // the point 100 is at screen 100; at zoom 2 the origin becomes 100 - 100 / 2 = 50, and (100 -
    // 50) * 2 is 100 again.
    const Vector2 origin = about - on_screen / z;
    GraphicCanvas_PBC::set_zoom(origin.x, origin.y, z, true);
}

bool ZtCanvas_PBC::zoom_rect_to_win(const KRVRectangle& r, double max_in, double max_out,
                                    bool fit_exactly) {
    const KRVRectangle screen = inq_s_area();
    if (!finite(r.inq_origin()) || !finite(r.inq_corner()) || !(r.inq_width() > 0) ||
        !(r.inq_height() > 0) || !(screen.inq_width() > 0) || !(screen.inq_height() > 0)) {
        return false;
    }
    // The smaller ratio is taken so that both sides of the rectangle fit.
    double z = std::min(screen.inq_width() / r.inq_width(), screen.inq_height() / r.inq_height());
    if (!(z > 0) || !std::isfinite(z)) {
        return false;
    }
    if (!fit_exactly) {
        // Rounds down to a power of two, so 3 becomes 2 and 0.7 becomes 0.5. The small addend
        // keeps an exact power from dropping a whole step when its logarithm comes out a hair low.
        z = std::exp2(std::floor(std::log2(z) + 1e-9));
    }
    double lo = 0;
    double hi = 0;
    call_limits(max_in, max_out, &lo, &hi);
    // Clamped after the rounding, so the result can be a limit that is no power of two. A
    // rectangle too large for the lowest zoom allowed shows just its middle part.
    z = std::clamp(z, lo, hi);
    // Half the view in canvas units is taken from the centre: a screen 800 wide at zoom 2 shows
    // 400 units, so the origin lies 200 left of the centre.
    const Vector2 origin =
        r.inq_centre() - Vector2(screen.inq_width(), screen.inq_height()) / (2 * z);
    GraphicCanvas_PBC::set_zoom(origin.x, origin.y, z, true);
    return true;
}

// --- Pointer and pick guard --------------------------------------------------

void ZtCanvas_PBC::set_pick_guard() {
    m_pick_guard = true;
    // Travel starts again from zero, so a guard raised twice needs the full distance after the
    // second time.
    m_guard_travel = 0;
}

void ZtCanvas_PBC::note_pointer(const Vector2& p) {
    const Vector2 s = canvas2screen(p);
    if (m_pick_guard && m_has_screen_mouse) {
        // Adds up the path on screen, not the distance from the start, so moving to and fro also
        // lowers the guard. Screen units make the needed movement the same at each zoom.
        m_guard_travel += (s - m_screen_mouse).length();
        if (m_guard_travel >= pick_guard_travel) {
            m_pick_guard = false;
        }
    }
    m_screen_mouse = s;
    m_has_screen_mouse = true;
}

void ZtCanvas_PBC::set_c_current_mouse_pos(const Vector2& p) {
    // A NaN added to the guard's travel would stay there and fail each comparison, leaving the
    // guard up until it is set again.
    if (!finite(p)) {
        return;
    }
    note_pointer(p);
    m_mouse = p;
}

void ZtCanvas_PBC::mouse_down(const KRVMouseEvent* event) {
    m_pointer_in_view = true;
    if (event) {
        // The position is stored before the base class handles the event, so code run from there
        // already sees the new one.
        set_c_current_mouse_pos(event->inq_location());
    }
    GraphicCanvas_PBC::mouse_down(event);
}

void ZtCanvas_PBC::mouse_dragged(const KRVMouseEvent* event) {
    m_pointer_in_view = true;
    if (event) {
        set_c_current_mouse_pos(event->inq_location());
    }
    GraphicCanvas_PBC::mouse_dragged(event);
}

void ZtCanvas_PBC::mouse_moved(const KRVMouseEvent* event) {
    m_pointer_in_view = true;
    if (event) {
        set_c_current_mouse_pos(event->inq_location());
    }
    GraphicCanvas_PBC::mouse_moved(event);
}

void ZtCanvas_PBC::mouse_left() {
    // The last position is kept; only the flag says that the pointer is gone.
    m_pointer_in_view = false;
    GraphicCanvas_PBC::mouse_left();
}

void ZtCanvas_PBC::view_changed() {
    GraphicCanvas_PBC::view_changed();
    const Vector2 origin = inq_zoom_xy();
    const double z = GraphicCanvas_PBC::inq_zoom();
    if (z != m_seen_zoom) {
        // Note labels keep their size on screen: their extent on the canvas
        // changed with the zoom.
        for (DisplayGraphic* g = inq_first_graphic(); g != nullptr; g = g->inq_next()) {
            if (g->inq_DG_type() == DisplayNote::dg_type) {
                g->need_redraw();  // and the index finds them there
            }
        }
    }
    if (origin != m_seen_origin || z != m_seen_zoom) {
        // The pointer stays where it was on screen while the canvas moved
        // under it.
        set_pick_guard();
        // Remembering the view makes a repeated call with nothing moved leave the guard and its
        // travel alone.
        m_seen_origin = origin;
        m_seen_zoom = z;
    }
}

// --- Drawings ----------------------------------------------------------------

DisplayDraw* ZtCanvas_PBC::inq_first_displaydraw() const {
    for (DisplayGraphic* g = inq_first_graphic(); g; g = g->inq_next()) {
        if (auto* dd = dynamic_cast<DisplayDraw*>(g)) {
            return dd;
        }
    }
    return nullptr;
}

namespace {

// Walks from the last graphic to the first, so where drawings overlap the later one wins.
// Background and foreground drawings are looked up separately, and neither hides the other here.
DisplayDraw* topmost_at(const GraphicCanvas_PBC& canvas, const Vector2& p, bool background) {
    for (DisplayGraphic* g = canvas.inq_last_graphic(); g; g = g->inq_prev()) {
        auto* dd = dynamic_cast<DisplayDraw*>(g);
        if (dd && dd->is_visible() && dd->inq_is_background() == background &&
            dd->canvasindraw(p)) {
            return dd;
        }
    }
    return nullptr;
}

}  // namespace

DisplayDraw* ZtCanvas_PBC::canvas2displaydraw(const Vector2& p, IntVector2* px) const {
    DisplayDraw* dd = topmost_at(*this, p, false);
    if (dd && px) {
        *px = dd->canvas2draw(p);
    }
    return dd;
}

DisplayDraw* ZtCanvas_PBC::canvas2displaydraw(const BoundingBox& b, IntRect* r) const {
    if (b.is_empty()) {
        return nullptr;
    }
    for (DisplayGraphic* g = inq_last_graphic(); g; g = g->inq_prev()) {
        auto* dd = dynamic_cast<DisplayDraw*>(g);
        if (!dd || !dd->is_visible() || dd->inq_is_background()) {
            continue;
        }
        const BoundingBox frame = dd->inq_c_actual_drawing_bounds();
        const BoundingBox shared = frame & b;
        // A box that meets the frame in a single point does not count; thinner overlaps than a
        // pixel are left to the pixel test below.
        if (shared.is_empty() || shared.inq_min() == shared.inq_max()) {
            continue;
        }
        IntRect pixels = dd->canvas2draw(shared);
        // Clips to the pixels of the whole frame, so rounding at the edges cannot add pixels that
        // the frame itself does not cover.
        pixels.set_intersection(dd->canvas2draw(frame));
        if (pixels.rect_is_empty()) {
            continue;
        }
        if (r) {
            *r = pixels;
        }
        return dd;
    }
    return nullptr;
}

DisplayDraw* ZtCanvas_PBC::canvas2bgdisplaydraw(const Vector2& p, IntVector2* px) const {
    DisplayDraw* dd = topmost_at(*this, p, true);
    if (dd && px) {
        *px = dd->canvas2draw(p);
    }
    return dd;
}

bool ZtCanvas_PBC::background_exists() const {
    for (DisplayGraphic* g = inq_first_graphic(); g; g = g->inq_next()) {
        auto* dd = dynamic_cast<DisplayDraw*>(g);
        if (dd && dd->inq_is_background()) {
            return true;
        }
    }
    return false;
}

void ZtCanvas_PBC::clear() {
    end_text_editing();
    // Collected first, because removing a graphic during the walk would break the chain that
    // inq_next follows. Notes and other graphics stay.
    std::vector<DisplayGraphic*> drawings;
    for (DisplayGraphic* g = inq_first_graphic(); g; g = g->inq_next()) {
        if (dynamic_cast<DisplayDraw*>(g)) {
            drawings.push_back(g);
        }
    }
    for (DisplayGraphic* g : drawings) {
        remove_graphic(g, true);
    }
    set_win_characteristics();
}

// Does nothing here; set_display_mode and clear call it once their change is complete.
void ZtCanvas_PBC::set_win_characteristics() {}

// --- Looks -----------------------------------------------------------------

BoundingBox ZtCanvas_PBC::mode_update(const DisplayDraw* dd, const TemplateColour& c, bool redraw) {
    // Draft shows no colour at all; every other mode shows the regions.
    if (!dd || m_mode == ZtCanvasMode::draft) {
        return BoundingBox();
    }
    const BoundingBox area = dd->inq_c_colour_redraw_area(c);
    if (redraw && !area.is_empty()) {
        // The look key does not contain colours, so a cached render would still match and show the
        // old colour unless it is dropped. Without redraw the area is only answered and the cache
        // stays.
        const_cast<DisplayDraw*>(dd)->clear_cache();
        need_redraw(area);
    }
    return area;
}

std::unique_ptr<DrawableUpdate> ZtCanvas_PBC::new_DrawableUpdate(const Drawing* d,
                                                                 const IntZoom2& zoom,
                                                                 const IntVector2& offset,
                                                                 const LCol2VisAtt* map,
                                                                 bool markup, int ink_layer) {
    auto update =
        std::make_unique<ModeDrawableUpdate>(d, zoom, offset, map, m_mode, markup, ink_layer);
    update->set_reg_shown(m_reg_layers);
    return update;
}

std::unique_ptr<DrawableUpdate> ZtCanvas_PBC::new_DrawableUpdate_for(const DisplayDraw& dd,
                                                                     const Drawing* d,
                                                                     const IntZoom2& zoom,
                                                                     const IntVector2& offset) {
    return new_DrawableUpdate(d, zoom, offset, dd.inq_lcol2visatt(), inq_display_markup(),
                              m_ink_layer);
}

bool ZtCanvas_PBC::inq_ink_not_paint() const {
    return ZtCanvasMode::ink_not_paint(m_mode);
}

bool ZtCanvas_PBC::inq_display_markup() const {
    return ZtCanvasMode::shows_markup(m_mode);
}

void ZtCanvas_PBC::set_display_extra_drawings(bool on) {
    if (on == m_extra_drawings) {
        return;
    }
    m_extra_drawings = on;
    // Extra drawings are every drawing after the first.
    bool first = true;
    for (DisplayGraphic* g = inq_first_graphic(); g; g = g->inq_next()) {
        auto* dd = dynamic_cast<DisplayDraw*>(g);
        if (!dd || dd->inq_is_background()) {
            // Backgrounds are passed over before the count, so a background at the front of the
            // list does not make the first real drawing an extra one.
            continue;
        }
        if (!first) {
            dd->set_visible(on);
            dd->need_redraw();
        }
        first = false;
    }
    // The drawing in front may be drawn differently over layers behind it.
    refresh_drawings();
}

void ZtCanvas_PBC::set_reg_layers_enabled(bool on) {
    if (on != m_reg_layers) {
        m_reg_layers = on;
        refresh_drawings();
    }
}

void ZtCanvas_PBC::set_ink_layer(int layer) {
    // Negative layers are ignored, which also keeps the sum in inq_look_key unambiguous.
    if (layer >= 0 && layer != m_ink_layer) {
        m_ink_layer = layer;
        refresh_drawings();
    }
}

long ZtCanvas_PBC::inq_look_key(const DisplayDraw*) const {
    // Modes stay below 16, the layer switch adds 16 and ink layers count in steps of 32, so
    // different looks get different keys: mode 5 with the switch on and ink layer 2 is 5 + 16 + 64
    // = 85. Any new setting that alters a render needs its own share of the key.
    return m_mode + 16L * (m_reg_layers ? 1 : 0) + 32L * m_ink_layer;
}

void ZtCanvas_PBC::set_current_lcolour(const TemplateColour& c) {
    m_colour = c;
}

void ZtCanvas_PBC::end_text_editing() {
    m_text_editing = false;
}

void ZtCanvas_PBC::refresh_drawings() {
    // The renders are keyed by the look, so a repaint is enough.
    need_redraw();
}
