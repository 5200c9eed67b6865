/*
 * Maintains a set of ints as ascending ranges with at least one free slot between neighbours.
 * add_range and clear_range do the work and the set-wide calls loop over them; the binary searches
 * in add_range and contains_slot depend on that order and separation.
 */
#include "platform/krvlib/SlotList.h"

#include <algorithm>
#include <climits>

void SlotList::add_range(int first, int last) {
    if (first > last) {
        std::swap(first, last);
    }
    // Ranges that touch [first, last] (overlap or are adjacent) merge with it.
    // Compare in long long so last + 1 cannot overflow.
    auto lo = std::lower_bound(m_ranges.begin(), m_ranges.end(), first, [](const Range& r, int f) {
        return static_cast<long long>(r.second) + 1 < f;
    });
    // Adding 4-7 to 1-3 and 8-9 starts at 1-3, since 3 + 1 is not below 4, and takes in 8-9, since
    // 8 is not above 7 + 1, leaving 1-9.
    auto hi = lo;
    while (hi != m_ranges.end() &&
           static_cast<long long>(hi->first) <= static_cast<long long>(last) + 1) {
        first = std::min(first, hi->first);
        last = std::max(last, hi->second);
        ++hi;
    }
    lo = m_ranges.erase(lo, hi);
    m_ranges.insert(lo, Range(first, last));
}

void SlotList::add_slots(const SlotList& other) {
    // add_range changes m_ranges, which would invalidate the loop below if it walked the same
    // vector.
    if (&other == this) {
        return;
    }
    for (const Range& r : other.m_ranges) {
        add_range(r.first, r.second);
    }
}

void SlotList::clear_range(int first, int last) {
    if (first > last) {
        std::swap(first, last);
    }
    std::vector<Range> kept;
    kept.reserve(m_ranges.size() + 1);
    for (const Range& r : m_ranges) {
        if (r.second < first || r.first > last) {
            kept.push_back(r);
            continue;
        }
        // The parts of r outside [first, last]; first > INT_MIN and
        // last < INT_MAX whenever those parts exist.
        if (r.first < first) {
            kept.emplace_back(r.first, first - 1);
        }
        if (r.second > last) {
            kept.emplace_back(last + 1, r.second);
        }
    }
    m_ranges.swap(kept);
}

void SlotList::clear_slots(const SlotList& other) {
    if (&other == this) {
        clear();
        return;
    }
    for (const Range& r : other.m_ranges) {
        clear_range(r.first, r.second);
    }
}

bool SlotList::contains_slot(int slot) const {
    // Finds the first range ending at or after slot; earlier ranges end too soon, and later ones
    // start even higher.
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), slot,
                               [](const Range& r, int s) { return r.second < s; });
    return it != m_ranges.end() && it->first <= slot;
}

int SlotList::count() const {
    long long n = 0;
    for (const Range& r : m_ranges) {
        // The full int range holds 2^32 slots, more than an int can count.
        n += static_cast<long long>(r.second) - r.first + 1;
    }
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
