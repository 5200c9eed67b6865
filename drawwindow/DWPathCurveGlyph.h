#pragma once
// DWPathCurveGlyph: one segment of a node's motion path in the drawing
// window. Knots are drawn in the camera-rectangle colour of the colour
// preferences: selected knots of the active segment in the curve
// controller's knot colours (corner or smooth), others faded halfway to
// white. Hidden segments draw no knots.

#include "platform/splineui/GlyphCurve.h"

class DWPathCurveGlyph : public GlyphCurve {
  public:
    explicit DWPathCurveGlyph(SetSquidge* segment) : GlyphCurve(segment) {}

  protected:
    void draw_knot(GraphicCanvasPainter_PBC* painter, const Vector2& p, bool a, bool b,
                   bool c) override;
};
