/*
 * Paints the requested area in one colour, so it covers whatever part is being drawn without
 * knowing the canvas size. Changing the colour asks the canvas, if there is one, for a redraw.
 */
#include "platform/panelkit/PlainBackground.h"

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

PlainBackground::PlainBackground(const KRVColour& colour) : m_colour(colour) {}

PlainBackground::~PlainBackground() = default;

void PlainBackground::set_colour(const KRVColour& colour) {
    m_colour = colour;
    if (inq_canvas()) {
        inq_canvas()->need_redraw();
    }
}

void PlainBackground::draw_self(const KRVRectangle& area, GraphicTool*, KRVDrawState) {
    GraphicCanvasPainter_PBC* painter = inq_painter();
    if (!painter) {
        return;
    }
    painter->setcolour(m_colour);
    painter->rectfill(area);
}

// The negative distance means no hit, wherever the point is.
double PlainBackground::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}
