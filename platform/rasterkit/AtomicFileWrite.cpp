#include "platform/rasterkit/AtomicFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

AtomicFileWrite::AtomicFileWrite(std::string final_path) : m_final_path(std::move(final_path)) {}

AtomicFileWrite::~AtomicFileWrite() {
    if (!m_committed && !m_temp_path.empty()) {
        ::unlink(m_temp_path.c_str());
    }
}

void AtomicFileWrite::set_failure(Failure f, const std::string& message) {
    m_failure = f;
    m_message = message;
}

bool AtomicFileWrite::create() {
    std::size_t slash = m_final_path.rfind('/');
    std::string dir =
        slash == std::string::npos ? std::string() : m_final_path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? m_final_path : m_final_path.substr(slash + 1);
    if (file.empty()) {
        set_failure(k_cannot_create, "Cannot write '" + m_final_path + "': no file name");
        return false;
    }
    // A hidden name in the same folder, so the rename stays on one file system.
    std::string pattern = dir + "." + file + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        set_failure(k_cannot_create,
                    "Cannot write '" + m_final_path + "': " + std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; give it the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    m_temp_path = buf.data();
    return true;
}

bool AtomicFileWrite::write_all(const std::vector<std::uint8_t>& bytes) {
    int fd = ::open(m_temp_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        set_failure(k_cannot_create,
                    "Cannot write '" + m_final_path + "': " + std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            set_failure(k_write_error,
                        "Cannot write '" + m_final_path + "': " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        set_failure(k_write_error, "Cannot write '" + m_final_path + "': " + std::strerror(errno));
        return false;
    }
    return true;
}

bool AtomicFileWrite::commit() {
    if (m_temp_path.empty()) {
        if (m_failure == k_none) {
            set_failure(k_cannot_create, "Cannot write '" + m_final_path + "'");
        }
        return false;
    }
    int fd = ::open(m_temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        set_failure(k_write_error, "Cannot write '" + m_final_path + "': " + std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    ::close(fd);
    if (std::rename(m_temp_path.c_str(), m_final_path.c_str()) != 0) {
        set_failure(k_cannot_rename, "Cannot rename the finished file to '" + m_final_path +
                                         "': " + std::strerror(errno));
        return false;
    }
    m_committed = true;
    return true;
}
