#pragma once
// ControlPoint: the small marks drawn on handles and ends (a square, a
// dot, a diamond ...), of a fixed size on screen whatever the zoom.
//
// get_cp answers the same shared mark for the same kind every time; kinds
// without a shape of their own are filled squares. Kinds: 0 filled square,
// 1 hollow square, 3 dot, 5 diamond, 7 ring, 13 ring with a cross, 18 small
// filled square (docs/canvas.md).

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"

class GraphicCanvasPainter_PBC;

class ControlPoint {
  public:
    enum Shape { FilledSquare, HollowSquare, Dot, Diamond, Ring, CrossRing };

    ControlPoint(int kind, Shape shape, double size) : m_kind(kind), m_shape(shape), m_size(size) {}

    static const ControlPoint* get_cp(int kind);

    int inq_kind() const { return m_kind; }
    Shape inq_shape() const { return m_shape; }
    // Width and height in screen pixels.
    double inq_size() const { return m_size; }
    // The size in user units of the painter (its zoom and transform).
    double inq_size_in(const GraphicCanvasPainter_PBC* painter) const;
    // The mark's box around `at` for a canvas at the given zoom.
    BoundingBox inq_bounds(const Vector2& at, double zoom) const;
    // Draws the mark centred on `at` (user units) in the painter's colour.
    void draw(GraphicCanvasPainter_PBC* painter, const Vector2& at) const;

  private:
    int m_kind;
    Shape m_shape;
    double m_size;
};

// The same marks, as the glyph editors know them.
using GlyphControlPoint = ControlPoint;
