/*
 * Collisions are resolved by linear probing: slot_of walks to either the id's own slot or the
 * empty slot that ends its chain, and lookup, insertion, removal and growth build on that. The
 * table starts at 16 slots and only doubles, so masking with size - 1 replaces a modulo. Insertion
 * keeps it at most half full, which guarantees a probe meets an empty slot and stops.
 */
#include "platform/drawstore/ztstore/RegionSet.h"

#include <algorithm>

namespace {
constexpr zt_region empty_slot = ZT_NO_REGION;
}

RegionSet::RegionSet() : m_slots(16, empty_slot) {}

size_t RegionSet::slot_of(zt_region r) const {
    size_t mask = m_slots.size() - 1;
    size_t i = (static_cast<size_t>(r) * 0x9E3779B1u) & mask;
    while (m_slots[i] != empty_slot && m_slots[i] != r) {
        i = (i + 1) & mask;
    }
    return i;
}

bool RegionSet::add(zt_region r) {
    // ZT_NO_REGION must not reach slot_of: an empty slot would compare equal to it and look like a
    // stored id.
    if (r == ZT_NO_REGION) {
        if (m_has_none) {
            return false;
        }
        m_has_none = true;
        ++m_count;
        return true;
    }
    size_t i = slot_of(r);
    if (m_slots[i] == r) {
        return false;
    }
    m_slots[i] = r;
    ++m_count;
    // With 16 slots the ninth id triggers growth (18 > 16).
    if (static_cast<size_t>(m_count) * 2 > m_slots.size()) {
        grow();
    }
    return true;
}

bool RegionSet::includes(zt_region r) const {
    if (r == ZT_NO_REGION) {
        return m_has_none;
    }
    return m_slots[slot_of(r)] == r;
}

bool RegionSet::remove(zt_region r) {
    if (r == ZT_NO_REGION) {
        bool had = m_has_none;
        m_has_none = false;
        m_count -= had ? 1 : 0;
        return had;
    }
    size_t i = slot_of(r);
    if (m_slots[i] != r) {
        return false;
    }
    // Backward-shift deletion keeps every probe chain unbroken.
    size_t mask = m_slots.size() - 1;
    size_t hole = i;
    size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (m_slots[j] == empty_slot) {
            break;
        }
        size_t home = (static_cast<size_t>(m_slots[j]) * 0x9E3779B1u) & mask;
        // An entry stays if its home lies cyclically after the hole, up to j. With hole 14 and j
        // wrapped to 1, home 15 stays, but home 14 moves back, since the emptied slot would cut
        // off its probe.
        bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!between) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_slots[hole] = empty_slot;
    --m_count;
    return true;
}

void RegionSet::clear() {
    std::fill(m_slots.begin(), m_slots.end(), empty_slot);
    m_count = 0;
    m_has_none = false;
}

std::vector<zt_region> RegionSet::inq_sorted() const {
    std::vector<zt_region> out;
    out.reserve(static_cast<size_t>(m_count));
    for (zt_region r : m_slots) {
        if (r != empty_slot) {
            out.push_back(r);
        }
    }
    std::sort(out.begin(), out.end());
    if (m_has_none) {
        out.push_back(ZT_NO_REGION);
    }
    return out;
}

void RegionSet::grow() {
    std::vector<zt_region> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, empty_slot);
    // Homes depend on the mask, so each id is placed afresh; m_count is unchanged.
    for (zt_region r : old) {
        if (r != empty_slot) {
            m_slots[slot_of(r)] = r;
        }
    }
}
