/*
 * Keeps ints in a vector and checks signed indexes before using them, so a bad index gives a plain
 * answer instead of undefined behaviour.
 */
#include "platform/krvlib/IntArray.h"

#include <algorithm>

IntArray::IntArray(int capacity) {
    if (capacity > 0) {
        m_values.reserve(static_cast<std::size_t>(capacity));
    }
}

bool IntArray::insert_at(int index, int v) {
    // Unlike in_range, this accepts the end position: with 3 values, index 3 appends and index 4
    // is refused.
    if (index < 0 || index > count()) {
        return false;
    }
    m_values.insert(m_values.begin() + index, v);
    return true;
}

bool IntArray::remove_at(int index) {
    if (!in_range(index)) {
        return false;
    }
    m_values.erase(m_values.begin() + index);
    return true;
}

bool IntArray::set(int index, int v) {
    if (!in_range(index)) {
        return false;
    }
    m_values[static_cast<std::size_t>(index)] = v;
    return true;
}

int IntArray::inq(int index) const {
    // A stored 0 and an out-of-range index answer alike; compare with count() where the difference
    // matters.
    return in_range(index) ? m_values[static_cast<std::size_t>(index)] : 0;
}

int IntArray::find_index_of(int v) const {
    auto it = std::find(m_values.begin(), m_values.end(), v);
    return it == m_values.end() ? -1 : static_cast<int>(it - m_values.begin());
}
