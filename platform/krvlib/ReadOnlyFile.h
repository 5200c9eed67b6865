#pragma once
// ReadOnlyFile: a source of text read line by line. FSReadOnlyFile reads a
// file on disk; other sources derive from it the same way.

#include <string>

#include "platform/krvlib/KRVString.h"

class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    virtual ~ReadOnlyFile();

    // False when the source could not be opened.
    virtual bool inq_ok() const = 0;

    // The next line, without its line ending ("\n", "\r\n" or a lone "\r").
    // False at the end of the text (the last line counts even without a
    // line ending).
    bool get_to_eol(KRVString& line);

  protected:
    // The next byte, or -1 at the end.
    virtual int get_byte() = 0;

  private:
    int m_pending = -2;  // a byte read ahead after a lone '\r'; -2 for none
};
