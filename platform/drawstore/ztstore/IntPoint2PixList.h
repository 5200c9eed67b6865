#pragma once
// IntPoint2PixList: a pixel list that can append whole straight pixel lines.
#include "platform/krvlib/IntPoint2List.h"

class IntPoint2PixList : public IntPoint2List {
  public:
    using IntPoint2List::add;
    // Appends the pixel line a -> b, both ends included (Bresenham): the
    // major axis is y when |dy| > |dx|, else x; at each major step the
    // minor coordinate steps first when the error is not negative. So
    // (0,0) -> (3,1) gives (0,0), (1,0), (2,1), (3,1), and equal ends give
    // one pixel.
    void add(const IntVector2& a, const IntVector2& b);
};
