/*
 * Removes the element under the iterator by its index in the list, after telling the base iterator
 * through current_removed.
 */
#include "platform/krvlib/KRVIterator.h"

#include "platform/krvlib/KRVLinkedList.h"

bool KRVIterator::remove_current() {
    if (!is_on_element()) {
        return false;
    }
    // Read first, because current_removed changes the iterator's state.
    int at = inq_position();
    current_removed();
    return m_list->remove_at(at);
}

KRVObject* KRVIterator::take_current() {
    if (!is_on_element()) {
        return nullptr;
    }
    int at = inq_position();
    current_removed();
    return m_list->take_at(at);
}
