#include "platform/krvlib/InterpIntVector2.h"

#include <cstdint>
#include <cstdlib>

namespace {

// round(num / den) with halves away from zero, den > 0, in whole numbers so
// that long lines do not drift.
std::int64_t div_round(std::int64_t num, std::int64_t den) {
    std::int64_t q = std::llabs(num) / den;
    std::int64_t r = std::llabs(num) % den;
    if (2 * r >= den) {
        ++q;
    }
    return num < 0 ? -q : q;
}

int interpolate(int a, int b, int i, int n) {
    std::int64_t d = static_cast<std::int64_t>(b) - a;
    return static_cast<int>(a + div_round(d * i, n));
}

}  // namespace

InterpIntVector2::InterpIntVector2(const IntVector2& from, const IntVector2& to, int steps)
    : m_from(from), m_to(to), m_steps(steps > 0 ? steps : 0) {}

IntVector2 InterpIntVector2::inq_value() const {
    if (!ok()) {
        return m_from;
    }
    return {interpolate(m_from.x, m_to.x, m_step, m_steps),
            interpolate(m_from.y, m_to.y, m_step, m_steps)};
}
