#pragma once
// FSDirectory: the entries of one folder, read when it is made and given in
// name order (byte order, so the same on every machine). "." and ".." are
// left out; entries are names, not paths.
//
//     FSDirectory dir(folder);
//     for (KRVString name; dir.next(name);) { ... }

#include <cstddef>
#include <vector>

#include "platform/krvlib/KRVString.h"

class FSDirectory {
  public:
    explicit FSDirectory(const KRVString& path);

    // False when the folder could not be read (missing, not a folder, no
    // permission); there are then no entries.
    bool inq_ok() const { return m_ok; }
    const KRVString& inq_path() const { return m_path; }

    // The next entry's name; false when there are no more.
    bool next(KRVString& name);
    // Starts the walk again from the first entry.
    void rewind() { m_next = 0; }

    std::size_t inq_count() const { return m_names.size(); }
    // The full path of an entry name (the folder joined with it).
    KRVString inq_full_path(const KRVString& name) const;

  private:
    KRVString m_path;
    bool m_ok = false;
    std::vector<KRVString> m_names;
    std::size_t m_next = 0;
};
