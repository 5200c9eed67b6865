/*
 * Reads a regular file through stdio byte by byte and groups the bytes into words. The constructor
 * gets the descriptor and the byte budget from one open call, next_byte spends that budget, and
 * read_word sets the end flag that the stream's bool test reads.
 */
#include "platform/krvlib/FileTextIStream.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/krvlib/KRVFileSystem.h"

FileTextIStream::FileTextIStream(const KRVString& path) {
    int fd = krv_open_regular_file(path, true, &m_remaining);
    if (fd >= 0) {
        m_file = ::fdopen(fd, "rb");
        // A failed fdopen leaves the descriptor with the caller, so it is closed here; otherwise
        // fclose in the destructor closes it.
        if (m_file == nullptr) {
            ::close(fd);
        }
    }
    m_eof = m_file == nullptr;
}

FileTextIStream::~FileTextIStream() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

int FileTextIStream::next_byte() {
    if (m_remaining == 0) {
        return EOF;
    }
    --m_remaining;
    return std::getc(m_file);
}

bool FileTextIStream::read_word(KRVString& word) {
    word = KRVString();
    if (m_file == nullptr || m_eof) {
        m_eof = true;
        return false;
    }
    int c = next_byte();
    while (c != EOF && std::isspace(c)) {
        c = next_byte();
    }
    if (c == EOF) {
        m_eof = true;
        return false;
    }
    std::string text;
    while (c != EOF && !std::isspace(c)) {
        if (text.size() < max_word_length) {
            text += static_cast<char>(c);
        }
        c = next_byte();
    }
    // A word cut off by the end of the file still counts as found; the next read sets the end
    // flag, so a loop on >> keeps the last word.
    word = KRVString(std::move(text));
    return true;
}

FileTextIStream& FileTextIStream::operator>>(KRVString& word) {
    read_word(word);
    return *this;
}
