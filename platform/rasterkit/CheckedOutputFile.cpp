/*
 * Moves bytes at given offsets, repeating short transfers until the whole range is done. The
 * constructor keeps a failed open in m_error; write_at goes on only while m_error is 0 and raises
 * m_end, which finish compares with the size fstat reports. Call finish last and check its answer,
 * since the destructor closes the descriptor without reporting anything.
 */
#include "platform/rasterkit/CheckedOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

CheckedOutputFile::CheckedOutputFile(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)),
      m_error(m_fd < 0 ? errno : 0) {}

CheckedOutputFile::~CheckedOutputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::size_t CheckedOutputFile::write_at(const void* data, std::size_t size, std::uint64_t offset) {
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (m_error == 0 && done < size) {
        const ssize_t n = ::pwrite(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
        // A signal came before any byte was moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing without an error is a full disk.
            m_error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_end = std::max(m_end, offset + done);
    return done;
}

std::size_t CheckedOutputFile::read_at(void* data, std::size_t size, std::uint64_t offset) const {
    if (m_fd < 0) {
        return 0;
    }
    auto* p = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file and a read error both just end the loop with a short count; m_error is not
        // set.
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool CheckedOutputFile::finish(bool check_length) {
    if (m_fd < 0) {
        return false;
    }
    struct stat st {};
    if (m_error == 0 && ::fstat(m_fd, &st) != 0) {
        m_error = errno;
    }
    const int fd = m_fd;
    // Cleared before the close, so the destructor does not close the same number again and a
    // second finish answers false.
    m_fd = -1;
    if (::close(fd) != 0 && m_error == 0) {
        m_error = errno;
    }
    m_file_size = static_cast<std::uint64_t>(st.st_size);
    if (m_error == 0 && check_length && m_file_size != m_end) {
        m_error = EIO;
        m_cut_short = true;
    }
    return m_error == 0;
}
