/*
 * Maps pixels between drawing and screen by integer ratios. Both directions use scale_floor, with
 * unzooming swapping the two factors; the constructor raises each factor to at least 1, so either
 * can be the divisor.
 */
#include "platform/krvlib/IntZoom2.h"

#include <algorithm>
#include <cstdint>

#include "platform/krvlib/IntRounding.h"

namespace {

// floor(v * mul / div) for div >= 1, worked in 64 bits and held to the int range.
int scale_floor(int v, int mul, int div) {
    std::int64_t n = static_cast<std::int64_t>(v) * mul;
    std::int64_t q = n / div;
    // Integer division drops the fraction towards zero, so a negative result with a remainder is
    // one too high: -5 * 1 / 2 gives -2, corrected to -3.
    if (n % div != 0 && n < 0) {
        --q;
    }
    return krv_rounding::clamp_to_int(static_cast<double>(q));
}

}  // namespace

IntZoom2::IntZoom2(int x_mag, int x_red, int y_mag, int y_red)
    : m_x_mag(std::max(x_mag, 1)),
      m_x_red(std::max(x_red, 1)),
      m_y_mag(std::max(y_mag, 1)),
      m_y_red(std::max(y_red, 1)) {}

ScaleVector2 IntZoom2::inq_scale() const {
    // The cast comes before the division, so 1 : 2 gives 0.5 and not 0.
    return {static_cast<double>(m_x_mag) / m_x_red, static_cast<double>(m_y_mag) / m_y_red};
}

int IntZoom2::zoom_x_rounddown(int x) const {
    return scale_floor(x, m_x_mag, m_x_red);
}

int IntZoom2::zoom_y_rounddown(int y) const {
    return scale_floor(y, m_y_mag, m_y_red);
}

IntVector2 IntZoom2::zoom_rounddown(const IntVector2& p) const {
    return {zoom_x_rounddown(p.x), zoom_y_rounddown(p.y)};
}

int IntZoom2::unzoom_x_rounddown(int x) const {
    // At 3 : 1, screen 3, 4 and 5 all give drawing 1, and screen -1 gives drawing -1.
    return scale_floor(x, m_x_red, m_x_mag);
}

int IntZoom2::unzoom_y_rounddown(int y) const {
    return scale_floor(y, m_y_red, m_y_mag);
}

IntVector2 IntZoom2::unzoom_rounddown(const IntVector2& p) const {
    return {unzoom_x_rounddown(p.x), unzoom_y_rounddown(p.y)};
}
