/*
 * Steps an index through an array without checking it; ok() compares it with the array's current
 * size.
 */
#include "compositor/core/cdata_tDArrayROIt.h"

#include "compositor/core/cdata_tDArray.h"

bool cdata_tDArrayROIt::ok() const {
    return m_position >= 0 && m_position < m_array->size();
}

cdata_tDArrayROIt& cdata_tDArrayROIt::advance() {
    ++m_position;
    return *this;
}

cdata_tDArrayROIt& cdata_tDArrayROIt::retreat() {
    --m_position;
    return *this;
}

bool cdata_tDArrayROIt::set_position(int p) {
    m_position = p;
    return ok();
}

bool cdata_tDArrayROIt::forward_to_equal(const int& v) {
    for (; ok(); ++m_position) {
        if ((*m_array)[m_position] == v) {
            return true;
        }
    }
    // A start outside the array, even at -1, also ends here without looking at an entry.
    m_position = m_array->size();
    return false;
}

bool cdata_tDArrayROIt::forward_to_successor(const int& v) {
    for (; ok(); ++m_position) {
        // Array order decides: in {9, 4, 6} from 0, a v of 4 stops at 9.
        if ((*m_array)[m_position] > v) {
            return true;
        }
    }
    m_position = m_array->size();
    return false;
}

const int& cdata_tDArrayROIt::cval() const {
    return (*m_array)[m_position];
}
