/*
 * Normalises sizes and quarter turns before storing them.
 */
#include "platform/drawstore/ztstore/DrawingInfo.h"

void DrawingInfo::set_size(const IntVector2& size) {
    m_size = IntVector2(size.x < 0 ? 0 : size.x, size.y < 0 ? 0 : size.y);
}

void DrawingInfo::set_orientation(int quarter_turns) {
    if (quarter_turns >= 0 && quarter_turns <= 4) {
        m_orientation = quarter_turns;
        return;
    }
    // C++ remainders keep the sign: -6 gives -2, then 2.
    m_orientation = ((quarter_turns % 4) + 4) % 4;
}
