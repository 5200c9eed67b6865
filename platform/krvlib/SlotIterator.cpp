/*
 * Walks a private copy of a slot list's ranges, one slot at a time; m_range picks the range and
 * m_slot the place in it.
 */
#include "platform/krvlib/SlotIterator.h"

#include <algorithm>

SlotIterator::SlotIterator(const SlotList& list, bool ascending)
    : m_ranges(list.inq_ranges()), m_ascending(ascending) {
    // Only the order of the ranges is reversed, not each pair, so a descending walk starts from
    // second: 1-3 and 7-8 give 8, 7, 3, 2, 1.
    if (!m_ascending) {
        std::reverse(m_ranges.begin(), m_ranges.end());
    }
    reset();
}

void SlotIterator::reset() {
    m_range = 0;
    if (ok()) {
        m_slot = m_ascending ? m_ranges[0].first : m_ranges[0].second;
    }
}

SlotIterator& SlotIterator::advance() {
    if (!ok()) {
        return *this;
    }
    const SlotList::Range& r = m_ranges[m_range];
    // Test before stepping so the walk never steps past INT_MAX or INT_MIN.
    bool at_end = m_ascending ? m_slot == r.second : m_slot == r.first;
    if (!at_end) {
        m_slot += m_ascending ? 1 : -1;
        return *this;
    }
    ++m_range;
    if (ok()) {
        m_slot = m_ascending ? m_ranges[m_range].first : m_ranges[m_range].second;
    }
    return *this;
}
