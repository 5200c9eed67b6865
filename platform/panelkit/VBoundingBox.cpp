/*
 * Tracks a dragged rectangle by its start and end points and marks its outline on the canvas for
 * redrawing. The event overloads unpack the location and hand it to the point overloads, which
 * hold the state changes. A null event is ignored.
 */
#include "platform/panelkit/VBoundingBox.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"

VBoundingBox::VBoundingBox(GraphicCanvas_PBC* canvas) : m_canvas(canvas) {}

void VBoundingBox::mouse_down(const KRVMouseEvent* event) {
    if (event) {
        // A band made without a canvas adopts the one of the press event; a canvas already set is
        // kept.
        if (!m_canvas) {
            m_canvas = event->inq_canvas();
        }
        mouse_down(event->inq_location());
    }
}

void VBoundingBox::mouse_dragged(const KRVMouseEvent* event) {
    if (event) {
        mouse_dragged(event->inq_location());
    }
}

void VBoundingBox::mouse_up(const KRVMouseEvent* event) {
    if (event) {
        mouse_up(event->inq_location());
    }
}

void VBoundingBox::mouse_down(const Vector2& p) {
    m_start = m_end = p;
    m_active = true;
    repaint();
}

void VBoundingBox::mouse_dragged(const Vector2& p) {
    // Marks the outline at the old end point; the call after the change marks the new one. Without
    // the first, the old lines would stay on screen.
    repaint();
    m_end = p;
    repaint();
}

void VBoundingBox::mouse_up(const Vector2& p) {
    // One repaint is enough here: it covers the outline last shown, and an inactive band draws
    // nothing.
    repaint();
    m_end = p;
    m_active = false;
}

KRVRectangle VBoundingBox::inq_draw_rect() const {
    KRVRectangle r = inq_rect();
    r.add_border(m_canvas ? m_canvas->screen2canvas_length(2) : 2);
    return r;
}

void VBoundingBox::repaint() const {
    if (!m_canvas) {
        return;
    }
    // Only the outline is drawn, so only its four edges are repainted: the
    // graphics inside a large band are not drawn again as it moves.
    const double w = m_canvas->screen2canvas_length(2);
    const KRVRectangle r = inq_rect();
    const Vector2 lo = r.inq_bottom_left();
    const Vector2 hi = r.inq_top_right();
    // With corners (10, 10) and (50, 30) and w = 2, this bottom strip runs from (8, 8) to (52,
    // 12).
    m_canvas->need_redraw(BoundingBox(Vector2(lo.x - w, lo.y - w), Vector2(hi.x + w, lo.y + w)));
    m_canvas->need_redraw(BoundingBox(Vector2(lo.x - w, hi.y - w), Vector2(hi.x + w, hi.y + w)));
    m_canvas->need_redraw(BoundingBox(Vector2(lo.x - w, lo.y - w), Vector2(lo.x + w, hi.y + w)));
    m_canvas->need_redraw(BoundingBox(Vector2(hi.x - w, lo.y - w), Vector2(hi.x + w, hi.y + w)));
}

void VBoundingBox::draw_self(GraphicCanvasPainter_PBC* painter) const {
    if (!painter || !m_active) {
        return;
    }
    painter->gsave();
    painter->setgray(1.0 / 3.0);
    painter->setlinewidth(0);
    painter->rectstroke(inq_rect());
    painter->grestore();
}
