/*
 * Strokes two nested rectangles, the white one a screen unit inside the black one at any zoom.
 */
#include "zteditdrawui/tools/TraceSquareOutline.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

void TraceSquareOutline::draw(GraphicCanvasPainter_PBC* painter) const {
    if (!painter) {
        return;
    }
    const KRVRectangle r = canvas_rect(painter);
    const double z = painter->inq_zoom() > 0 ? painter->inq_zoom() : 1.0;
    const double in = 1.0 / z;
    // Each side loses one unit, so a smaller rectangle would leave the white one no size.
    if (r.inq_width() > 2 * in && r.inq_height() > 2 * in) {
        painter->setcolour(m_outer);
        painter->rectstroke(r.inq_left() + in, r.inq_bottom() + in, r.inq_width() - 2 * in,
                            r.inq_height() - 2 * in);
    }
    painter->setcolour(m_inner);
    painter->rectstroke(r);
}
