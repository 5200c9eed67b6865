/*
 * Lays one premultiplied colour, worked out once in the constructor, on the pixels where a one-bit
 * mask is set. compose_row subtracts the origin to get from drawing to mask coordinates and asks
 * accepts last, which a subclass overrides to narrow the tint.
 */
#include "platform/pgfvui/MaskHiLiteDrawableUpdate.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"

MaskHiLiteDrawableUpdate::MaskHiLiteDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                                   const IntVector2& offset,
                                                   const DrawOneBitRLERunArray* mask,
                                                   const IntVector2& origin,
                                                   const KRVColour& colour, double opacity)
    : DrawableUpdate(drawing, zoom, offset), m_mask(mask), m_origin(origin) {
    // An opacity that is not finite counts as 0 and others are clamped to 0 .. 1. Full red at 0.5
    // gives 127.5, rounded to 128, in both red and alpha.
    const double a = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    m_tint[0] = static_cast<uint8_t>(std::lround(colour.inq_red() * a * 255));
    m_tint[1] = static_cast<uint8_t>(std::lround(colour.inq_green() * a * 255));
    m_tint[2] = static_cast<uint8_t>(std::lround(colour.inq_blue() * a * 255));
    m_tint[3] = static_cast<uint8_t>(std::lround(a * 255));
}

MaskHiLiteDrawableUpdate::~MaskHiLiteDrawableUpdate() = default;

bool MaskHiLiteDrawableUpdate::accepts(int, int) const {
    return true;
}

void MaskHiLiteDrawableUpdate::compose_row(int y, int x0, int x1, uint8_t* out) const {
    // Cleared first, so the early returns and the skipped pixels below leave transparency.
    std::fill_n(out, static_cast<size_t>(x1 - x0) * 4, 0);
    if (!m_mask) {
        return;
    }
    const int my = y - m_origin.y;
    if (my < 0 || my >= m_mask->inq_height()) {
        return;
    }
    for (int x = x0; x < x1; ++x) {
        const int mx = x - m_origin.x;
        if (mx >= 0 && mx < m_mask->inq_width() && m_mask->is_set(mx, my) && accepts(x, y)) {
            std::copy_n(m_tint, 4, out + 4 * (x - x0));
        }
    }
}
