/*
 * Holds each text twice: a hash set answers membership quickly and a vector keeps the adding
 * order. Both must change together, or lookups and iteration would disagree.
 */
#include "platform/krvlib/KRVStringSet.h"

#include <algorithm>

namespace {
const KRVString empty_text;
}

bool KRVStringSet::add(const KRVString& s) {
    // The insertion doubles as the duplicate test.
    if (!m_members.insert(s).second) {
        return false;
    }
    m_order.push_back(s);
    return true;
}

void KRVStringSet::merge(const KRVStringSet& other) {
    if (&other == this) {
        return;
    }
    for (const KRVString& s : other.m_order) {
        add(s);
    }
}

bool KRVStringSet::remove(const KRVString& s) {
    if (m_members.erase(s) == 0) {
        return false;
    }
    // The find cannot miss, because a text in m_members is also in m_order.
    m_order.erase(std::find(m_order.begin(), m_order.end(), s));
    return true;
}

void KRVStringSet::clear() {
    m_order.clear();
    m_members.clear();
}

bool KRVStringSet::contains_no_case(const KRVString& s) const {
    return std::any_of(m_order.begin(), m_order.end(),
                       [&](const KRVString& m) { return m.is_equal_no_case(s); });
}

const KRVString& KRVStringSet::inq_at(int index) const {
    if (index < 0 || index >= count()) {
        return empty_text;
    }
    return m_order[static_cast<std::size_t>(index)];
}
