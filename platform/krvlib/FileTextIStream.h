#pragma once
// FileTextIStream: a text file read as words separated by white space.
//
// A word is at most 255 bytes: a longer run of non-space bytes gives its
// first 255 bytes as the word and the rest of the run is skipped, so a long
// run never yields pieces that could pass for other words.
//
// Only a regular file is read (a FIFO or device counts as a file that could
// not be opened), and never beyond the size it had when it was opened.
//
//     FileTextIStream in(path);
//     for (KRVString word; in >> word;) { ... }

#include <cstdint>
#include <cstdio>

#include "platform/krvlib/KRVString.h"

class FileTextIStream {
  public:
    static constexpr std::size_t max_word_length = 255;

    explicit FileTextIStream(const KRVString& path);
    ~FileTextIStream();
    FileTextIStream(const FileTextIStream&) = delete;
    FileTextIStream& operator=(const FileTextIStream&) = delete;

    // False when the file could not be opened.
    bool inq_ok() const { return m_file != nullptr; }
    // True once a read has found no more words.
    bool inq_eof() const { return m_eof; }

    // The next word; false (word empty) at the end of the file.
    bool read_word(KRVString& word);
    FileTextIStream& operator>>(KRVString& word);
    // True while the last read found a word.
    explicit operator bool() const { return m_file != nullptr && !m_eof; }

  private:
    int next_byte();

    std::FILE* m_file = nullptr;
    std::uint64_t m_remaining = 0;
    bool m_eof = false;
};
