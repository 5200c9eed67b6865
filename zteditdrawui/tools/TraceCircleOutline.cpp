/*
 * Strokes three concentric circles around the middle of the canvas rectangle. Insets are divided
 * by the zoom, which keeps the rings the same distance apart on screen.
 */
#include "zteditdrawui/tools/TraceCircleOutline.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

void TraceCircleOutline::draw(GraphicCanvasPainter_PBC* painter) const {
    if (!painter) {
        return;
    }
    const KRVRectangle r = canvas_rect(painter);
    const double z = painter->inq_zoom() > 0 ? painter->inq_zoom() : 1.0;
    const Vector2 c = r.inq_bottom_left() + Vector2(r.inq_width(), r.inq_height()) * 0.5;
    const double radius = r.inq_width() / 2;
    struct Ring {
        double inset;
        const KRVColour* colour;
    };
    const Ring rings[] = {{1, &m_inner}, {2, &m_inner}, {0, &m_outer}};
    // White comes last and so lies on top where strokes overlap.
    for (const Ring& ring : rings) {
        const double rr = radius - ring.inset / z;
        // An inner ring is dropped once its inset uses up the radius.
        if (rr <= 0) {
            continue;
        }
        painter->setcolour(*ring.colour);
        painter->newpath();
        painter->arc(c.x, c.y, rr, 0, 360);
        painter->stroke();
    }
}
