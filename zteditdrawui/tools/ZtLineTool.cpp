/*
 * Collects the pixels of freehand strokes and hands them to the subclass's apply_line in one go.
 * Press and drag feed add_points, which fills two lists: one holds everything until the apply, the
 * other only what has not been painted yet and so sets the area to repaint. Painting empties the
 * second list and leaves the first, and applying empties both.
 */
#include "zteditdrawui/tools/ZtLineTool.h"

#include <cstdlib>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/IntRect.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

ZtLineTool::ZtLineTool(ZtDrawToolkit* toolkit, int id) : ZtTool(toolkit, id) {}

void ZtLineTool::zttool_mouse_down(const KRVMouseEvent*) {
    m_stroke_allowed = inq_drawing_editable();
    if (!m_stroke_allowed) {
        return;
    }
    DisplayDraw* dd = inq_displaydraw();
    if (dd->canvasindraw(inq_press_point())) {
        IntPoint2PixList one;
        one.add(dd->canvas2draw(inq_press_point()));
        add_points(one);
    }
}

void ZtLineTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    DisplayDraw* dd = inq_displaydraw();
    if (!m_stroke_allowed || !dd || !event) {
        return;
    }
    Vector2 from = inq_last_point();
    Vector2 to = event->inq_location();
    if (!dd->canvasindraw(from)) {
        // Clipping starts from an end inside the drawing, so when the stroke enters from outside
        // the ends are exchanged. The pixels then run from the inside point out to the edge,
        // against the drag.
        std::swap(from, to);
    }
    if (!dd->canvasindraw(from)) {
        return;  // wholly outside the drawing
    }
    IntVector2 a;
    IntVector2 b;
    if (clip_to_drawing(from, to, &a, &b)) {
        add_line(a, b);
    }
    redraw_now();
}

void ZtLineTool::add_line(const IntVector2& a, const IntVector2& b) {
    IntPoint2PixList line;
    line.add(a, b);
    add_points(line);
}

void ZtLineTool::add_points(const IntPoint2List& points) {
    if (points.is_empty()) {
        return;
    }
    m_line_points.add(points);
    m_new_points.add(points);
    request_feedback();
}

void ZtLineTool::request_feedback() {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || m_new_points.is_empty()) {
        return;
    }
    IntRect bounds = m_new_points.get_bounds();
    bounds.add_border(1, 1);
    redraw_area(BoundingBox(dd->draw2canvas(bounds)));
}

void ZtLineTool::zttool_update() {
    request_feedback();
}

void ZtLineTool::zttool_draw_self(GraphicCanvasPainter_PBC* painter) {
    // The canvas repaints whole areas, so every pending pixel is drawn
    // again where it lies in the repainted area; only new pixels ask for a
    // repaint. Runs of touching pixels are drawn as lines; strokes are not
    // joined to each other.
    const KRVColour colour = inq_line_colour();
    IntPoint2List run;
    IntVector2 prev;
    for (const IntVector2& p : m_line_points) {
        // After (10,10), the pixel (11,11) continues the run, while (12,10) is two columns away
        // and starts a new one.
        if (!run.is_empty() && (std::abs(p.x - prev.x) > 1 || std::abs(p.y - prev.y) > 1)) {
            draw_pixel_path(painter, run, colour);
            run.purge_list();
        }
        run.add(p);
        prev = p;
    }
    draw_pixel_path(painter, run, colour);
    // The feedback for these pixels is now on the canvas, so later requests cover only pixels
    // added from here on.
    m_new_points.purge_list();
}

void ZtLineTool::zttool_apply_edits() {
    DisplayDraw* dd = inq_displaydraw();
    if (!dd || m_line_points.is_empty()) {
        return;
    }
    Drawing* d = dd->inq_draw4readwrite();
    if (d && d->inq_is_processed() && d->inq_is_editable()) {
        // The repaint area comes from the collected pixels, so it must be worked out before the
        // lists are emptied below.
        IntRect bounds = m_line_points.get_bounds();
        bounds.add_border(1, 1);
        redraw_area(BoundingBox(dd->draw2canvas(bounds)));
        apply_line(d, m_line_points);
    }
    // Both lists are emptied even when the drawing could not be written, so pixels never carry
    // over into a later apply.
    m_line_points.purge_list();
    m_new_points.purge_list();
    dd->finished_with_draw(&d);
}

KRVString ZtLineTool::zttool_pending_edit_label() const {
    return m_line_points.is_empty() ? KRVString() : KRVString(inq_step_label());
}

// Putting the tool down writes the pending strokes instead of dropping them.
void ZtLineTool::zttool_unselected() {
    zttool_apply_edits();
}
