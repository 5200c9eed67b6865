/*
 * Builds a drag's block of bytes and, on the receiving side, turns it back into text after
 * checking it.
 */
#include "platform/panelkit/KRVDragPayload.h"

#include <algorithm>
#include <utility>

#include "platform/panelkit/KRVClipboard.h"

KRVDragPayload::KRVDragPayload(const char* format_name, Bytes bytes)
    : m_format(format_name), m_bytes(std::move(bytes)) {}

KRVDragPayload KRVDragPayload::from_text(const char* format_name, const KRVString& text) {
    Bytes bytes(text.str().begin(), text.str().end());
    bytes.push_back(0);
    return KRVDragPayload(format_name, std::move(bytes));
}

KRVString KRVDragPayload::inq_mime_type() const {
    return KRVClipboard::mime_type_for(m_format.c_str());
}

// The limit leaves out the zero byte: "ab" is stored as 3 bytes and passes with max_length 2 but
// not 1. Bytes after the first zero are ignored, and text is left untouched on failure.
bool KRVDragPayload::as_text(KRVString& text, std::size_t max_length) const {
    auto end = std::find(m_bytes.begin(), m_bytes.end(), static_cast<unsigned char>(0));
    if (end == m_bytes.end() || static_cast<std::size_t>(end - m_bytes.begin()) > max_length) {
        return false;
    }
    for (auto it = m_bytes.begin(); it != end; ++it) {
        if ((*it < 0x20 && *it != '\t') || *it == 0x7f) {
            return false;
        }
    }
    text = KRVString(std::string(m_bytes.begin(), end));
    return true;
}
