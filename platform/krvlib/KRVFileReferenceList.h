#pragma once
// KRVFileReferenceList: an ordered list of file references, as one key of a
// document holds them.

#include <cstddef>
#include <vector>

#include "platform/krvlib/KRVFileReference.h"

class KRVFileReferenceList {
  public:
    // Puts a copy of ref before position; -1 (or any position past the end)
    // appends, a position below -1 puts it first.
    void add(const KRVFileReference& ref, int position = -1);
    // Removes every reference whose target is the same file as target. True
    // when one was removed.
    bool remove(const KRVFile& target);
    // Removes the reference at index; false when there is none.
    bool remove_at(std::size_t index);
    void clear() { m_refs.clear(); }

    std::size_t inq_size() const { return m_refs.size(); }
    bool inq_empty() const { return m_refs.empty(); }
    const KRVFileReference& inq_at(std::size_t index) const { return m_refs.at(index); }
    KRVFileReference& inq_at(std::size_t index) { return m_refs.at(index); }
    // Whether a reference targets the same file as target.
    bool includes(const KRVFile& target) const;

    // Same length, and the targets at each place are the same files.
    bool operator==(const KRVFileReferenceList& other) const;
    bool operator!=(const KRVFileReferenceList& other) const { return !(*this == other); }

    std::vector<KRVFileReference>::const_iterator begin() const { return m_refs.begin(); }
    std::vector<KRVFileReference>::const_iterator end() const { return m_refs.end(); }
    std::vector<KRVFileReference>::iterator begin() { return m_refs.begin(); }
    std::vector<KRVFileReference>::iterator end() { return m_refs.end(); }

  private:
    std::vector<KRVFileReference> m_refs;
};
