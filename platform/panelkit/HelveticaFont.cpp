/*
 * Draws sans-serif text with a shadow, its font sized to follow the painter's transform and zoom.
 */
#include "platform/panelkit/HelveticaFont.h"

#include <cmath>

#include "platform/panelkit/GraphicCanvasPainter_PBC.h"

double HelveticaFont::inq_pixel_size(const GraphicCanvasPainter_PBC* painter, double size) {
    const Matrix44& t = painter->inq_transform();
    // The root of the determinant's size averages the two axis scales: 2 by 8 gives 4, so size 10
    // at zoom 1.5 becomes 60. A zero determinant counts as scale 1.
    double scale = std::sqrt(std::fabs(t.elem(0, 0) * t.elem(1, 1) - t.elem(0, 1) * t.elem(1, 0)));
    return size * painter->inq_zoom() * (scale > 0 ? scale : 1.0);
}

void HelveticaFont::draw_string(GraphicCanvasPainter_PBC* painter, double size, double x, double y,
                                const KRVColour& first, const KRVColour& second,
                                const KRVString& text) {
    if (!painter || text.is_null() || !(size > 0)) {
        return;
    }
    painter->gsave();
    painter->set_font(KRVFont(KRVFont::SansSerif, inq_pixel_size(painter, size)));
    double shadow = size / 16;
    // The shadow is drawn first so that the main text covers it.
    painter->setcolour(second);
    painter->string_show(text, Vector2(x + shadow, y - shadow));
    painter->setcolour(first);
    painter->string_show(text, Vector2(x, y));
    painter->grestore();
}
