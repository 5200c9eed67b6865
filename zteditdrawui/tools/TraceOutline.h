#pragma once
// TraceOutline: the brush outline a trace tool draws over the canvas: a
// rectangle in screen units (its centre follows the pointer, its size is
// the brush's on screen), drawn in a black inner and a white outer colour
// so it shows on any trace.
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"

class GraphicCanvasPainter_PBC;

class TraceOutline {
  public:
    TraceOutline() = default;
    virtual ~TraceOutline();
    TraceOutline(const TraceOutline&) = delete;
    TraceOutline& operator=(const TraceOutline&) = delete;

    // Draws on a painter that works in canvas units.
    virtual void draw(GraphicCanvasPainter_PBC* painter) const = 0;
    // Keeps the centre.
    virtual void set_size(double width, double height);
    virtual void set_centre(double x, double y);
    const KRVRectangle& inq_rect() const { return m_rect; }

  protected:
    // The rectangle in the painter's canvas units.
    KRVRectangle canvas_rect(const GraphicCanvasPainter_PBC* painter) const;
    KRVRectangle m_rect{Vector2(0, 0), 0.0, 0.0};
    KRVColour m_inner{0, 0, 0};
    KRVColour m_outer{1, 1, 1};
};
