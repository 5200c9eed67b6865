/*
 * Serves texts from its own vector, checking the index before each access and returning copies, so
 * results outlive later changes to the array.
 */
#include "platform/krvlib/KRVStringArray.h"

KRVStringArray::~KRVStringArray() = default;

int KRVStringArray::count() const {
    return static_cast<int>(m_strings.size());
}

KRVString KRVStringArray::inq_string(int index) const {
    // Checked against the own vector, not the virtual count(), so an override of count alone does
    // not widen the range.
    if (index < 0 || index >= static_cast<int>(m_strings.size())) {
        return KRVString();
    }
    return m_strings[static_cast<std::size_t>(index)];
}

bool KRVStringArray::add(const KRVString& s) {
    m_strings.push_back(s);
    return true;
}

bool KRVStringArray::set(int index, const KRVString& s) {
    if (index < 0 || index >= static_cast<int>(m_strings.size())) {
        return false;
    }
    m_strings[static_cast<std::size_t>(index)] = s;
    return true;
}
