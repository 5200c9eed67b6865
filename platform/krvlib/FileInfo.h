#pragma once
// FileInfo: what is at a path, looked at once when the FileInfo is made.
// Symbolic links are followed for the kind, size and time; inq_is_symlink
// tells whether the path itself is a link.

#include <cstdint>

#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVString.h"

class FileInfo {
  public:
    explicit FileInfo(const KRVString& path);

    const KRVString& inq_path() const { return m_path; }
    bool inq_exists() const { return m_exists; }
    bool inq_is_directory() const { return m_directory; }
    bool inq_is_file() const { return m_file; }
    bool inq_is_symlink() const { return m_symlink; }
    // Bytes; 0 for folders and missing files.
    std::uint64_t inq_size() const { return m_size; }
    const KRVDateAndTime& inq_modification_time() const { return m_modified; }
    // The last part of the path after its final '.', without the dot; empty
    // when the last part has no dot (or only a leading one, as in ".profile").
    KRVString inq_extension() const;

  private:
    KRVString m_path;
    bool m_exists = false;
    bool m_directory = false;
    bool m_file = false;
    bool m_symlink = false;
    std::uint64_t m_size = 0;
    KRVDateAndTime m_modified;
};
