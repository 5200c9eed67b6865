#pragma once
// TraceSquareOutline: the square outline of Trace Erase and Trace Unerase:
// the rectangle shrunk by one screen unit in white, then the rectangle in
// black.
#include "zteditdrawui/tools/TraceOutline.h"

class TraceSquareOutline : public TraceOutline {
  public:
    explicit TraceSquareOutline(double size) { set_size(size, size); }
    void draw(GraphicCanvasPainter_PBC* painter) const override;
};
