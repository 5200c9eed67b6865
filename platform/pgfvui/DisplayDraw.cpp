/*
 * Shows one stored drawing on a canvas, rendering just the visible part and reusing that render
 * while nothing it depends on has changed. draw_self asks view_render_area for the pixels and
 * whole-number zoom the painter needs, render makes them or finds them kept, and the painter
 * scales the picture into place. render_together can fill the same cache for many graphics
 * beforehand, with the pixel work spread over threads. Drawings are held by id and borrowed when
 * needed; a change in their modification count advances the display time, which makes the kept
 * render stale.
 */
#include "platform/pgfvui/DisplayDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/pgfvui/DrawableUpdate.h"
#include "platform/pgfvui/ModeDrawableUpdate.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// The largest magnification a render is made at; the painter scales it
// the rest of the way.
constexpr int max_render_mag = 16;

// 2.7 screen pixels to a drawing pixel gives magnification 2, 40 gives 16, and 0.3 gives a
// reduction by 3, from 1 / 0.3 = 3.33. The 1e-6 keeps a ratio such as 2.9999999 from dropping to
// 2. Zero, negative, infinite or NaN ratios get the default zoom.
IntZoom2 int_zoom_for(double screen_per_pixel) {
    if (!(screen_per_pixel > 0) || !std::isfinite(screen_per_pixel)) {
        return IntZoom2();
    }
    if (screen_per_pixel >= 1.0) {
        const int mag = static_cast<int>(std::floor(screen_per_pixel + 1e-6));
        return IntZoom2(std::clamp(mag, 1, max_render_mag), 1);
    }
    // Reduce by the largest whole factor that still keeps a pixel per
    // screen pixel, so nothing shows coarser than the screen.
    const int red = static_cast<int>(std::floor(1.0 / screen_per_pixel + 1e-6));
    return IntZoom2(1, std::max(1, red));
}

// Rounds down to a multiple of step, for negative values too: with step 4, 5 gives 4 and -5 gives
// -8, where plain division, which cuts toward zero, would give -4. ceil_to mirrors it, so 5 gives
// 8.
int floor_to(int v, int step) {
    return step <= 1 ? v : (v >= 0 ? v / step * step : -((-v + step - 1) / step) * step);
}
int ceil_to(int v, int step) {
    return -floor_to(-v, step);
}

}  // namespace

DisplayDraw::DisplayDraw(int id, const KRVRectangle& frame, const LCol2VisAtt* map,
                         bool is_background)
    : m_id(id), m_is_background(is_background), m_map(map) {
    // The drawing is borrowed for the constructor only. Its size and the frame are kept from here
    // on, and the conversions between pixels and field units work from those alone.
    DrawingBorrow d(id);
    if (d && d->inq_width() > 0 && d->inq_height() > 0) {
        m_valid = true;
        m_width = d->inq_width();
        m_height = d->inq_height();
        m_frame = frame.is_empty() ? d->inq_real_boundary_rectangle(true) : frame;
        m_px_w = m_frame.inq_width() / m_width;
        m_px_h = m_frame.inq_height() / m_height;
        // Written as negated tests so that NaN fails as well. An invalid graphic has empty bounds
        // and draws nothing.
        if (!(m_px_w > 0) || !(m_px_h > 0) || !std::isfinite(m_px_w) || !std::isfinite(m_px_h)) {
            m_valid = false;
            m_frame = KRVRectangle();
        }
        m_seen_count = d->inq_modification_count();
    }
    m_time = Timestamp::advance();
    m_bounds = m_valid ? BoundingBox(m_frame) : BoundingBox();
}

DisplayDraw::~DisplayDraw() {
    // Whatever callers kept borrowed goes back with the graphic.
    for (; m_lent > 0; --m_lent) {
        DrawingProvider::unlock(m_id);
    }
}

const Drawing* DisplayDraw::inq_draw4read() {
    return inq_draw4readwrite();
}

// Each successful call adds a loan that finished_with_draw must give back; a null result adds
// none.
Drawing* DisplayDraw::inq_draw4readwrite() {
    Drawing* d = DrawingProvider::lock(m_id);
    if (d) {
        ++m_lent;
    }
    return d;
}

void DisplayDraw::finished_with_draw(const Drawing** d) {
    if (d && *d) {
        // The count, not the pointer, decides whether there is a loan to return, so surplus calls
        // do not unlock more than was lent.
        if (m_lent > 0) {
            --m_lent;
            DrawingProvider::unlock(m_id);
        }
        *d = nullptr;
    }
}

void DisplayDraw::finished_with_draw(Drawing** d) {
    if (d) {
        // A Drawing** does not convert to const Drawing**, so the loan goes back through a copy
        // and the caller's pointer is cleared here.
        const Drawing* c = *d;
        finished_with_draw(&c);
        *d = nullptr;
    }
}

Timestamp DisplayDraw::inq_display_time() const {
    DrawingBorrow d(m_id);
    // Edits are noticed only when the time is asked for: the first call after a change of the
    // count takes a new time, and later ones repeat it.
    if (d && d->inq_modification_count() != m_seen_count) {
        m_seen_count = d->inq_modification_count();
        m_time = Timestamp::advance();
    }
    return m_time;
}

IntVector2 DisplayDraw::canvas2draw(const Vector2& p) const {
    if (!m_valid) {
        return IntVector2();
    }
    const Vector2 d = p - m_frame.inq_bottom_left();
    // The 1e-9 keeps a point that lies on a pixel's edge from falling into the pixel before it
    // through rounding, say 2.9999999999 where 3 is meant.
    return IntVector2(static_cast<int>(std::floor(d.x / m_px_w + 1e-9)),
                      static_cast<int>(std::floor(d.y / m_px_h + 1e-9)));
}

IntRect DisplayDraw::canvas2draw(const BoundingBox& b) const {
    if (!m_valid || b.is_empty()) {
        return IntRect();
    }
    const Vector2 lo = b.inq_min() - m_frame.inq_bottom_left();
    const Vector2 hi = b.inq_max() - m_frame.inq_bottom_left();
    // Low edges round down and high edges up, so partly covered pixels are included: 2.4 to 5.1
    // becomes 2 to 6. The small terms stop 5.0000000001 from adding another pixel. The result is
    // not clipped to the drawing.
    return IntRect(IntVector2(static_cast<int>(std::floor(lo.x / m_px_w + 1e-9)),
                              static_cast<int>(std::floor(lo.y / m_px_h + 1e-9))),
                   IntVector2(static_cast<int>(std::ceil(hi.x / m_px_w - 1e-9)),
                              static_cast<int>(std::ceil(hi.y / m_px_h - 1e-9))));
}

KRVRectangle DisplayDraw::draw2canvas(const IntRect& r) const {
    if (!m_valid || r.rect_is_empty()) {
        return KRVRectangle();
    }
    return KRVRectangle(draw2canvas(r.get_bottom_left()), draw2canvas(r.get_top_right()));
}

Vector2 DisplayDraw::draw2canvas(const IntVector2& p) const {
    return m_frame.inq_bottom_left() + Vector2(p.x * m_px_w, p.y * m_px_h);
}

bool DisplayDraw::canvasindraw(const Vector2& p) const {
    if (!m_valid) {
        return false;
    }
    const IntVector2 px = canvas2draw(p);
    return px.x >= 0 && px.y >= 0 && px.x < m_width && px.y < m_height;
}

Zoom2 DisplayDraw::inq_zoom_d2c() const {
    // canvas = origin + px x size = size x (px - (-origin / size)).
    const Vector2 o = m_frame.inq_bottom_left();
    return Zoom2(ScaleVector2(m_px_w, m_px_h), Vector2(-o.x / m_px_w, -o.y / m_px_h));
}

BoundingBox DisplayDraw::inq_drawable_update_parameters(const BoundingBox& area, IntZoom2* zoom,
                                                        IntVector2* offset, Zoom2* render2canvas,
                                                        Vector2* position,
                                                        double screen_zoom) const {
    if (!m_valid || area.is_empty()) {
        return BoundingBox();
    }
    double z = screen_zoom;
    if (!(z > 0) && inq_canvas()) {
        z = inq_canvas()->inq_zoom();
    }
    if (!(z > 0)) {
        z = 1;
    }
    const IntZoom2 iz = int_zoom_for(z * m_px_w);
    IntRect r = canvas2draw(area);
    // Whole reduction cells, so renders of neighbouring areas line up.
    const int red = iz.inq_x_red();
    // At a reduction of 4, columns 5 to 10 widen to 4 to 12. The clipping that follows may cut the
    // last cell short at the drawing's edge.
    r = IntRect(IntVector2(floor_to(r.x1, red), floor_to(r.y1, red)),
                IntVector2(ceil_to(r.x2, red), ceil_to(r.y2, red)));
    r.set_intersection(IntRect(IntVector2(0, 0), IntVector2(m_width, m_height)));
    if (r.rect_is_empty()) {
        return BoundingBox();
    }
    if (zoom) {
        *zoom = iz;
    }
    if (offset) {
        *offset = r.get_bottom_left();
    }
    const Vector2 at = draw2canvas(r.get_bottom_left());
    if (render2canvas) {
        // s is render pixels to a drawing pixel. At a reduction of 4 it is 0.25, so with 0.5 units
        // to a drawing pixel one render pixel covers 0.5 / 0.25 = 2 units.
        const ScaleVector2 s = iz.inq_scale();
        *render2canvas = Zoom2(ScaleVector2(m_px_w / s.x, m_px_h / s.y),
                               Vector2(-at.x * s.x / m_px_w, -at.y * s.y / m_px_h));
    }
    if (position) {
        *position = at;
    }
    return BoundingBox(draw2canvas(r));
}

KRVRectangle DisplayDraw::inq_frame() const {
    return m_valid ? m_frame : KRVRectangle();
}

BoundingBox DisplayDraw::inq_c_actual_drawing_bounds() const {
    return m_valid ? BoundingBox(m_frame) : BoundingBox();
}

BoundingBox DisplayDraw::inq_c_colour_redraw_area(const TemplateColour& c) const {
    BoundingBox box;
    DrawingBorrow d(m_id);
    if (!d || !d->inq_layers()) {
        return box;
    }
    const zt_lcolour lcol = d->inq_templates_used()->to_lcolour(c);
    if (lcol == ZT_NO_LCOLOUR) {
        return box;
    }
    const RegionLayerSet* layers = d->inq_layers();
    for (int l = 0; l < layers->inq_num_layers(); ++l) {
        const RegionLayer* layer = layers->inq_layer(l);
        for (zt_region r : layer->inq_regions()) {
            const RegionLayer::Entry* e = layer->inq_entry(r);
            if (e && e->colour == lcol) {
                box.add(BoundingBox(draw2canvas(e->bounds)));
            }
        }
    }
    return box;
}

void DisplayDraw::set_lcol2visatt(const LCol2VisAtt* map) {
    m_map = map;
    // Nothing in render_is_kept compares maps, so the kept render has to be dropped by hand.
    clear_cache();
    need_redraw();
}

void DisplayDraw::clear_cache() {
    // The pixels go, the buffer stays for the next render of the same view.
    if (m_render) {
        // The test keeps a second clear in a row from replacing the spare buffer with null.
        m_spare = std::move(m_render);
    }
    m_render_area = IntRect();
    m_time = Timestamp::advance();
}

long DisplayDraw::inq_look() const {
    auto* canvas = dynamic_cast<ZtCanvas_PBC*>(inq_canvas());
    return canvas ? canvas->inq_look_key(this) : ZtCanvasMode::paint;
}

bool DisplayDraw::render_is_kept(const IntRect& area, const IntZoom2& zoom, long look,
                                 const Timestamp& time) const {
    // The kept render may be larger than what is asked: an area inside it will do, so long as
    // zoom, look and time are the same.
    return m_render && zoom == m_render_zoom && look == m_render_look && time == m_render_time &&
           m_render_area.intersection(area) == area;
}

std::unique_ptr<DrawableUpdate> DisplayDraw::new_update(Drawing* d, const IntRect& area,
                                                        const IntZoom2& zoom) {
    auto* canvas = dynamic_cast<ZtCanvas_PBC*>(inq_canvas());
    std::unique_ptr<DrawableUpdate> update;
    if (canvas) {
        update = canvas->new_DrawableUpdate_for(*this, d, zoom, area.get_bottom_left());
    } else {
        update = std::make_unique<ModeDrawableUpdate>(d, zoom, area.get_bottom_left(), m_map,
                                                      ZtCanvasMode::paint, true, 0);
    }
    if (update) {
        update->set_area(area);
        // The spare buffer is given up only once there is an update to take it; keep_render later
        // collects the finished pixmap from that update.
        update->set_target(std::move(m_spare));
    }
    return update;
}

bool DisplayDraw::keep_render(DrawableUpdate& update, const IntZoom2& zoom, long look,
                              const Timestamp& time) {
    m_render = update.get_allocated_pixmap();
    m_render_area = update.inq_area();
    m_render_zoom = zoom;
    m_render_look = look;
    m_render_time = time;
    return m_render != nullptr;
}

bool DisplayDraw::render(const IntRect& area, const IntZoom2& zoom) {
    const long look = inq_look();
    // Taken before the drawing is rendered, so that a later edit gives a newer time and the render
    // counts as stale.
    const Timestamp time = inq_display_time();
    if (render_is_kept(area, zoom, look, time)) {
        return true;
    }
    DrawingBorrow d(m_id);
    if (!d) {
        return false;
    }
    const std::unique_ptr<DrawableUpdate> update = new_update(d.get(), area, zoom);
    if (!update || !update->update()) {
        return false;
    }
    return keep_render(*update, zoom, look, time);
}

bool DisplayDraw::view_render_area(const GraphicCanvasPainter_PBC& painter, IntRect* area,
                                   IntZoom2* zoom) const {
    const BoundingBox shown = inq_bounds() & painter.inq_bounds();
    // Called for its zoom and the empty test alone; its result is in field units, so the pixel
    // area is rebuilt below with the same rounding and clipping. Both output pointers must be
    // non-null.
    if (inq_drawable_update_parameters(shown, zoom, nullptr, nullptr, nullptr, painter.inq_zoom())
            .is_empty()) {
        return false;
    }
    IntRect r = canvas2draw(shown);
    const int red = zoom->inq_x_red();
    r = IntRect(IntVector2(floor_to(r.x1, red), floor_to(r.y1, red)),
                IntVector2(ceil_to(r.x2, red), ceil_to(r.y2, red)));
    r.set_intersection(IntRect(IntVector2(0, 0), IntVector2(m_width, m_height)));
    *area = r;
    return !r.rect_is_empty();
}

void DisplayDraw::render_together(const std::vector<DisplayDraw*>& graphics,
                                  const GraphicCanvasPainter_PBC& painter) {
    // Borrowing, the display time and the updates' setup stay on this
    // thread; only the pixel work is shared out, a graphic to a thread.
    struct Pending {
        DisplayDraw* graphic;
        // Held until the whole batch is done, as the update works on the borrowed drawing.
        // Declared before update, it is also destroyed after it.
        std::unique_ptr<DrawingBorrow> borrow;
        std::unique_ptr<DrawableUpdate> update;
        IntZoom2 zoom;
        long look;
        Timestamp time;
        bool made = false;
    };
    std::vector<Pending> pending;
    std::vector<int> ids;
    for (DisplayDraw* g : graphics) {
        IntRect area;
        IntZoom2 zoom;
        if (!g || !g->m_valid || !g->is_visible() || !g->view_render_area(painter, &area, &zoom)) {
            continue;
        }
        // A render of this view and look is either kept or stale after an
        // edit of one drawing: draw_self sees to it without borrowing every
        // drawing here. A drawing shown twice is rendered by one thread only.
        const long look = g->inq_look();
        if ((g->m_render && zoom == g->m_render_zoom && look == g->m_render_look &&
             g->m_render_area.intersection(area) == area) ||
            std::find(ids.begin(), ids.end(), g->m_id) != ids.end()) {
            continue;
        }
        const Timestamp time = g->inq_display_time();
        auto borrow = std::make_unique<DrawingBorrow>(g->m_id);
        if (!*borrow) {
            continue;
        }
        std::unique_ptr<DrawableUpdate> update = g->new_update(borrow->get(), area, zoom);
        if (!update) {
            continue;
        }
        ids.push_back(g->m_id);
        pending.push_back({g, std::move(borrow), std::move(update), zoom, look, time});
    }
    const int n = static_cast<int>(pending.size());
    // Each index writes to its own element alone, and pending no longer grows by now.
    auto make = [&pending](int b, int e) {
        for (int i = b; i < e; ++i) {
            pending[static_cast<size_t>(i)].made = pending[static_cast<size_t>(i)].update->update();
        }
    };
    // With a limit of 8, 3 graphics are rendered in turn and 20 are shared out.
    if (n < PixelParallel::inq_thread_limit()) {
        // Too few to keep every thread busy: one after another, each
        // render's rows shared out.
        make(0, n);
    } else {
        PixelParallel::for_range(n, 1, make);
    }
    for (Pending& p : pending) {
        // A render that failed is not kept, so draw_self finds no match and tries again.
        if (p.made) {
            p.graphic->keep_render(*p.update, p.zoom, p.look, p.time);
        }
    }
}

void DisplayDraw::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) {
    if (!painter || !m_valid || !is_visible()) {
        return;
    }
    IntRect area;
    IntZoom2 zoom;
    // On failure nothing is drawn, not even an older render still held.
    if (!view_render_area(*painter, &area, &zoom) || !render(area, zoom)) {
        return;
    }
    PixmapPainterImage image(m_render.get());
    if (!image.is_valid()) {
        return;
    }
    // The render covers whole output pixels; its far edges may fall short
    // of the area by less than a reduction cell.
    const IntRect& a = m_render_area;
    // Measured from the picture's own width: 2 output pixels at a reduction of 4 stand for 8
    // drawing pixels, which is 4 units at 0.5 each.
    const double w =
        m_render->inq_width() * static_cast<double>(zoom.inq_x_red()) / zoom.inq_x_mag() * m_px_w;
    const double h =
        m_render->inq_height() * static_cast<double>(zoom.inq_y_red()) / zoom.inq_y_mag() * m_px_h;
    const Vector2 bl = draw2canvas(a.get_bottom_left());
    const Vector2 corners[4] = {bl + Vector2(0, h), bl + Vector2(w, h), bl + Vector2(w, 0), bl};
    painter->draw_image(image.inq_image(), corners);
}
