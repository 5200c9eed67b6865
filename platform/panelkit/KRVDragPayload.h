#pragma once
// KRVDragPayload: what a drag carries: a block of bytes under a format name
// (the same names as the clipboard's; outside the suite, a private MIME type
// named after the format, KRVClipboard::mime_type_for).
//
// The receiver of a drop treats the bytes as untrusted: they may come from
// another process. as_text gives the common text form checked.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVDragPayload {
  public:
    using Bytes = std::vector<unsigned char>;

    KRVDragPayload() = default;
    KRVDragPayload(const char* format_name, Bytes bytes);
    // A text payload: the text's bytes followed by one zero byte.
    static KRVDragPayload from_text(const char* format_name, const KRVString& text);

    const KRVString& inq_format() const { return m_format; }
    KRVString inq_mime_type() const;
    const Bytes& inq_bytes() const { return m_bytes; }

    // The text of a text payload: the bytes up to the first zero byte. False
    // when there is no zero byte, when the text is longer than max_length,
    // or when it holds other control characters than tab.
    bool as_text(KRVString& text, std::size_t max_length = 65536) const;

  private:
    KRVString m_format;
    Bytes m_bytes;
};
