#pragma once
// HelveticaFont: lettering that scales with the drawing, for pictures such
// as title cards: draw_string sets text of a size given in the painter's
// units (not screen pixels), in the sans-serif face, in the first colour
// over a drop shadow in the second colour (offset by a sixteenth of the size
// to the right and down).

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"

class GraphicCanvasPainter_PBC;

class HelveticaFont {
  public:
    static void draw_string(GraphicCanvasPainter_PBC* painter, double size, double x, double y,
                            const KRVColour& first, const KRVColour& second, const KRVString& text);
    // The pixel size that text of `size` units has on the painter.
    static double inq_pixel_size(const GraphicCanvasPainter_PBC* painter, double size);
};
