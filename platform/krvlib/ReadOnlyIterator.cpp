/*
 * Steps a position through a linked list, where -1 and the list's count stand for off either end.
 * Each step reads the count again and clamps to it, so a list that shrank meanwhile yields null
 * rather than a bad index.
 */
#include "platform/krvlib/ReadOnlyIterator.h"

#include <algorithm>

#include "platform/krvlib/KRVLinkedList.h"

KRVObject* ReadOnlyIterator::operator++() {
    int n = m_ro_list->count();
    if (!m_started) {
        m_started = true;
        m_pos = 0;
    } else if (m_removed) {
        // The element after the removed one has moved into its place.
    } else {
        m_pos = std::min(m_pos + 1, n);
    }
    m_removed = false;
    m_pos = std::clamp(m_pos, -1, n);
    return (*this)();
}

KRVObject* ReadOnlyIterator::operator--() {
    int n = m_ro_list->count();
    if (!m_started) {
        m_started = true;
        m_pos = n - 1;
    } else {
        // Removal needs no special case here: with element 2 removed, the one before it is still
        // at 1.
        m_pos = std::max(m_pos - 1, -1);
    }
    m_removed = false;
    m_pos = std::clamp(m_pos, -1, n);
    return (*this)();
}

bool ReadOnlyIterator::is_on_element() const {
    return m_started && !m_removed && m_pos >= 0 && m_pos < m_ro_list->count();
}

KRVObject* ReadOnlyIterator::operator()() const {
    return is_on_element() ? m_ro_list->inq_at(m_pos) : nullptr;
}
