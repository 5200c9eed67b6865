/*
 * Adds a straight-line mode to the freehand line tool. While the modifier is held, a drag only
 * moves m_end and shows a preview from m_anchor; commit_straight later turns that preview into
 * pixels through add_line. Releasing the button, changing a modifier and applying edits all commit
 * first and then let ZtLineTool go on, so the held line is among its lines by then.
 */
#include "zteditdrawui/tools/ZtPencilTool.h"

#include <algorithm>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"

namespace {

constexpr int straight_flag = 4;

}  // namespace

ZtPencilTool::ZtPencilTool(ZtDrawToolkit* toolkit) : ZtLineTool(toolkit, ZtDrawToolkit::pencil) {
    set_tool_cursor(62);
}

KRVColour ZtPencilTool::inq_line_colour() const {
    ZtDrawCanvas* canvas = inq_canvas();
    return canvas && canvas->inq_display_mode() == 4 ? KRVColour(1, 0, 0) : KRVColour(0.0);
}

void ZtPencilTool::zttool_mouse_down(const KRVMouseEvent* event) {
    // Both ends start at the press, so a drag with the modifier already held has a valid anchor.
    m_anchor = m_end = inq_press_point();
    ZtLineTool::zttool_mouse_down(event);
}

void ZtPencilTool::zttool_mouse_dragged(const KRVMouseEvent* event) {
    if (!event || !inq_stroke_allowed()) {
        return;
    }
    m_end = event->inq_location();
    if (!(event->inq_modifiers() & straight_flag)) {
        // The anchor trails the freehand path, ready for the moment the modifier goes down.
        m_anchor = m_end;
        ZtLineTool::zttool_mouse_dragged(event);
        return;
    }
    const BoundingBox before = straight_area();
    DisplayDraw* dd = inq_displaydraw();
    IntVector2 a;
    IntVector2 b;
    // The anchor must lie on the drawing, but the pointer may leave it: clipping then ends the
    // line at the drawing's edge.
    m_straight =
        dd && dd->canvasindraw(m_anchor) && clip_to_drawing(m_anchor, m_end, &a, &b) && a != b;
    m_show_straight = m_straight;
    redraw_area(before);
    if (m_straight) {
        redraw_area(straight_area());
    }
}

BoundingBox ZtPencilTool::straight_area() const {
    if (!m_straight) {
        return BoundingBox();
    }
    BoundingBox box(m_anchor, m_end);
    ZtDrawCanvas* canvas = inq_canvas();
    DisplayDraw* dd = inq_displaydraw();
    // Widened by a screen pixel and a drawing pixel, so the line's ends
    // are inside.
    double grow = canvas ? canvas->screen2canvas_length(1.0) : 1.0;
    if (dd) {
        grow += std::max(dd->inq_zoom_d2c().inq_scale().x, dd->inq_zoom_d2c().inq_scale().y);
    }
    return BoundingBox(box.inq_min() - Vector2(grow, grow), box.inq_max() + Vector2(grow, grow));
}

// Clips again because only the canvas points are kept between events. Both flags are cleared even
// if nothing was added, so a second call does nothing.
void ZtPencilTool::commit_straight() {
    if (m_straight) {
        IntVector2 a;
        IntVector2 b;
        if (clip_to_drawing(m_anchor, m_end, &a, &b) && a != b) {
            add_line(a, b);
        }
    }
    m_straight = false;
    m_show_straight = false;
}

void ZtPencilTool::zttool_mouse_up() {
    commit_straight();
    ZtLineTool::zttool_mouse_up();
}

// The flags are not looked at: a change of any modifier ends the line. After a line from (10, 10)
// to (50, 10) the next one starts at (50, 10).
void ZtPencilTool::zttool_modifiers_changed(int) {
    if (m_straight) {
        commit_straight();
        m_anchor = m_end;
    }
}

void ZtPencilTool::zttool_apply_edits() {
    if (m_straight) {
        commit_straight();
        m_anchor = m_end;
    }
    ZtLineTool::zttool_apply_edits();
}

// A straight line still held is written with the rest.
KRVString ZtPencilTool::zttool_pending_edit_label() const {
    // The held line has not reached add_line yet, so the base class cannot report it.
    return m_straight ? KRVString(inq_step_label()) : ZtLineTool::zttool_pending_edit_label();
}

void ZtPencilTool::zttool_update() {
    redraw_area(straight_area());
    ZtLineTool::zttool_update();
}

bool ZtPencilTool::zttool_wants_overlay() const {
    return m_show_straight || ZtLineTool::zttool_wants_overlay();
}

void ZtPencilTool::zttool_draw_self_overlay(GraphicCanvasPainter_PBC* painter) {
    if (m_show_straight) {
        IntVector2 a;
        IntVector2 b;
        if (clip_to_drawing(m_anchor, m_end, &a, &b)) {
            draw_pixel_line(painter, a, b, inq_line_colour());
        }
    }
    ZtLineTool::zttool_draw_self_overlay(painter);
}

void ZtPencilTool::apply_line(Drawing* d, const IntPoint2PixList& points) {
    d->draw_line(points, true);
    if (ChangeMngr* undo = d->inq_changemngr()) {
        undo->end_update(inq_step_label());
    }
}
