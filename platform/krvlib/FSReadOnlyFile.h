#pragma once
// FSReadOnlyFile: a file on disk read as text, line by line (ReadOnlyFile).
// Only a regular file is read (a FIFO or device counts as a file that could
// not be opened), and never beyond the size it had when it was opened.

#include <cstdint>
#include <cstdio>

#include "platform/krvlib/ReadOnlyFile.h"

class FSReadOnlyFile : public ReadOnlyFile {
  public:
    // Opens the file; inq_ok() tells whether that worked.
    explicit FSReadOnlyFile(const KRVString& path);
    ~FSReadOnlyFile() override;

    bool inq_ok() const override { return m_file != nullptr; }

  protected:
    int get_byte() override;

  private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_remaining = 0;
};
