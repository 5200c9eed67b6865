/*
 * Keeps files unique by searching the vector linearly with is_same_file before each insertion, so
 * adding slows as the set grows.
 */
#include "platform/krvlib/KRVFileSet.h"

#include <algorithm>

bool KRVFileSet::add(const KRVFile& file) {
    if (file.inq_null() || contains(file)) {
        return false;
    }
    m_files.emplace_back(file.inq_local_path(), false, false);
    return true;
}

int KRVFileSet::add_references(const KRVFileReferenceList& list) {
    int added = 0;
    for (const KRVFileReference& ref : list) {
        // Null targets and repeats count 0: targets A, A, B added to an empty set answer 2.
        added += add(ref.inq_target()) ? 1 : 0;
    }
    return added;
}

bool KRVFileSet::remove(const KRVFile& file) {
    auto it = std::find_if(m_files.begin(), m_files.end(),
                           [&](const KRVFile& f) { return f.is_same_file(file); });
    if (it == m_files.end()) {
        return false;
    }
    // One erase suffices because add refuses matching files; later entries move down in order.
    m_files.erase(it);
    return true;
}

bool KRVFileSet::contains(const KRVFile& file) const {
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const KRVFile& f) { return f.is_same_file(file); });
}
