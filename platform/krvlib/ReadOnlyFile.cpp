/*
 * Cuts a derived class's bytes into lines, carrying at most one byte read past a lone '\r' over to
 * the next call.
 */
#include "platform/krvlib/ReadOnlyFile.h"

ReadOnlyFile::~ReadOnlyFile() = default;

bool ReadOnlyFile::get_to_eol(KRVString& line) {
    std::string text;
    int c = m_pending != -2 ? m_pending : get_byte();
    m_pending = -2;
    if (c < 0) {
        line = KRVString();
        return false;
    }
    while (c >= 0 && c != '\n' && c != '\r') {
        text += static_cast<char>(c);
        c = get_byte();
    }
    if (c == '\r') {
        int after = get_byte();
        if (after != '\n') {
            // In "a\rb" the 'b' waits here; at the end of the text -1 waits instead, and the next
            // call answers false.
            m_pending = after;
        }
    }
    line = KRVString(std::move(text));
    return true;
}
