/*
 * Turns a straight line into pixels with an integer error term, appending them one at a time
 * through the inherited single-point add.
 */
#include "platform/drawstore/ztstore/IntPoint2PixList.h"

#include <cstdlib>

void IntPoint2PixList::add(const IntVector2& a, const IntVector2& b) {
    // 64-bit arithmetic: the ends may be anywhere in int range.
    long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
    int sx = b.x >= a.x ? 1 : -1;
    int sy = b.y >= a.y ? 1 : -1;
    int x = a.x;
    int y = a.y;
    if (dy > dx) {
        long long e = 2 * dx - dy;
        for (long long i = 0; i <= dy; ++i) {
            // The first pass appends a itself, so stepping starts with the second, and dy + 1
            // passes end on b.
            if (i > 0) {
                if (e >= 0) {
                    x += sx;
                    e -= 2 * dy;
                }
                y += sy;
                e += 2 * dx;
            }
            add(IntVector2(x, y));
        }
    } else {
        // For (0,0) to (3,1), e is -1, 1, -3, -1 at the four pixels, so y steps only on the way to
        // x = 2.
        long long e = 2 * dy - dx;
        for (long long i = 0; i <= dx; ++i) {
            if (i > 0) {
                if (e >= 0) {
                    y += sy;
                    e -= 2 * dx;
                }
                x += sx;
                e += 2 * dy;
            }
            add(IntVector2(x, y));
        }
    }
}
