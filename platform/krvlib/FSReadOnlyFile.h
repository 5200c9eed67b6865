#pragma once
// FSReadOnlyFile: a file on disk read as text, line by line (ReadOnlyFile).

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
};
