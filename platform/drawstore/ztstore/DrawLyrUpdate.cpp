/*
 * Finds the output columns a drawing column covers, multiplying in 64 bits and rounding down.
 */
#include "platform/drawstore/ztstore/DrawLyrUpdate.h"

#include <algorithm>
#include <cstdint>

namespace {

int floor_div(int64_t a, int64_t b) {
    // C++ division rounds toward zero, hence the negative branch: -1 over 2 must give -1. b must
    // be positive.
    return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

}  // namespace

int DrawLyrUpdate::clip_zoomx_rounddown(int x, const IntZoom2& zoom) {
    return floor_div(static_cast<int64_t>(x) * zoom.inq_x_mag(), zoom.inq_x_red());
}

int DrawLyrUpdate::clip_zoomx_rounddown_to_end(int x, const IntZoom2& zoom) {
    const int end = floor_div(static_cast<int64_t>(x + 1) * zoom.inq_x_mag(), zoom.inq_x_red());
    return std::max(clip_zoomx_rounddown(x, zoom), end - 1);
}
