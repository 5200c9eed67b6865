#pragma once
// DrawLyrUpdate: what walks over a drawing's layers share: mapping drawing
// columns through an IntZoom2 (x mag / red on each axis).
#include "platform/krvlib/IntZoom2.h"

struct DrawLyrUpdate {
    // The first output column of drawing column x: x * mag / red, rounded
    // down.
    static int clip_zoomx_rounddown(int x, const IntZoom2& zoom);
    // The last output column of drawing column x: (x + 1) * mag / red
    // rounded down, less one, and never before the first; at unity, x.
    static int clip_zoomx_rounddown_to_end(int x, const IntZoom2& zoom);
};
