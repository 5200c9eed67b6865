#pragma once
// KRVFileReferenceListIter: walks a reference list from its first entry.
//
//     for (KRVFileReferenceListIter it(list); it.ok(); it.next()) {
//         use(it.inq_reference().inq_target());
//     }
//
// The list must not change while it is walked.

#include <cstddef>

#include "platform/krvlib/KRVFileReferenceList.h"

class KRVFileReferenceListIter {
  public:
    explicit KRVFileReferenceListIter(const KRVFileReferenceList& list) : m_list(list) {}

    void start() { m_index = 0; }
    bool ok() const { return m_index < m_list.inq_size(); }
    void next() { ++m_index; }
    // The current reference; only while ok().
    const KRVFileReference& inq_reference() const { return m_list.inq_at(m_index); }
    const KRVFile& inq_target() const { return inq_reference().inq_target(); }

  private:
    const KRVFileReferenceList& m_list;
    std::size_t m_index = 0;
};
