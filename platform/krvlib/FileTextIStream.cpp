#include "platform/krvlib/FileTextIStream.h"

#include <cctype>
#include <string>

FileTextIStream::FileTextIStream(const KRVString& path) {
    if (!path.is_null()) {
        m_file = std::fopen(path.c_str(), "rb");
    }
    m_eof = m_file == nullptr;
}

FileTextIStream::~FileTextIStream() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool FileTextIStream::read_word(KRVString& word) {
    word = KRVString();
    if (m_file == nullptr || m_eof) {
        m_eof = true;
        return false;
    }
    int c = std::getc(m_file);
    while (c != EOF && std::isspace(c)) {
        c = std::getc(m_file);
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
        c = std::getc(m_file);
    }
    word = KRVString(std::move(text));
    return true;
}

FileTextIStream& FileTextIStream::operator>>(KRVString& word) {
    read_word(word);
    return *this;
}
