/*
 * Receives the canvas's mouse, key and drawing calls, keeps the state of a press, and hands the
 * work to zttool_ hooks that subclasses override. While a modifier key has put another tool in
 * place, calls go to that tool, which keeps press state of its own. A press runs as down, drags
 * once the path passes the threshold, then up; drags and releases without a recorded press reach
 * no hook. The rest is shared help: finding the canvas and drawing, the rubber band, clipping a
 * line to the drawing, and drawing pixel feedback in colours that stand out.
 */
#include "zteditdrawui/tools/ZtTool.h"

#include <cmath>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Zoom2.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasRedrawController.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/VBoundingBox.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

const KRVColour highlight_colours[6] = {
    KRVColour(1, 0, 0), KRVColour(0, 1, 0), KRVColour(0, 0, 1),
    KRVColour(0, 1, 1), KRVColour(1, 0, 1), KRVColour(1, 1, 0),
};

// Sums the differences of the three channels. Red against yellow differs by 1 in green and passes;
// red against (1, 0.5, 0) differs by 0.5 and does not. The limit sits just under 1 so that
// rounding cannot fail a full channel's difference.
bool differs_enough(const KRVColour& a, const KRVColour& b) {
    return std::fabs(a.inq_red() - b.inq_red()) + std::fabs(a.inq_green() - b.inq_green()) +
               std::fabs(a.inq_blue() - b.inq_blue()) >=
           0.99;
}

int wrap6(int i) {
    // The remainder of a negative number is negative or zero in C++, hence the added 6: -1 gives
    // 5, and 13 gives 1.
    return ((i % 6) + 6) % 6;
}

}  // namespace

ZtTool::ZtTool(ZtDrawToolkit* toolkit, int id) : GraphicTool(id, toolkit), m_toolkit(toolkit) {}

ZtTool::~ZtTool() = default;

// --- Dispatch to the modifier tool ----------------------------------------

void ZtTool::draw_self(GraphicCanvasPainter_PBC* painter) {
    ZtTool* tool = active();
    tool->zttool_draw_self(painter);
    if (tool->zttool_wants_overlay()) {
        tool->zttool_draw_self_overlay(painter);
    }
}

void ZtTool::draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    active()->zttool_draw_self_overlay(painter);
}

bool ZtTool::wants_overlay() const {
    return active()->zttool_wants_overlay();
}

// Ignored here; a tool that follows the pointer without a button, as ZtRegionPickTool does,
// overrides this.
void ZtTool::mouse_moved(const KRVMouseEvent*) {}

void ZtTool::tool_selected() {
    active()->zttool_selected();
}

void ZtTool::tool_unselected() {
    active()->zttool_unselected();
}

void ZtTool::tool_apply_edits() {
    active()->zttool_apply_edits();
}

KRVString ZtTool::inq_pending_edit_label() const {
    return active()->zttool_pending_edit_label();
}

bool ZtTool::key_down(const KRVKeyEvent* event) {
    return active()->zttool_key_down(event);
}

bool ZtTool::key_up(const KRVKeyEvent* event) {
    return active()->zttool_key_up(event);
}

void ZtTool::update() {
    const bool shown = inq_displaydraw() != nullptr;
    // The crosshair flag is kept opposite to whether a drawing is shown, so the two being equal
    // means it is out of date. The window is told just on that change, not on each update.
    if (m_manages_crosshair && m_crosshair_shown == shown) {
        m_crosshair_shown = !shown;
        if (m_toolkit && m_toolkit->inq_window()) {
            m_toolkit->inq_window()->set_crosshair_cursor(m_crosshair_shown);
        }
    }
    // The hook is skipped without a shown drawing.
    if (shown) {
        active()->zttool_update();
    }
}

// --- Mouse protocol --------------------------------------------------------

void ZtTool::note_event_canvas(const KRVMouseEvent* event) {
    // An event from another kind of canvas leaves the remembered one in place.
    if (auto* canvas = dynamic_cast<ZtDrawCanvas*>(event->inq_canvas())) {
        m_event_canvas = canvas;
    }
}

void ZtTool::mouse_down(const KRVMouseEvent* event) {
    // The modifier tool gets the whole event and records the press itself; this tool's
    // m_button_down stays false meanwhile.
    if (m_modifier_tool) {
        m_modifier_tool->mouse_down(event);
        return;
    }
    if (!event) {
        return;
    }
    m_drag_distance = 0;
    m_moved = false;
    // Must come before inq_canvas(), which prefers the canvas remembered here; the screen position
    // has to be worked out with the view that was pressed.
    note_event_canvas(event);
    m_button_down = true;
    m_press_point = m_last_point = event->inq_location();
    ZtDrawCanvas* canvas = inq_canvas();
    m_press_screen_point = m_last_screen_point =
        canvas ? canvas->canvas2screen(m_press_point) : event->inq_screen_location();
    zttool_mouse_down(event);
}

void ZtTool::add_drag_distance(const KRVMouseEvent* event, Vector2* location, Vector2* screen) {
    note_event_canvas(event);
    *location = event->inq_location();
    ZtDrawCanvas* canvas = inq_canvas();
    *screen = canvas ? canvas->canvas2screen(*location) : event->inq_screen_location();
    // Adds up the length of the path in screen pixels, not the distance from the press. With a
    // threshold of 15, going 8 pixels right and 8 back makes 16 and counts as a drag, although the
    // pointer is where it began. Screen pixels keep the threshold the same to the hand at any
    // zoom.
    const double step = (*screen - m_last_screen_point).length();
    // One infinite or NaN step would spoil the sum for the rest of the press.
    if (std::isfinite(step)) {
        m_drag_distance += step;
    }
    m_moved = inq_drag_threshold() <= m_drag_distance;
}

void ZtTool::mouse_dragged(const KRVMouseEvent* event) {
    if (m_modifier_tool) {
        m_modifier_tool->mouse_dragged(event);
        return;
    }
    // Drags can arrive here without a press of this tool's own: when modifiers_changed drops a
    // modifier tool in mid-drag, the rest of that drag comes to this tool and must do nothing.
    if (!event || !m_button_down) {
        return;
    }
    Vector2 location;
    Vector2 screen;
    add_drag_distance(event, &location, &screen);
    if (m_moved) {
        zttool_mouse_dragged(event);
    }
    // Set after the hook, which therefore still finds the previous position in m_last_point. They
    // advance below the threshold too, since the next step is measured from here.
    m_last_point = location;
    m_last_screen_point = screen;
    // The update comes first so that the immediate redraw shows the state of this event.
    if (m_refresh_while_dragging) {
        update();
        redraw_now();
    }
}

void ZtTool::mouse_up(const KRVMouseEvent* event) {
    if (m_modifier_tool) {
        m_modifier_tool->mouse_up(event);
        return;
    }
    if (event && m_button_down) {
        Vector2 location;
        Vector2 screen;
        // The release position is treated as a last drag, so a tool finishes where the button came
        // up even if no drag event reported that point.
        add_drag_distance(event, &location, &screen);
        if (m_moved) {
            zttool_mouse_dragged(event);
        }
        // The hook runs with m_button_down and m_moved still set; ZtSmartFillTool reads
        // inq_moved() in it to tell a box from a click.
        zttool_mouse_up();
        m_button_down = false;
    }
    m_moved = false;
}

// --- Modifier tools --------------------------------------------------------

void ZtTool::show_cursor_change() {
    // A modifier tool lends its cursor; once it is gone the cursor saved by set_tool_cursor
    // returns.
    set_cursor(m_modifier_tool ? m_modifier_tool->inq_cursor() : m_own_cursor);
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        canvas->change_cursor();
    }
}

void ZtTool::modifiers_changed(const KRVKeyEvent* event) {
    if (!event) {
        return;
    }
    const int flags = event->inq_modifiers();
    // The tool in charge hears of the new flags first, before it may be replaced below.
    active()->zttool_modifiers_changed(flags);
    const int id = m_toolkit ? m_toolkit->inq_modifier_tool(flags) : no_tool;
    bool redraw = false;
    bool cursor = false;
    // A modifier tool that no longer fits the flags is dropped before another is considered. Going
    // from one modifier tool to another therefore passes through this tool: it is selected here
    // and unselected again below.
    if (m_modifier_tool && m_modifier_tool->inq_id() != id) {
        // Letting go of the modifier in mid-drag ends the stroke as a release would, with the last
        // position the tool was given. The press flags are cleared by hand because mouse_up is not
        // involved.
        if (m_modifier_tool->m_button_down) {
            m_modifier_tool->zttool_mouse_up();
            m_modifier_tool->m_button_down = false;
            m_modifier_tool->m_moved = false;
        }
        redraw = redraw || m_modifier_tool->zttool_wants_overlay();
        m_modifier_tool->zttool_unselected();
        zttool_selected();
        m_modifier_tool.reset();
        cursor = true;
    }
    if (!m_modifier_tool && !m_button_down && id != no_tool && id != inq_id() && m_toolkit) {
        std::unique_ptr<GraphicTool> made(m_toolkit->create_tool(id));
        // A tool that is not a ZtTool has none of the hooks needed here; it is destroyed with
        // made, and this tool stays in charge.
        if (auto* tool = dynamic_cast<ZtTool*>(made.get())) {
            redraw = redraw || zttool_wants_overlay();
            zttool_unselected();
            // Ownership passes to m_modifier_tool; without the release both pointers would delete
            // the tool.
            made.release();
            m_modifier_tool.reset(tool);
            // Gives the new tool the canvas in use, so that it works there before its first mouse
            // event.
            m_modifier_tool->m_event_canvas = m_event_canvas;
            m_modifier_tool->zttool_selected();
            cursor = true;
        }
    }
    if (cursor) {
        show_cursor_change();
    }
    // Asked for when a tool that left the charge wanted an overlay, whose marks would otherwise
    // stay on the canvas.
    if (redraw) {
        redraw_overlay();
    }
}

// --- Defaults of the tool's own operations ---------------------------------

void ZtTool::zttool_mouse_down(const KRVMouseEvent* event) {
    // A subclass that overrides the mouse hooks must call these versions as well, or its rubber
    // band is never made, moved or removed.
    if (!m_uses_rubber_band) {
        return;
    }
    m_rubber_band = std::make_unique<VBoundingBox>(inq_canvas());
    m_rubber_band->mouse_down(event);
}

void ZtTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (m_rubber_band) {
        m_rubber_band->mouse_dragged(event);
    }
}

void ZtTool::zttool_mouse_up() {
    // After this inq_box_bounds() answers an empty box, so an override that needs the box must
    // read it before calling here.
    if (m_rubber_band) {
        // The band's outline goes from the screen with it.
        redraw_area(BoundingBox(m_rubber_band->inq_draw_rect()));
        m_rubber_band.reset();
    }
}

void ZtTool::zttool_selected() {}

void ZtTool::zttool_unselected() {}

void ZtTool::zttool_modifiers_changed(int) {}

bool ZtTool::zttool_key_down(const KRVKeyEvent*) {
    return false;
}

bool ZtTool::zttool_key_up(const KRVKeyEvent*) {
    return false;
}

void ZtTool::zttool_apply_edits() {}

KRVString ZtTool::zttool_pending_edit_label() const {
    return KRVString();
}

int ZtTool::inq_drag_threshold() const {
    // With 0 a press counts as moved from its first drag or release event, so a plain click also
    // gets one zttool_mouse_dragged before its zttool_mouse_up.
    return 0;
}

void ZtTool::zttool_update() {}

void ZtTool::zttool_draw_self(GraphicCanvasPainter_PBC*) {}

bool ZtTool::zttool_wants_overlay() const {
    // True for a band tool even while no band is up; the drawing hook below checks for the band
    // itself.
    return m_uses_rubber_band;
}

void ZtTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    if (!m_rubber_band || !painter || !m_rubber_band->inq_is_active()) {
        return;
    }
    // Red, so that the band shows over grey drawings.
    painter->setrgbcolor(1, 0, 0);
    painter->setlinewidth(0);
    painter->rectstroke(m_rubber_band->inq_rect());
}

// --- Helpers ---------------------------------------------------------------

void ZtTool::set_tool_cursor(int kind) {
    // Kept apart from the current cursor so that show_cursor_change can bring it back after a
    // modifier tool.
    m_own_cursor = KRVCreateCursor::inq_cursor(kind);
    set_cursor(m_own_cursor);
}

void ZtTool::redraw_area(const BoundingBox& area) const {
    if (ZtDrawCanvas* canvas = inq_canvas(); canvas && !area.is_empty()) {
        canvas->need_redraw(area);
    }
}

void ZtTool::redraw_overlay() const {
    if (ZtDrawCanvas* canvas = inq_canvas()) {
        // Goes to the canvas directly, because redraw_area drops empty areas and would not pass on
        // a default rectangle.
        canvas->need_redraw(KRVRectangle());
    }
}

void ZtTool::redraw_now() {
    GraphicCanvasRedrawController::inq_redraw_controller()->redraw();
}

ZtDrawCanvas* ZtTool::inq_canvas() const {
    // The canvas that last sent an event wins, then the toolkit's, then the current one. With
    // several canvases this keeps a drag on the one where it began. The answer can still be null.
    if (m_event_canvas) {
        return m_event_canvas;
    }
    if (m_toolkit) {
        if (auto* canvas = dynamic_cast<ZtDrawCanvas*>(m_toolkit->inq_canvas())) {
            return canvas;
        }
    }
    return ZtDrawCanvas::inq_curr_canvas();
}

DisplayDraw* ZtTool::inq_displaydraw() const {
    ZtDrawCanvas* canvas = inq_canvas();
    return canvas ? canvas->inq_displaydraw() : nullptr;
}

bool ZtTool::inq_drawing_editable() const {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd) {
        return false;
    }
    const Drawing* d = dd->inq_draw4read();
    // Both properties are read while the drawing is borrowed; an unprocessed drawing counts as not
    // editable.
    const bool ok = d && d->inq_is_processed() && d->inq_is_editable();
    dd->finished_with_draw(&d);
    return ok;
}

BoundingBox ZtTool::inq_box_bounds() const {
    if (!m_rubber_band) {
        return BoundingBox();
    }
    // A band without area (a click) selects nothing.
    const BoundingBox box = m_rubber_band->inq_box();
    // Written as negated comparisons so that a NaN size is also taken as no area.
    if (!(box.inq_width() > 0) || !(box.inq_height() > 0)) {
        return BoundingBox();
    }
    return box;
}

// --- Clipping --------------------------------------------------------------

IntVector2 ZtTool::clip_ray_to_edge(const IntVector2& p0, double dx, double dy, int width,
                                    int height) {
    // Finds the edge pixel that a ray from p0 towards (dx, dy) leaves by. For p0 (10, 20),
    // direction (2, 1) and a drawing of 100 by 50, the right edge would be met at y = 20 + 89 *
    // 0.5 = 64.5, rounded to 65 and past 49; the bottom edge is met at x = 10 + 29 / 0.5 = 68, so
    // the answer is (68, 49).
    IntVector2 end = p0;
    if (width <= 0 || height <= 0 || !std::isfinite(dx) || !std::isfinite(dy)) {
        return end;
    }
    const double x0 = p0.x;
    const double y0 = p0.y;
    const double w1 = width - 1;
    const double h1 = height - 1;
    // Halves away from zero; the range test runs on the rounded double, so
    // a far-off value never reaches the int conversion.
    auto in_range = [](double v, double hi) { return v >= 0 && v <= hi; };
    // A vertical ray has no finite slope, so it is settled before the division and keeps its x.
    if (dx == 0) {
        end.y = dy < 0 ? 0 : height - 1;
        return end;
    }
    const double s = dy / dx;
    // The side edge the ray heads for is tried first; the top or bottom is tried when the rounded
    // y falls outside the drawing.
    if (dx < 0) {
        const double y = std::round(y0 - x0 * s);
        if (in_range(y, h1)) {
            return IntVector2(0, static_cast<int>(y));
        }
    } else {
        const double y = std::round(y0 + (w1 - x0) * s);
        if (in_range(y, h1)) {
            return IntVector2(width - 1, static_cast<int>(y));
        }
    }
    // A level ray never meets the top or bottom edge: its slope would be
    // divided into; without an accepted edge the start pixel stands.
    if (s == 0 || !std::isfinite(s)) {
        return end;
    }
    // The sign of dy chooses the edge, so the ray is followed forwards and not back behind its
    // start.
    if (dy < 0) {
        const double x = std::round(x0 - y0 / s);
        if (in_range(x, w1)) {
            return IntVector2(static_cast<int>(x), 0);
        }
    } else {
        const double x = std::round(x0 + (h1 - y0) / s);
        if (in_range(x, w1)) {
            return IntVector2(static_cast<int>(x), height - 1);
        }
    }
    return end;
}

bool ZtTool::clip_to_drawing(const Vector2& from, const Vector2& to, IntVector2* start,
                             IntVector2* end) const {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd) {
        return false;
    }
    const IntVector2 p0 = dd->canvas2draw(from);
    // An end inside the drawing is used as it is; clipping is for a pointer that has left it. On a
    // false answer neither output has been written.
    if (dd->canvasindraw(to)) {
        *start = p0;
        *end = dd->canvas2draw(to);
        return true;
    }
    const Drawing* d = dd->inq_draw4read();
    if (!d) {
        return false;
    }
    const int width = d->inq_width();
    const int height = d->inq_height();
    // The size has been copied out, so the drawing is given back before the clipping.
    dd->finished_with_draw(&d);
    const Vector2 delta = to - from;
    *start = p0;
    *end = clip_ray_to_edge(p0, delta.x, delta.y, width, height);
    return true;
}

// --- Feedback --------------------------------------------------------------

void ZtTool::draw_pixel(GraphicCanvasPainter_PBC* painter, const IntVector2& px,
                        const KRVColour& colour) const {
    DisplayDraw* dd = inq_displaydraw();
    if (!painter || !dd) {
        return;
    }
    painter->setrgbacolor(colour.inq_red(), colour.inq_green(), colour.inq_blue(),
                          colour.inq_alpha());
    // The 1 by 1 pixel rectangle is mapped to the canvas, so the square grows with the zoom.
    painter->rectfill(dd->draw2canvas(IntRect(px, 1, 1)));
}

void ZtTool::draw_pixels(GraphicCanvasPainter_PBC* painter, const IntPoint2List& pixels,
                         const KRVColour& colour) const {
    for (const IntVector2& p : pixels) {
        draw_pixel(painter, p, colour);
    }
}

void ZtTool::draw_pixel_line(GraphicCanvasPainter_PBC* painter, const IntVector2& a,
                             const IntVector2& b, const KRVColour& colour) const {
    DisplayDraw* dd = inq_displaydraw();
    ZtDrawCanvas* canvas = inq_canvas();
    if (!painter || !dd || !canvas) {
        return;
    }
    const ScaleVector2 zoom = canvas->inq_zoom();
    // The mean of the two scales decides: 1.5 and 2.5 give 2 and draw squares. Below 2 a stroked
    // line stands in for the pixels.
    if ((zoom.x + zoom.y) / 2 >= 2.0) {
        // Zoomed in far enough that single pixels show: draw them as squares.
        IntPoint2PixList line;
        line.add(a, b);
        draw_pixels(painter, line, colour);
        return;
    }
    const Zoom2 d2c = dd->inq_zoom_d2c();
    painter->setrgbacolor(colour.inq_red(), colour.inq_green(), colour.inq_blue(),
                          colour.inq_alpha());
    painter->newpath();
    // The added halves run the line through pixel centres: pixel (3, 4) is met at (3.5, 4.5) and
    // not at its corner.
    painter->moveto(d2c.zoom(Vector2(a.x + 0.5, a.y + 0.5)));
    painter->lineto(d2c.zoom(Vector2(b.x + 0.5, b.y + 0.5)));
    painter->stroke();
}

void ZtTool::draw_pixel_path(GraphicCanvasPainter_PBC* painter, const IntPoint2List& pixels,
                             const KRVColour& colour) const {
    const int n = pixels.inq_n_points();
    // A lone point forms no pair for the loop below, so it is drawn as a pixel.
    if (n == 1) {
        draw_pixel(painter, pixels.inq_point(0), colour);
    }
    for (int i = 1; i < n; ++i) {
        const IntVector2 a = pixels.inq_point(i - 1);
        const IntVector2 b = pixels.inq_point(i);
        if (a != b) {
            draw_pixel_line(painter, a, b, colour);
        }
    }
}

// --- Highlight colours -----------------------------------------------------

const KRVColour& ZtTool::inq_highlight_colour(int index) {
    // Wrapping lets a caller pass any index, negative ones included.
    return highlight_colours[wrap6(index)];
}

int ZtTool::pick_highlight_colour(const KRVColour& avoid, KRVColour* result, int start) {
    // Avoiding one colour is the same search with that colour given twice.
    return pick_highlight_colour2(avoid, avoid, result, start);
}

int ZtTool::pick_highlight_colour2(const KRVColour& avoid1, const KRVColour& avoid2,
                                   KRVColour* result, int start) {
    start = wrap6(start);
    int index = start;
    // Tries the six colours in turn from start and stops at the first that differs enough from
    // both. Avoiding red and green from start 0 rejects indices 0 and 1 and answers 2, blue.
    // Should all six fail, the last one tried is used, which is start + 5 wrapped.
    for (int i = 0; i < 6; ++i) {
        index = wrap6(start + i);
        const KRVColour& c = highlight_colours[index];
        if (differs_enough(c, avoid1) && differs_enough(c, avoid2)) {
            break;
        }
    }
    // The colour is optional; the index alone is enough to look it up through
    // inq_highlight_colour.
    if (result) {
        *result = highlight_colours[index];
    }
    return index;
}
