/*
 * Collects a brush stroke as a one-bit mask over the whole drawing and hands the part it covers to
 * apply_stroke on release. Each pointer segment is widened to the brush's width, cut back where
 * protected colours lie, added to m_stroke_mask and shown at once as a highlight pixmap. The
 * radius is held in screen pixels in two values shared by the brush tools of this class, and
 * rescale adjusts it when the zoom changes. A press with the resize flag changes that radius and
 * paints nothing. The round outline at the pointer is tracked apart from the stroke, in whole
 * screen pixels.
 */
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/PixmapPainterImage.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DrawableUpdate.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

// The radius in screen pixels, and the drawing pixels per screen pixel at which it holds. The
// radius stays a double so that zooming does not pile up rounding; held_size gives the whole
// number in use.
double shared_radius = 8.0;
double shared_scale = 1.0;

// The smallest multiple of step not below v, for v of 0 or more: ceil_to(13, 4) is (13 + 3) / 4 *
// 4 = 16.
int ceil_to(int v, int step) {
    return step <= 1 ? v : ((v + step - 1) / step) * step;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int round_half_up(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

int held_size(double radius) {
    if (!std::isfinite(radius)) {
        return ZtFreehandBrushTool::min_size;
    }
    // The inner clamp comes before the conversion to int, which is undefined for a double beyond
    // the range of int.
    return std::clamp(round_half_up(std::clamp(radius, -1e6, 1e6)), ZtFreehandBrushTool::min_size,
                      ZtFreehandBrushTool::max_size);
}

}  // namespace

ZtFreehandBrushTool::ZtFreehandBrushTool(ZtDrawToolkit* toolkit, int id) : ZtTool(toolkit, id) {
    m_manages_crosshair = true;
    set_tool_cursor(68);
}

ZtFreehandBrushTool::~ZtFreehandBrushTool() = default;

double ZtFreehandBrushTool::inq_shared_radius() {
    return shared_radius;
}

double ZtFreehandBrushTool::inq_shared_scale() {
    return shared_scale;
}

void ZtFreehandBrushTool::set_shared_radius(double radius, double scale) {
    shared_radius = std::clamp(radius, double(min_size), double(max_size));
    // A scale that is zero, negative or not finite is ignored and the old one kept; dividing by
    // such a value would spoil later radii.
    if (std::isfinite(scale) && scale > 0) {
        shared_scale = scale;
    }
}

// Screen pixels per drawing pixel: the canvas zoom times the mean of the display's x and y scales,
// so zoom 2 with scales of 0.5 gives 1. The result is 0 without a canvas or display, and callers
// test for that before they divide.
double ZtFreehandBrushTool::screen_per_drawing() const {
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    if (!canvas || !dd) {
        return 0;
    }
    const auto d2c = dd->inq_zoom_d2c().inq_scale();
    // The qualified call takes the base canvas's own zoom, whatever a derived canvas returns under
    // that name.
    const double zc = canvas->GraphicCanvas_PBC::inq_zoom();
    const double zd = (d2c.x + d2c.y) / 2.0;
    return zc * zd;
}

// A size of 8 at 2 screen pixels per drawing pixel is a radius of 4. Until a size is held the
// shared radius serves, and without a scale the size is used as it is.
double ZtFreehandBrushTool::inq_drawing_radius() const {
    const double s = screen_per_drawing();
    const int size = m_size != no_size ? m_size : held_size(shared_radius);
    return s > 0 ? size / s : size;
}

void ZtFreehandBrushTool::rescale() {
    const double s = screen_per_drawing();
    if (s <= 0 || !std::isfinite(s)) {
        return;
    }
    // Keep the radius in drawing pixels: what it was in drawing pixels at
    // the old scale, as screen pixels at the new one.
    const double k = 1.0 / s;
    // Example: radius 8 held at scale 1, then shown at 2 screen pixels per drawing pixel. k is 0.5
    // and the radius 1 * 8 / 0.5 = 16, still 8 drawing pixels. Calling it again at the same zoom
    // changes nothing. The result is not clamped here, so zooming out and back returns the old
    // size; held_size limits what is used.
    shared_radius = shared_scale * shared_radius / k;
    shared_scale = k;
}

// *px is written only when the result is true.
bool ZtFreehandBrushTool::inq_press_pixel(IntVector2* px) const {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !dd->canvasindraw(inq_press_point())) {
        return false;
    }
    *px = dd->canvas2draw(inq_press_point());
    return true;
}

// The display's colour map goes before the canvas's; with neither the result is null. The caller
// owns the new map, and ink_index counts only when there is a canvas.
std::unique_ptr<LCol2VisAtt> ZtFreehandBrushTool::new_layer_colour_map(int ink_index) const {
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    const LCol2VisAtt* base = dd && dd->inq_lcol2visatt() ? dd->inq_lcol2visatt()
                              : canvas                    ? canvas->inq_lcol2visatt()
                                                          : nullptr;
    if (!base) {
        return nullptr;
    }
    return canvas ? canvas->inq_lcol2visatt(*base, ink_index)
                  : std::make_unique<LCol2VisAtt>(*base);
}

// A disc moved along a straight line covers one unbroken run in each row, so a leftmost and a
// rightmost pixel per row are enough to describe the band. The mask is relative to *rect, which is
// clipped to the drawing; when nothing of the band's box lies inside, the result is null.
std::unique_ptr<DrawOneBitRLERunArray> ZtFreehandBrushTool::segment_mask(
    const IntVector2& a, const IntVector2& b, double r, int width, int height, IntRect* rect) {
    if (!std::isfinite(r) || r < 0) {
        r = 0;
    }
    r = std::min(r, 1e6);
    const int grow = static_cast<int>(std::ceil(r + 1.0));
    // The box is half-open, hence the extra 1 on the far sides.
    IntRect box(IntVector2(std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow),
                IntVector2(std::max(a.x, b.x) + grow + 1, std::max(a.y, b.y) + grow + 1));
    box.set_intersection(IntRect(IntVector2(0, 0), IntVector2(width, height)));
    *rect = box;
    if (box.rect_is_empty()) {
        return nullptr;
    }
    const int rows = box.y2 - box.y1;
    std::vector<int> lo(rows, INT_MAX);
    std::vector<int> hi(rows, INT_MIN);
    // Drops rows outside the clipped box, which would index past the vectors. Columns are clipped
    // later, when the runs are written.
    auto widen = [&](int y, int x0, int x1) {
        if (y >= box.y1 && y < box.y2) {
            lo[y - box.y1] = std::min(lo[y - box.y1], x0);
            hi[y - box.y1] = std::max(hi[y - box.y1], x1);
        }
    };
    // Half-widths of the disc's rows, the same for every pixel of the line.
    std::vector<double> half;
    // For r = 2 the half-widths are 2, 1.73 and 0.01, which makes rows of 5, 5 and 1 pixels on
    // each side of the centre row. For r = 0 the single entry 0.01 leaves a line one pixel wide.
    for (int dy = 0; dy < r + 0.5; ++dy) {
        half.push_back(dy < r ? std::sqrt(r * r - double(dy) * dy) : 0.01);
    }
    IntPoint2PixList line;
    line.add(a, b);
    for (const IntVector2& p : line) {
        const double cx = p.x + 0.5;
        for (int dy = 0; dy < static_cast<int>(half.size()); ++dy) {
            const int x0 = static_cast<int>(std::floor(cx - half[dy]));
            const int x1 = static_cast<int>(std::floor(cx + half[dy]));
            widen(p.y - dy, x0, x1);
            widen(p.y + dy, x0, x1);
        }
    }
    const int w = box.x2 - box.x1;
    auto mask = std::make_unique<DrawOneBitRLERunArray>(w, rows, 0);
    for (int i = 0; i < rows; ++i) {
        // A row that no disc reached still holds INT_MAX and INT_MIN. Skipping it also keeps the
        // subtractions below from overflowing.
        if (lo[i] > hi[i]) {
            continue;
        }
        const int x0 = std::max(lo[i] - box.x1, 0);
        const int x1 = std::min(hi[i] - box.x1 + 1, w);
        if (x0 < x1) {
            mask->set_rect(IntRect(IntVector2(x0, i), IntVector2(x1, i + 1)), true);
        }
    }
    return mask;
}

// Adds one band to the stroke and grows m_stroke_area, the half-open bounds that the release
// applies. A band wholly over protected regions leaves both as they were and only sets
// m_met_protected, from which the release can tell the painter the reason.
void ZtFreehandBrushTool::add_segment(const IntVector2& a, const IntVector2& b) {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !m_stroke_mask) {
        return;
    }
    IntRect rect;
    std::unique_ptr<DrawOneBitRLERunArray> seg = segment_mask(
        a, b, inq_drawing_radius(), m_stroke_mask->inq_width(), m_stroke_mask->inq_height(), &rect);
    if (!seg) {
        return;
    }
    const Drawing* d = dd->inq_draw4read();
    if (!d) {
        return;
    }
    // Nothing is painted over a region the safety toggle protects.
    if (std::unique_ptr<RegionLyrROInterface> layer = new_stroke_layer(d);
        layer && layer->inq_is_valid()) {
        const IntVector2 origin(rect.x1, rect.y1);
        std::unique_ptr<DrawRegionList> under = layer->regions_under_mask(origin, *seg);
        DrawRegionList protected_regions;
        for (int i = 0; under && i < under->size(); ++i) {
            const zt_region r = under->inq_region(i);
            if (inq_colour_protected(layer->region_colour(r))) {
                protected_regions.add_region_to_end(r);
            }
        }
        if (!protected_regions.is_empty()) {
            m_met_protected = true;
            if (std::unique_ptr<DrawOneBitRLERunArray> cut =
                    layer->mask_of_regions(protected_regions, rect, true)) {
                // cut was made for the same rect as seg, so the two line up at offset 0, 0.
                seg->draw_line_into(*cut, IntVector2(0, 0), DrawOneBitRLERunLine::not1_and2);
            }
        }
    }
    const IntRect set = seg->pixels_set();
    if (!set.rect_is_empty()) {
        m_stroke_mask->draw_line_into(*seg, IntVector2(rect.x1, rect.y1),
                                      DrawOneBitRLERunLine::or_);
        // set is relative to seg: with rect at 40, 30 and set starting at 2, 1, the added area
        // starts at 42, 31 in the drawing.
        IntRect added(IntVector2(set.x1 + rect.x1, set.y1 + rect.y1),
                      IntVector2(set.x2 + rect.x1, set.y2 + rect.y1));
        if (m_stroke_area.rect_is_empty()) {
            // The first area is taken as it is, since the union below would count the corners of
            // an empty rect as painted.
            m_stroke_area = added;
        } else {
            m_stroke_area = IntRect(IntVector2(std::min(m_stroke_area.x1, added.x1),
                                               std::min(m_stroke_area.y1, added.y1)),
                                    IntVector2(std::max(m_stroke_area.x2, added.x2),
                                               std::max(m_stroke_area.y2, added.y2)));
        }
        // Must come before the drawing is given back, because the highlight is rendered from it.
        highlight(d, added);
    }
    dd->finished_with_draw(&d);
}

// Renders the stroke so far, within rect, to a pixmap and repaints it at once. The pixmaps are
// kept until the stroke ends, because a repaint of the canvas in the meantime has to draw them
// again. Nothing is kept for a segment out of view.
void ZtFreehandBrushTool::highlight(const Drawing* d, const IntRect& rect) {
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    if (!canvas || !dd) {
        return;
    }
    IntZoom2 int_zoom;
    IntVector2 int_offset(0, 0);
    Zoom2 zoom;
    Vector2 position(0, 0);
    const BoundingBox area = dd->inq_drawable_update_parameters(
        BoundingBox(dd->draw2canvas(rect)), &int_zoom, &int_offset, &zoom, &position);
    if (area.is_empty()) {
        return;
    }
    const std::unique_ptr<LCol2VisAtt> map = new_stroke_colour_map();
    std::unique_ptr<DrawableUpdate> update = new_stroke_highlight(
        d, int_zoom, int_offset, map.get(), m_stroke_mask.get(), IntVector2(0, 0), m_brush_colour);
    if (!update) {
        return;
    }
    // Only the visible part, widened to whole blocks of a reduced view so
    // the averaged output pixels line up with the canvas's own render.
    const IntRect drawing(IntVector2(0, 0), IntVector2(d->inq_width(), d->inq_height()));
    IntRect render = rect;
    render.set_intersection(dd->canvas2draw(area));
    render.set_intersection(drawing);
    if (render.rect_is_empty()) {
        return;
    }
    const int red = std::max(1, int_zoom.inq_x_red());
    const int red_y = std::max(1, int_zoom.inq_y_red());
    // With a reduction of 4, x from 5 to 13 becomes 4 to 16. Clipping to the drawing afterwards
    // may cut the last block short.
    render = IntRect(IntVector2(render.x1 / red * red, render.y1 / red_y * red_y),
                     IntVector2(ceil_to(render.x2, red), ceil_to(render.y2, red_y)));
    render.set_intersection(drawing);
    if (render.rect_is_empty()) {
        return;
    }
    update->set_area(render);
    if (!update->update()) {
        return;
    }
    ++m_highlight_count;
    const IntRect shown = update->inq_area();
    Highlight h;
    h.pixmap = update->get_allocated_pixmap();
    h.box = BoundingBox(dd->draw2canvas(shown));
    redraw_area(h.box);
    m_highlights.push_back(std::move(h));
    redraw_now();
}

// Without a colour map the brush is shown in KRVColour(0.0). The outline's colour is derived from
// the brush colour, so it must be picked after it.
void ZtFreehandBrushTool::take_colour(const TemplateColour& c) {
    m_stroke_colour = c;
    const std::unique_ptr<LCol2VisAtt> map = new_stroke_colour_map();
    m_brush_colour = map ? KRVColour(map->inq_vis_att(c).getOldColour()) : KRVColour(0.0);
    pick_highlight_colour(m_brush_colour, &m_outline_colour, 0);
}

// Clears what an earlier stroke left, then makes a mask only for an editable drawing. A null mask
// is what keeps the drags and the release from painting. A resize press returns before all this.
void ZtFreehandBrushTool::zttool_mouse_down(const KRVMouseEvent* event) {
    m_resizing = event && (event->inq_modifiers() & resize_flag) != 0;
    if (m_resizing) {
        return;
    }
    m_highlights.clear();
    m_stroke_area = IntRect();
    m_stroke_mask.reset();
    m_met_protected = false;
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !inq_drawing_editable()) {
        return;
    }
    const Drawing* d = dd->inq_draw4read();
    if (!d) {
        return;
    }
    m_stroke_mask = std::make_unique<DrawOneBitRLERunArray>(d->inq_width(), d->inq_height(), 0);
    dd->finished_with_draw(&d);
    take_colour(CurrLColManager::inq_sysmanager()->inq_currlcol());
    // Comes before held_size, which rounds the radius that this call brings to the present zoom.
    rescale();
    m_size = held_size(shared_radius);
    IntVector2 px;
    // A segment from a pixel to itself is a single disc, so a click without a drag leaves a dot.
    if (inq_press_pixel(&px)) {
        add_segment(px, px);
    }
}

void ZtFreehandBrushTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (!event) {
        return;
    }
    const Vector2 screen = event->inq_screen_location();
    if (m_resizing) {
        const Vector2 last = inq_last_screen_point();
        // The x and y motion are added, and each 8 pixels make one step, rounded away from zero. A
        // sum of 5 gives 0.625 and a step of 1; a sum of -9 gives -1.125 and a step of -2. Even a
        // small motion therefore changes the size, until held_size stops it at a limit.
        const double v = ((screen.x - last.x) + (screen.y - last.y)) / 8.0;
        const int step = v > 0 ? static_cast<int>(std::ceil(v)) : -static_cast<int>(std::ceil(-v));
        shared_radius = held_size(round_half_up(shared_radius) + double(step));
        m_size = static_cast<int>(shared_radius);
        redraw_overlay();
        return;
    }
    move_outline(IntVector2(round_half_up(screen.x), round_half_up(screen.y)));
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || !m_stroke_mask) {
        return;
    }
    Vector2 from = inq_last_point();
    Vector2 to = event->inq_location();
    // The clipping starts from a point inside the drawing. Turning the segment round covers the
    // same stretch, and with both ends outside nothing is added.
    if (!dd->canvasindraw(from)) {
        std::swap(from, to);
    }
    IntVector2 a;
    IntVector2 b;
    if (dd->canvasindraw(from) && clip_to_drawing(from, to, &a, &b)) {
        add_segment(a, b);
    }
}

void ZtFreehandBrushTool::zttool_mouse_up() {
    DisplayDraw* dd = inq_displaydraw();
    KRVString unchanged;
    // Stays false for a resize press, whose release therefore leaves the message on show alone.
    bool stroked = false;
    if (!m_resizing && m_stroke_mask && dd) {
        if (Drawing* d = dd->inq_draw4readwrite()) {
            bool changed = false;
            if (!m_stroke_area.rect_is_empty()) {
                // Only the stroke's bounds are copied; the corner passed along with the part tells
                // apply_stroke where it belongs.
                const DrawOneBitRLERunArray part(*m_stroke_mask, m_stroke_area);
                const KRVString label = apply_stroke(
                    d, IntVector2(m_stroke_area.x1, m_stroke_area.y1), part, m_stroke_colour);
                ChangeMngr* undo = d->inq_changemngr();
                // A null label, a missing change manager or an end_update that returns false each
                // count as unchanged; end_update is called only when the first two are in order.
                changed = !label.is_null() && undo != nullptr && undo->end_update(label);
            }
            // A stroke that leaves the drawing as it was records no step:
            // the painter is told why.
            if (!changed) {
                // Asked before the stroke's area is cleared below, as the reason is worked out
                // from it.
                unchanged = inq_unchanged_reason(d);
            }
            stroked = true;
            const IntRect area = m_stroke_area;
            dd->finished_with_draw(&d);
            if (!area.rect_is_empty()) {
                redraw_area(BoundingBox(dd->draw2canvas(area)));
            }
        }
    }
    // A stroke that painted leaves no earlier reason standing.
    if (ZtDrawCanvas* canvas = inq_canvas(); canvas && stroked) {
        canvas->report_message(unchanged);
    }
    // The boxes are needed for the redraw, so the list is emptied after it.
    for (const Highlight& h : m_highlights) {
        redraw_area(h.box);
    }
    m_highlights.clear();
    m_stroke_mask.reset();
    m_stroke_area = IntRect();
    m_resizing = false;
}

// The order of the tests gives the reason. No area and nothing protected means the stroke touched
// nothing, and there is nothing to say. A colour the drawing's templates cannot map comes next.
// After that, an area means that unprotected pixels were reached and had the colour already, and
// no area means that protection took them all.
KRVString ZtFreehandBrushTool::inq_unchanged_reason(const Drawing* d) const {
    if (m_stroke_area.rect_is_empty() && !m_met_protected) {
        return KRVString();
    }
    const bool ink = inq_id() == ZtDrawToolkit::inkbrush;
    const KRVString not_done(ink ? "Not inked: " : "Not painted: ");
    if (d->inq_templates_used()->to_lcolour(m_stroke_colour) == ZT_NO_LCOLOUR) {
        return not_done + "drawing " + d->inq_name() + " does not use the colour's model";
    }
    if (!m_stroke_area.rect_is_empty()) {
        return not_done + "the stroke is all " + m_stroke_colour.inq_name() + " already";
    }
    return not_done + (ink ? "the Ink Line Toggle" : "the Paint Toggle") + " protects it all";
}

// no_size marks both a missing size and a missing position, and either gives an empty box. The
// outer ring is drawn at m_size + 1, so + 3 leaves 2 pixels for the pen: size 8 reaches 11 screen
// pixels each way.
BoundingBox ZtFreehandBrushTool::outline_area(const IntVector2& at) const {
    ZtDrawCanvas* canvas = inq_canvas();
    if (canvas == nullptr || m_size == no_size || at.x == no_size) {
        return BoundingBox();
    }
    // The outer ring and its pen's width.
    const double half = m_size + 3;
    return BoundingBox(canvas->screen2canvas(Vector2(at.x - half, at.y - half)),
                       canvas->screen2canvas(Vector2(at.x + half, at.y + half)));
}

// m_outline_drawn gathers each place the overlay drew the outline since the last wipe, so one
// redraw covers them all.
void ZtFreehandBrushTool::wipe_outline() {
    redraw_area(m_outline_drawn);
    m_outline_drawn = BoundingBox();
}

void ZtFreehandBrushTool::move_outline(const IntVector2& at) {
    if (at == m_cursor_point) {
        return;
    }
    // Where it was drawn is drawn again without it (a repaint of part of
    // the canvas, a stroke's, may have drawn it anywhere it went), then
    // where it goes.
    wipe_outline();
    m_cursor_point = at;
    redraw_area(outline_area(at));
}

void ZtFreehandBrushTool::hide_outline() {
    // Cleared before the wipe, so that a repaint cannot draw the outline again.
    m_cursor_point = IntVector2(no_size, no_size);
    wipe_outline();
}

void ZtFreehandBrushTool::zttool_unselected() {
    hide_outline();
    // The next update or press takes the size afresh from the shared radius, which another brush
    // may have changed by then.
    m_size = no_size;
}

void ZtFreehandBrushTool::zttool_update() {
    rescale();
    bool changed = false;
    // While resizing the outline stays where it is, so the ring grows or shrinks round one point.
    if (!m_resizing) {
        if (ZtDrawCanvas* canvas = inq_canvas()) {
            // The canvas keeps the last point it saw after the pointer has
            // left: an outline there would stay where nobody paints, and
            // come back with every repaint (an Undo's) until it returns.
            if (canvas->inq_pointer_in_view() || inq_button_down()) {
                const Vector2 s = canvas->canvas2screen(canvas->inq_c_current_mouse_pos());
                move_outline(IntVector2(round_half_up(s.x), round_half_up(s.y)));
            } else {
                hide_outline();
            }
        }
    }
    // Read after rescale, so a change of zoom shows up here as a new size and redraws the rings.
    const int size = held_size(shared_radius);
    changed |= size != m_size;
    m_size = size;
    const TemplateColour current = CurrLColManager::inq_sysmanager()->inq_currlcol();
    if (current != m_stroke_colour) {
        take_colour(current);
        changed = true;
    }
    if (changed) {
        redraw_overlay();
    }
}

void ZtFreehandBrushTool::mouse_moved(const KRVMouseEvent* event) {
    if (ZtDrawCanvas* canvas = inq_canvas(); canvas && event) {
        // Stored first, because zttool_update places the outline from the canvas's position and
        // not from the event.
        canvas->set_c_current_mouse_pos(event->inq_location());
    }
    update();
    redraw_now();
}

// Stores no position: the update finds that the pointer has left the view and hides the outline,
// unless a button is still down.
void ZtFreehandBrushTool::mouse_left() {
    update();
    redraw_now();
}

void ZtFreehandBrushTool::zttool_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!painter) {
        return;
    }
    // Drawn in the order they were added. Each was rendered from the whole stroke so far, so where
    // boxes overlap the later one is the more complete and must come on top.
    for (const Highlight& h : m_highlights) {
        PixmapPainterImage image(h.pixmap.get());
        if (image.is_valid()) {
            const Vector2 lo = h.box.inq_min();
            const Vector2 hi = h.box.inq_max();
            const Vector2 corners[4] = {Vector2(lo.x, hi.y), hi, Vector2(hi.x, lo.y), lo};
            painter->draw_image(image.inq_image(), corners);
        }
    }
}

void ZtFreehandBrushTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!painter || !canvas || m_size == no_size || m_cursor_point.x == no_size) {
        return;
    }
    const Vector2 at(m_cursor_point.x, m_cursor_point.y);
    // A position outside the canvas's screen area draws nothing, and nothing is added to the
    // places to wipe.
    if (!canvas->inq_s_area().is_inside(at)) {
        return;
    }
    const Vector2 c = canvas->screen2canvas(at);
    // The middle and inner rings take the brush colour, the outer one the outline colour. Size 1
    // gives radii 1, 0 and 2, and the ring of radius 0 is skipped.
    const struct {
        int radius;
        const KRVColour& colour;
    } rings[] = {
        {m_size, m_brush_colour}, {m_size - 1, m_brush_colour}, {m_size + 1, m_outline_colour}};
    for (const auto& ring : rings) {
        if (ring.radius <= 0) {
            continue;
        }
        painter->setcolour(ring.colour);
        painter->newpath();
        // The radius goes from screen to canvas units, so the ring keeps its size on screen at any
        // zoom.
        painter->arc(c.x, c.y, canvas->screen2canvas_length(ring.radius), 0, 360);
        painter->stroke();
    }
    // Noted for wipe_outline, which would otherwise leave this ring standing when the pointer
    // moves on.
    m_outline_drawn.add(outline_area(m_cursor_point));
}
