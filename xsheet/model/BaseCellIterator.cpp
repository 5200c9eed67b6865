/*
 * Steps through linked cells between two ends fixed at construction. The step count tells a walk
 * not yet begun from one that has run out, since the current cell is null in both; once run out, a
 * walk stays null in either direction until reset.
 */
#include "xsheet/model/BaseCellIterator.h"

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/BaseCellList.h"

BaseCellIterator::BaseCellIterator(const BaseCellList& list)
    : m_start(list.inq_first_cell()), m_end(list.inq_last_cell()) {}

// A null start clears the end too, so that walking backwards yields nothing either.
BaseCellIterator::BaseCellIterator(BaseCell* start, const BaseCellList& list)
    : m_start(start), m_end(start != nullptr ? list.inq_last_cell() : nullptr) {}

BaseCellIterator::BaseCellIterator(BaseCell* start, BaseCell* end) : m_start(start), m_end(end) {}

BaseCell* BaseCellIterator::operator++() {
    if (m_steps == 0) {
        m_current = m_start;
    } else if (m_current != nullptr) {
        m_current = m_current == m_end ? nullptr : m_current->inq_next();
    }
    ++m_steps;
    return m_current;
}

BaseCell* BaseCellIterator::operator--() {
    if (m_steps == 0) {
        m_current = m_end;
    } else if (m_current != nullptr) {
        m_current = m_current == m_start ? nullptr : m_current->inq_prev();
    }
    ++m_steps;
    return m_current;
}

void BaseCellIterator::reset() {
    m_current = nullptr;
    m_steps = 0;
}
