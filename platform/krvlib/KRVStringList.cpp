/*
 * Keeps texts in a vector, where positions shift on each insertion or removal before them. Changes
 * validate the index first and report refusal as false, leaving the list as it was.
 */
#include "platform/krvlib/KRVStringList.h"

#include <algorithm>

namespace {
// Gives inq_at something lasting to refer to when the index is out of range, since it returns a
// reference.
const KRVString empty_text;
}

bool KRVStringList::add_to_end(const KRVString& s, bool unique) {
    // The duplicate check scans the whole list, so unique adds slow down as it grows.
    if (unique && contains(s)) {
        return false;
    }
    m_strings.push_back(s);
    return true;
}

bool KRVStringList::add_to_front(const KRVString& s, bool unique) {
    if (unique && contains(s)) {
        return false;
    }
    m_strings.insert(m_strings.begin(), s);
    return true;
}

bool KRVStringList::insert_at(int index, const KRVString& s) {
    if (index < 0 || index > count()) {
        return false;
    }
    m_strings.insert(m_strings.begin() + index, s);
    return true;
}

bool KRVStringList::set_at(int index, const KRVString& s) {
    if (index < 0 || index >= count()) {
        return false;
    }
    m_strings[static_cast<std::size_t>(index)] = s;
    return true;
}

bool KRVStringList::remove_at(int index) {
    if (index < 0 || index >= count()) {
        return false;
    }
    m_strings.erase(m_strings.begin() + index);
    return true;
}

bool KRVStringList::remove(const KRVString& s) {
    // A missing text gives index -1, which remove_at refuses with false.
    return remove_at(find_index_of(s));
}

const KRVString& KRVStringList::inq_at(int index) const {
    if (index < 0 || index >= count()) {
        return empty_text;
    }
    return m_strings[static_cast<std::size_t>(index)];
}

int KRVStringList::find_index_of(const KRVString& s) const {
    auto it = std::find(m_strings.begin(), m_strings.end(), s);
    return it == m_strings.end() ? -1 : static_cast<int>(it - m_strings.begin());
}
