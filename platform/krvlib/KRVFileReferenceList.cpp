/*
 * Keeps references in a vector whose order counts: removal and lookup by file compare targets with
 * is_same_file, while equality compares entries pairwise in order.
 */
#include "platform/krvlib/KRVFileReferenceList.h"

#include <algorithm>

void KRVFileReferenceList::add(const KRVFileReference& ref, int position) {
    // The cast keeps this comparison signed; compared as unsigned, -5 would look huge and be
    // appended instead of reaching the clamp below, which turns it into 0.
    if (position == -1 || position >= static_cast<int>(m_refs.size())) {
        m_refs.push_back(ref);
        return;
    }
    m_refs.insert(m_refs.begin() + std::max(position, 0), ref);
}

bool KRVFileReferenceList::remove(const KRVFile& target) {
    std::size_t before = m_refs.size();
    std::erase_if(m_refs,
                  [&](const KRVFileReference& r) { return r.inq_target().is_same_file(target); });
    // Duplicates are allowed, so one call may drop several entries; a smaller size means at least
    // one matched.
    return m_refs.size() != before;
}

bool KRVFileReferenceList::remove_at(std::size_t index) {
    if (index >= m_refs.size()) {
        return false;
    }
    m_refs.erase(m_refs.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool KRVFileReferenceList::includes(const KRVFile& target) const {
    return std::any_of(m_refs.begin(), m_refs.end(), [&](const KRVFileReference& r) {
        return r.inq_target().is_same_file(target);
    });
}

bool KRVFileReferenceList::operator==(const KRVFileReferenceList& other) const {
    return m_refs.size() == other.m_refs.size() &&
           std::equal(m_refs.begin(), m_refs.end(), other.m_refs.begin());
}
