/*
 * Edits through a second, writable pointer to the array the base class reads, so ok() sees the
 * size after each edit.
 */
#include "compositor/core/cdata_tDArrayRWIt.h"

#include "compositor/core/cdata_tDArray.h"

int& cdata_tDArrayRWIt::val() {
    return (*m_rw_array)[m_position];
}

void cdata_tDArrayRWIt::insert_before(const int& v) {
    m_rw_array->insert_at(m_position, v);
    ++m_position;
}

void cdata_tDArrayRWIt::insert_after(const int& v) {
    m_rw_array->insert_at(m_position + 1, v);
}

void cdata_tDArrayRWIt::delete_node() {
    m_rw_array->remove_at(m_position);
}
