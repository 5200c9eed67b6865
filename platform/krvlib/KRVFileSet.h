#pragma once
// KRVFileSet: files to visit, each at most once, in the order they were
// added. Two entries are the same file when KRVFile::is_same_file says so.

#include <cstddef>
#include <vector>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"

class KRVFileSet {
  public:
    // Adds the file (its path only) unless the set holds it. True when added.
    bool add(const KRVFile& file);
    // Adds the target of every reference; answers how many were new.
    int add_references(const KRVFileReferenceList& list);
    // Removes the file; true when it was there.
    bool remove(const KRVFile& file);
    bool contains(const KRVFile& file) const;

    std::size_t inq_size() const { return m_files.size(); }
    bool inq_empty() const { return m_files.empty(); }
    // The first file added that is still in the set; null when empty.
    const KRVFile* inq_first() const { return m_files.empty() ? nullptr : &m_files.front(); }
    const KRVFile& inq_at(std::size_t index) const { return m_files.at(index); }

  private:
    std::vector<KRVFile> m_files;
};
