/*
 * Appends, reads and measures pixels kept in a vector in the order they were added.
 */
#include "platform/krvlib/IntPoint2List.h"

#include <algorithm>
#include <limits>

IntPoint2List::~IntPoint2List() = default;

void IntPoint2List::add(const IntPoint2List& other) {
    // A vector must not be given its own iterators to insert from, since growing can move the
    // elements being read. Adding a list to itself therefore goes through a copy and doubles it.
    if (&other == this) {
        std::vector<IntVector2> copy = m_points;
        m_points.insert(m_points.end(), copy.begin(), copy.end());
        return;
    }
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
}

IntVector2 IntPoint2List::inq_point(int i) const {
    if (i < 0 || i >= inq_n_points()) {
        return {};
    }
    return m_points[static_cast<std::size_t>(i)];
}

IntRect IntPoint2List::get_bounds() const {
    if (m_points.empty()) {
        return {};
    }
    // Starting from a real point rather than zero keeps the origin out of the bounds.
    IntVector2 lo = m_points.front();
    IntVector2 hi = lo;
    for (const IntVector2& p : m_points) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    // The far edge lies one past the last pixel (held at the int range's end).
    auto past = [](int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; };
    // Points (2, 3) and (5, 3) give (2, 3)-(6, 4), 4 wide and 1 high.
    return IntRect(lo, IntVector2(past(hi.x), past(hi.y)));
}
