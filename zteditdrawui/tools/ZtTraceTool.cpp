/*
 * Runs a trace stroke from press to release. The press reads from the shown drawing whether the
 * stroke may grow it or change region lines, dragging adds pixels to two lists, and painting draws
 * and empties the list of new points while the full list waits for the release. The release stamps
 * the brush along the full list into a greyscale, hands that to the drawing and only then closes
 * the undo step. Stroke points are drawing pixels with y upward; stamp positions are pixmap cells
 * with rows from the top. What a stamp does to the cells and what gets recorded is left to the
 * subclasses.
 */
#include "zteditdrawui/tools/ZtTraceTool.h"

#include <cmath>
#include <cstdlib>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

// The shown drawing lent for the scope, given back on every path.
template <class D>
struct Borrow {
    DisplayDraw* dd;
    // Stays null when there is no display or it lends nothing; the destructor then gives nothing
    // back, so users must test it first.
    D* d = nullptr;
    explicit Borrow(DisplayDraw* display) : dd(display) {
        if (dd) {
            if constexpr (std::is_const_v<D>) {
                d = dd->inq_draw4read();
            } else {
                d = dd->inq_draw4readwrite();
            }
        }
    }
    ~Borrow() {
        if (d) {
            dd->finished_with_draw(&d);
        }
    }
    // A copy would give the same drawing back twice.
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
};

bool g_adds_region_without_app = false;

}  // namespace

bool ZtTraceTool::inq_trace_adds_region() {
    PigmoraApp_PBC* app = PigmoraApp_PBC::inq_pigmora_app();
    const PigmoraPrefs* prefs = app ? app->inq_pigmora_prefs() : nullptr;
    return prefs ? prefs->inq_trace_adds_region() : g_adds_region_without_app;
}

void ZtTraceTool::set_trace_adds_region_without_app(bool on) {
    g_adds_region_without_app = on;
}

ZtTraceTool::ZtTraceTool(ZtDrawToolkit* toolkit, int id) : ZtTool(toolkit, id) {
    set_tool_cursor(70);
    m_manages_crosshair = true;
}

ZtTraceTool::~ZtTraceTool() = default;

// Leaves *px untouched when it returns false, so a caller must check the result or know that a
// display exists.
bool ZtTraceTool::canvas_to_pixel(const Vector2& c, IntVector2* px) const {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd) {
        return false;
    }
    *px = IntVector2::rounddown(dd->inq_zoom_d2c().unzoom(c));
    return true;
}

Vector2 ZtTraceTool::pixel_to_canvas(const IntVector2& px) const {
    DisplayDraw* dd = inq_displaydraw();
    // The width is cut to a whole number before the parity test, so 3.7 counts as 3. Pixel (4, 7)
    // gives (4.5, 7.5) for width 3 and (4, 8) for width 4, before zooming.
    const Vector2 p = (static_cast<long long>(m_line_width) % 2 == 1)
                          ? Vector2(px.x + 0.5, px.y + 0.5)
                          : Vector2(px.x, px.y + 1.0);
    return dd ? dd->inq_zoom_d2c().zoom(p) : p;
}

// Brings the cached drawing id, resolution, line width and outline size up to date. It also turns
// outline tracking back on after a release has stopped it.
void ZtTraceTool::zttool_update() {
    m_outline_tracking = true;
    if (!m_show_outline) {
        m_manages_crosshair = true;
    }
    if (DisplayDraw* dd = inq_displaydraw()) {
        // The resolution is read only when another drawing is shown. If the drawing can't be
        // borrowed the old id stays, so the next update tries again.
        if (dd->inq_id() != m_drawing_id) {
            Borrow<const Drawing> b(dd);
            if (b.d) {
                m_drawing_id = dd->inq_id();
                const double dpi = b.d->inq_align_info().inq_dpi();
                m_drawing_dpi = dpi > 0 ? dpi : 60.0;
            }
        }
    } else {
        m_drawing_id = -1;
    }
    if (TracedLineQualityWin_PBC* win = TracedLineQualityWin_PBC::inq_win()) {
        m_line_width = win->inq_line_width();
    }
    const ZtDrawCanvas* canvas = inq_canvas();
    const double scale = canvas ? canvas->GraphicCanvas_PBC::inq_zoom() : 1.0;
    // Width in pixels becomes a size on screen: at zoom 2, width 10 and 120 dpi this is 2 * 60 *
    // 10 / 120 = 10. The fallback of 60 above keeps the divisor positive.
    m_outline_size = scale * 60.0 * m_line_width / m_drawing_dpi;
    if (m_outline) {
        m_outline->set_size(m_outline_size, m_outline_size);
    }
}

// Snaps the point to a drawing pixel and back, so the outline moves in whole pixels as the stamps
// do. Without a display the raw point is used.
void ZtTraceTool::place_outline(const Vector2& canvas_point) {
    ZtDrawCanvas* canvas = inq_canvas();
    if (!canvas) {
        return;
    }
    Vector2 p = canvas_point;
    IntVector2 px;
    if (canvas_to_pixel(canvas_point, &px)) {
        p = pixel_to_canvas(px);
    }
    m_outline_point = canvas->canvas2screen(p);
    m_outline_away = false;
    redraw_overlay();
}

void ZtTraceTool::mouse_left() {
    // Left where the pointer went out, it would stay drawn where nobody
    // traces, and come back with every repaint (an Undo's).
    if (!m_outline_away) {
        m_outline_away = true;
        redraw_overlay();
        redraw_now();
    }
}

void ZtTraceTool::mouse_moved(const KRVMouseEvent* event) {
    ZtTool::mouse_moved(event);
    // Tracking is off between a release and the next update, so plain moves leave the outline
    // where it is; drags place it regardless of the flag.
    if (m_outline_tracking && event) {
        place_outline(event->inq_location());
        redraw_now();
    }
}

void ZtTraceTool::zttool_mouse_down(const KRVMouseEvent* event) {
    {
        Borrow<const Drawing> b(inq_displaydraw());
        // The stroke's step is closed on the drawing it was drawn on, even
        // when no update ran since that drawing was shown.
        if (b.d) {
            m_drawing_id = b.dd->inq_id();
            const double dpi = b.d->inq_align_info().inq_dpi();
            m_drawing_dpi = dpi > 0 ? dpi : 60.0;
        }
        const bool processed = b.d && b.d->inq_is_processed();
        // Region changes need a processed drawing and growth an unprocessed one, so a stroke never
        // has both. Both flags must be set before start_stroke, which reads m_may_grow.
        m_adds_region = processed && inq_trace_adds_region();
        m_may_grow = b.d && !processed && m_grows_unprocessed;
    }
    if (inq_collects_points() && event) {
        start_stroke(event->inq_location());
    }
    ZtTool::zttool_mouse_down(event);
}

void ZtTraceTool::start_stroke(const Vector2& p) {
    DisplayDraw* dd = inq_displaydraw();
    IntVector2 px;
    if (!dd || !canvas_to_pixel(p, &px)) {
        return;
    }
    // A press outside a drawing that can't grow collects nothing, but later drag segments can
    // still enter the drawing and begin the stroke there.
    if (m_may_grow || dd->canvasindraw(p)) {
        m_stroke_points.add(px);
        m_new_points.add(px);
        redraw_overlay();
    }
}

// Drags pass the new pointer position as a and the previous one as b, so the path runs from b to
// a.
void ZtTraceTool::add_segment(const Vector2& a, const Vector2& b) {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd) {
        return;
    }
    IntVector2 pa;
    IntVector2 pb;
    if (m_may_grow) {
        canvas_to_pixel(a, &pa);
        canvas_to_pixel(b, &pb);
    } else {
        // Clipping needs one end inside the drawing. If a is outside, b is taken as the inner end,
        // and when that is outside too the segment is dropped, even if it crosses the drawing.
        const bool a_inside = dd->canvasindraw(a);
        const Vector2& inner = a_inside ? a : b;
        const Vector2& outer = a_inside ? b : a;
        if (!dd->canvasindraw(inner)) {
            return;
        }
        IntVector2 in_px;
        IntVector2 out_px;
        if (!clip_to_drawing(inner, outer, &in_px, &out_px)) {
            return;
        }
        // Undoes the inner/outer swap, so that pa belongs to a and pb to b again and the drawing
        // order is kept.
        pa = a_inside ? in_px : out_px;
        pb = a_inside ? out_px : in_px;
    }
    // Appended along the path (previous point first), so the stamped line
    // runs where the pointer went. A segment of one pixel is collected again
    // (a click: press and release stamp there once).
    const int before = m_stroke_points.inq_n_points();
    if (before > 0 && m_stroke_points.inq_point(before - 1) == pb && pa != pb) {
        IntPoint2PixList line;
        line.add(pb, pa);
        // Starts at 1 because entry 0 is pb, already the last point of the stroke; adding it again
        // would stamp that cell an extra time.
        for (size_t i = 1; i < line.inq_points().size(); ++i) {
            m_stroke_points.add(line.inq_points()[i]);
            m_new_points.add(line.inq_points()[i]);
        }
    } else {
        m_stroke_points.add(pb, pa);
        m_new_points.add(pb, pa);
    }
    redraw_overlay();
}

void ZtTraceTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (event) {
        place_outline(event->inq_location());
        if (inq_collects_points()) {
            add_segment(event->inq_location(), inq_last_point());
        }
    }
    ZtTool::zttool_mouse_dragged(event);
}

// Paints only what was collected since the last paint. The list is emptied last because pts refers
// to its contents; m_stroke_points keeps the whole path for render_stroke.
void ZtTraceTool::zttool_draw_self(GraphicCanvasPainter_PBC* painter) {
    if (!painter || !inq_collects_points()) {
        return;
    }
    painter->setrgbacolor(m_preview_colour.inq_red(), m_preview_colour.inq_green(),
                          m_preview_colour.inq_blue(), 1.0);
    const std::vector<IntVector2>& pts = m_new_points.inq_points();
    for (size_t i = 1; i < pts.size(); ++i) {
        draw_pixel_segment(painter, pts[i - 1], pts[i], m_line_width);
    }
    // A lone point has no segment, so it is drawn as one from itself to itself.
    if (pts.size() == 1) {
        draw_pixel_segment(painter, pts[0], pts[0], m_line_width);
    }
    m_new_points.purge_list();
}

void ZtTraceTool::draw_preview_segment(GraphicCanvasPainter_PBC* painter, const Vector2& a,
                                       const Vector2& b, double width) {
    IntVector2 pa;
    IntVector2 pb;
    if (canvas_to_pixel(a, &pa) && canvas_to_pixel(b, &pb)) {
        draw_pixel_segment(painter, pa, pb, width);
    }
}

void ZtTraceTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    ZtTool::zttool_draw_self_overlay(painter);
    if (!painter || !m_outline) {
        return;
    }
    const KRVRectangle frame = painter->inq_visible_screen_area();
    const bool inside = m_outline_point.x >= frame.inq_left() &&
                        m_outline_point.x <= frame.inq_left() + frame.inq_width() &&
                        m_outline_point.y >= frame.inq_bottom() &&
                        m_outline_point.y <= frame.inq_bottom() + frame.inq_height();
    if (inside && !m_outline_away) {
        // The centre is kept current even while the outline is hidden by m_show_outline.
        m_outline->set_centre(m_outline_point.x, m_outline_point.y);
        if (m_show_outline) {
            m_outline->draw(painter);
        }
    }
}

void ZtTraceTool::zttool_mouse_up() {
    zttool_apply_edits();
    ZtTool::zttool_mouse_up();
    m_outline_tracking = false;
}

// The order matters: render_stroke makes the recordings that the step is to hold, and
// end_trace_change closes it.
void ZtTraceTool::zttool_apply_edits() {
    render_stroke();
    end_trace_change();
}

// Works by the id remembered at the press or the last update, not by what is shown now. The unlock
// is paired with a successful lock only.
bool ZtTraceTool::end_trace_change() {
    if (m_drawing_id == -1) {
        return false;
    }
    Drawing* d = DrawingProvider::lock(m_drawing_id);
    if (!d) {
        return false;
    }
    const bool made = d->inq_change_recorder()->end(step_label);
    DrawingProvider::unlock(m_drawing_id);
    return made;
}

void ZtTraceTool::add_region_lines(const IntPoint2PixList& px) {
    Borrow<Drawing> b(inq_displaydraw());
    if (b.d) {
        b.d->draw_line(px, m_adds_lines);
    }
}

// Walks the line with integer error steps, one cell along the longer axis per stamp. From (0, 0)
// to (5, 2), e starts at 2 * 2 - 5 = -1 and the stamps fall on (0,0), (1,0), (2,1), (3,1), (4,2)
// and (5,2).
void ZtTraceTool::stamp_line(KRVPixmap* target, const KRVPixmap& brush, const IntVector2& from,
                             const IntVector2& to, int grey) {
    const IntRect whole(IntVector2(0, 0), target->inq_width(), target->inq_height());
    auto stamp_at = [&](const IntVector2& pos) {
        IntRect clip = whole.intersection(IntRect(pos, brush.inq_width(), brush.inq_height()));
        if (clip.rect_is_empty()) {
            return;
        }
        // Moves the clip from target cells to brush cells: a brush placed at (-2, 3) loses its
        // first two columns, so its clip starts at column 2, row 0. A brush wholly outside has
        // returned already.
        clip = IntRect(clip.get_bottom_left() - pos, clip.get_top_right() - pos);
        stamp(target, brush, pos, clip, grey);
    };
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx == 0 && dy == 0) {
        stamp_at(from);
        return;
    }
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const bool y_major = std::abs(dy) > std::abs(dx);
    const int major = y_major ? std::abs(dy) : std::abs(dx);
    const int minor = y_major ? std::abs(dx) : std::abs(dy);
    int e = 2 * minor - major;
    IntVector2 p = from;
    for (int i = 0; i <= major; ++i) {
        stamp_at(p);
        while (e >= 0 && minor > 0) {
            if (y_major) {
                p.x += sx;
            } else {
                p.y += sy;
            }
            e -= 2 * major;
        }
        if (y_major) {
            p.y += sy;
        } else {
            p.x += sx;
        }
        e += 2 * minor;
    }
}

// Applies the collected path to the greyscale in one go, then redraws, refreshes neighbouring data
// and region lines, and empties both lists. An empty stroke changes nothing.
void ZtTraceTool::render_stroke() {
    if (m_stroke_points.is_empty()) {
        return;
    }
    DisplayDraw* dd = inq_displaydraw();
    TracedLineQualityWin_PBC* win = TracedLineQualityWin_PBC::inq_win();
    IntRect area;
    bool processed = false;
    bool grew = false;
    KRVRectangle redraw_rect;
    {
        // The inner scope gives the drawing back before the canvas is reset and before it is
        // locked again by id below.
        Borrow<Drawing> b(dd);
        std::unique_ptr<KRVPixmap> grey = b.d ? b.d->inq_grayscale(0) : nullptr;
        const KRVPixmap* brush = win ? win->inq_brush_pixmap() : nullptr;
        if (b.d && grey && brush) {
            processed = b.d->inq_is_processed();
            const int bw = brush->inq_width();
            const int bh = brush->inq_height();
            const int g = win->inq_grey_value();
            area = m_stroke_points.get_bounds();
            // Half a brush plus one pixel on each side, so that stamps centred on the outermost
            // points lie within the recorded and redrawn area.
            area.add_border(bw / 2 + 1, bh / 2 + 1);
            IntRect grid(IntVector2(0, 0), grey->inq_width(), grey->inq_height());
            bool grown = false;
            if (m_may_grow) {
                IntRect big = grid;
                big.expand_boundary_to_fit(area);
                // Growth happens only if the bordered stroke sticks out of the present grid;
                // otherwise the pixmap keeps its size.
                if (!(big.get_bottom_left() == grid.get_bottom_left() &&
                      big.get_top_right() == grid.get_top_right())) {
                    std::unique_ptr<KRVPixmap> bigger;
                    if (big.get_width() <= max_side && big.get_height() <= max_side) {
                        bigger = std::make_unique<KRVPixmap>(big.get_width(), big.get_height(),
                                                             grey->inq_pixel_type());
                        if (!bigger->inq_is_valid()) {
                            bigger.reset();
                        }
                    }
                    if (!bigger) {
                        report_error(__FILE__, __LINE__)
                            << "Could not alloc new greyscale pixmap\n";
                    } else {
                        grown = true;
                        const double dpi = grey->inq_dpi();
                        bigger->set_dpi(dpi, grey->inq_aspect());
                        const IntVector2 d = big.get_bottom_left() - grid.get_bottom_left();
                        // The origin is in units of 1/60 inch: growing 10 pixels to the left at
                        // 120 dpi moves it by -10 * 60 / 120 = -5.
                        bigger->set_origin(grey->inq_origin() + Vector2(d.x, d.y) * (60.0 / dpi));
                        // The fill must come before the copy, or it would wipe the old picture.
                        // The copy offset is a column and a row from the top: 10 pixels added on
                        // the left and 10 above give (10, 10).
                        bigger->set_colour(KRVColour(1.0));
                        bigger->copy(*grey, grid.x1 - big.x1, big.y2 - grid.y2);
                        grey = std::move(bigger);
                        grid = big;
                        // Growing can shift every old cell, so the whole new pixmap counts as
                        // changed, in its own coordinates starting at 0. The stroke points keep
                        // the old coordinates; grid holds the offset between the two.
                        area = IntRect(IntVector2(0, 0), grey->inq_width(), grey->inq_height());
                    }
                }
            }
            if (!grown) {
                area = grid.intersection(area);
            }
            // Must run before the first stamp, while the cells still hold their old values.
            record_before(*grey, area, b.d, m_drawing_id);
            const int gx = grid.x1;
            const int gy = grid.y1;
            const int h = grey->inq_height();
            auto pos = [&](const IntVector2& p) {
                // Gives the brush's top-left cell for a path pixel. With the grid at (0, 0), h 100
                // and a 5 by 5 brush, pixel (20, 30) gives column 20 - 2 = 18 and row 100 - 1 - 30
                // - 2 = 67.
                return IntVector2(p.x - gx - bw / 2, gy - bh / 2 + h - 1 - p.y);
            };
            const std::vector<IntVector2>& pts = m_stroke_points.inq_points();
            // Stamping goes by pairs, so the same pixel collected twice gives one stamp, and a
            // point shared by two segments is stamped by both.
            for (size_t i = 1; i < pts.size(); ++i) {
                stamp_line(grey.get(), *brush, pos(pts[i - 1]), pos(pts[i]), g);
            }
            const KRVRectangle redraw = dd->draw2canvas(area);
            // Has to come before set_grayscale below, where release() gives up the pixmap and
            // leaves grey null.
            record_after(*grey, area, b.d, m_drawing_id);
            if (grown) {
                BitmapAlignment a = b.d->inq_info4read()->inq_alignment();
                a.set_fc_origin(grey->inq_origin());
                b.d->inq_info4readwrite()->set_alignment(a);
                m_manages_crosshair = false;
            }
            b.d->set_grayscale(grey.release(), area, 1);
            redraw_rect = redraw;
            grew = grown;
        }
    }
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        canvas->need_redraw(redraw_rect);
        if (grew) {
            // The shown graphic still has the old size: show the grown one.
            canvas->reset_display_draw();
            // The old display pointer is not used after the reset. No region lines are lost by
            // this, since only unprocessed drawings grow.
            dd = nullptr;
        }
    }
    if (processed && !area.rect_is_empty()) {
        if (Drawing* d = DrawingProvider::lock(m_drawing_id)) {
            d->update_adjacent_info(area);
            DrawingProvider::unlock(m_drawing_id);
        }
    }
    if (m_adds_region && dd) {
        add_region_lines(m_stroke_points);
    }
    // Emptied only now because add_region_lines still needs the path; leftovers would be drawn
    // again with the next stroke.
    m_stroke_points.purge_list();
    m_new_points.purge_list();
}
