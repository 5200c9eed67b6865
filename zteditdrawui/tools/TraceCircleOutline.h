#pragma once
// TraceCircleOutline: the Trace Brush's round outline: two inner circles
// (radius r - 1 and r - 2 screen units) in black and one of radius r in
// white, r half the outline's width.
#include "zteditdrawui/tools/TraceOutline.h"

class TraceCircleOutline : public TraceOutline {
  public:
    explicit TraceCircleOutline(double size) { set_size(size, size); }
    void draw(GraphicCanvasPainter_PBC* painter) const override;
};
