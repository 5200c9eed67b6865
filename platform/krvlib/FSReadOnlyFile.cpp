/*
 * Supplies the bytes for the text reader from a stdio stream, counting down from the size taken at
 * opening.
 */
#include "platform/krvlib/FSReadOnlyFile.h"

#include <unistd.h>

#include "platform/krvlib/KRVFileSystem.h"

FSReadOnlyFile::FSReadOnlyFile(const KRVString& path) {
    int fd = krv_open_regular_file(path, true, &m_remaining);
    if (fd >= 0) {
        // On success the stream owns the descriptor and fclose closes both; on failure it is still
        // ours to close.
        m_file = ::fdopen(fd, "rb");
        if (m_file == nullptr) {
            ::close(fd);
        }
    }
}

FSReadOnlyFile::~FSReadOnlyFile() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

int FSReadOnlyFile::get_byte() {
    if (m_file == nullptr || m_remaining == 0) {
        return -1;
    }
    --m_remaining;
    int c = std::getc(m_file);
    return c == EOF ? -1 : c;
}
