/*
 * A fixed set of 256 bits, one per colour index; range checks come before each access by a
 * caller's index, because bitset's set, reset and test throw when the position is out of range.
 */
#include "platform/drawstore/ztstore/PalLColSet.h"

void PalLColSet::add(int index) {
    if (index >= 0 && index < 256) {
        m_bits.set(static_cast<size_t>(index));
    }
}

void PalLColSet::remove(int index) {
    if (index >= 0 && index < 256) {
        m_bits.reset(static_cast<size_t>(index));
    }
}

bool PalLColSet::includes(int index) const {
    return index >= 0 && index < 256 && m_bits.test(static_cast<size_t>(index));
}

std::vector<int> PalLColSet::inq_indices() const {
    std::vector<int> out;
    for (int i = 0; i < 256; ++i) {
        if (m_bits.test(static_cast<size_t>(i))) {
            out.push_back(i);
        }
    }
    return out;
}
