/*
 * Keeps the outline as one rectangle in screen units and converts it to canvas units when it is
 * drawn.
 */
#include "zteditdrawui/tools/TraceOutline.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

TraceOutline::~TraceOutline() = default;

void TraceOutline::set_size(double width, double height) {
    const Vector2 c =
        m_rect.inq_bottom_left() + Vector2(m_rect.inq_width(), m_rect.inq_height()) * 0.5;
    m_rect = KRVRectangle(c - Vector2(width, height) * 0.5, width, height);
}

void TraceOutline::set_centre(double x, double y) {
    const double w = m_rect.inq_width();
    const double h = m_rect.inq_height();
    m_rect = KRVRectangle(Vector2(x - w / 2, y - h / 2), w, h);
}

// Needs a painter that is not null. The position is scaled and shifted, the size only scaled: at
// zoom 2 with view origin x 10, a left edge at 40 lands at 30 and a width of 8 becomes 4.
KRVRectangle TraceOutline::canvas_rect(const GraphicCanvasPainter_PBC* painter) const {
    const double z = painter->inq_zoom() > 0 ? painter->inq_zoom() : 1.0;
    const Vector2 o = painter->inq_view_origin();
    return KRVRectangle(m_rect.inq_bottom_left() * (1.0 / z) + o, m_rect.inq_width() / z,
                        m_rect.inq_height() / z);
}
