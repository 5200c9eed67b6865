#include "platform/krvlib/KRVLockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr off_t gate_byte = 0;
constexpr off_t folder_byte = 1;

// 0 when set; EAGAIN while another holds a conflicting lock; another error
// when the file system cannot lock at all.
int set_range_lock(int fd, off_t at, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        return 0;
    }
    return errno == EACCES ? EAGAIN : errno;
}

}  // namespace

int KRVLockFile::open(const KRVString& folder) {
    const std::string path = folder.str() + "/" + name;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // A folder this process may only read can still be locked for
            // reading when the lock file is there.
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            return fd;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        // Something planted under the name (a link, a FIFO) goes once; a
        // folder there stays, and the folder is used unlocked.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISREG(st.st_mode) ||
            ::unlink(path.c_str()) != 0) {
            break;
        }
    }
    return -1;
}

KRVLockFile::Taken KRVLockFile::take(int fd, bool exclusive, int wait_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    // A descriptor opened only for reading can take no write lock: such a
    // reader (a folder it may not write to) passes the gate by.
    const bool gated = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    const struct {
        off_t at;
        short type;
        bool wanted;
    } steps[] = {{gate_byte, F_WRLCK, gated},
                 {folder_byte, static_cast<short>(exclusive ? F_WRLCK : F_RDLCK), true}};
    for (const auto& step : steps) {
        if (!step.wanted) {
            continue;
        }
        for (;;) {
            const int error = set_range_lock(fd, step.at, step.type);
            if (error == 0) {
                break;
            }
            if (error != EAGAIN && error != EINTR) {
                // A file system without locks: carry on unlocked.
                set_range_lock(fd, gate_byte, F_UNLCK);
                return Taken::unsupported;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                set_range_lock(fd, gate_byte, F_UNLCK);
                set_range_lock(fd, folder_byte, F_UNLCK);
                return Taken::timed_out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (gated) {
        set_range_lock(fd, gate_byte, F_UNLCK);
    }
    return Taken::locked;
}

void KRVLockFile::release(int fd) {
    set_range_lock(fd, folder_byte, F_UNLCK);
}

KRVString KRVLockFile::busy_message(const KRVString& folder, int wait_ms) {
    return KRVString("Could not use the folder ") + folder +
           ": another program is saving it, or still reading it, and did not finish within " +
           KRVString((wait_ms + 999) / 1000) + " seconds.  Try again later.";
}
