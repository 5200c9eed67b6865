#include "platform/krvlib/KRVFolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

namespace {

// One open lock file per folder and process; the holders count.
struct Held {
    int fd = -1;
    bool exclusive = false;
    int count = 0;
    // A child process made by fork inherits the table but not the right to
    // the holds: they stay its parent's.
    pid_t pid = 0;
};

std::map<std::string, Held>& held() {
    static std::map<std::string, Held> h;
    return h;
}

int& wait_ms() {
    static int ms = KRVFolderLock::default_wait_ms;
    return ms;
}

std::string key_of(const KRVString& folder) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(folder.str(), ec);
    return ec ? folder.str() : p.string();
}

int open_lock_file(const std::string& folder) {
    const std::string path = folder + "/" + KRVFolderLock::lock_file_name;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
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

enum class Taken { locked, unsupported, timed_out };

// Takes the folder byte of fd shared or exclusively, queueing at the gate.
// Nothing is held after a timeout.
Taken take(int fd, bool exclusive) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms());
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

KRVString busy_message(const KRVString& folder) {
    return KRVString("Could not use the folder ") + folder +
           ": another program is saving it, or still reading it, and did not finish within " +
           KRVString((wait_ms() + 999) / 1000) + " seconds.  Try again later.";
}

}  // namespace

KRVFolderLock::~KRVFolderLock() {
    unlock();
}

bool KRVFolderLock::lock(const KRVString& folder, bool exclusive, KRVString* message) {
    unlock();
    std::error_code ec;
    if (folder.str().empty() || !std::filesystem::is_directory(folder.str(), ec)) {
        return true;
    }
    const std::string key = key_of(folder);
    auto found = held().find(key);
    if (found != held().end() && found->second.pid != ::getpid()) {
        // Closing the inherited descriptor leaves the parent's lock alone.
        ::close(found->second.fd);
        held().erase(found);
        found = held().end();
    }
    if (found != held().end()) {
        Held& h = found->second;
        if (exclusive && !h.exclusive) {
            // A save inside a load of this process: the lock grows, and
            // stays exclusive until every holder has let go.
            if (take(h.fd, true) == Taken::timed_out) {
                // The shared hold was given up while waiting: take it back.
                take(h.fd, false);
                if (message) {
                    *message = busy_message(folder);
                }
                return false;
            }
            h.exclusive = true;
        }
        ++h.count;
        m_key = KRVString(key);
        m_held = true;
        return true;
    }
    const int fd = open_lock_file(key);
    if (fd < 0) {
        return true;  // used unlocked
    }
    const Taken taken = take(fd, exclusive);
    if (taken != Taken::locked) {
        ::close(fd);
        if (taken == Taken::unsupported) {
            return true;  // used unlocked
        }
        if (message) {
            *message = busy_message(folder);
        }
        return false;
    }
    held()[key] = Held{fd, exclusive, 1, ::getpid()};
    m_key = KRVString(key);
    m_held = true;
    return true;
}

void KRVFolderLock::unlock() {
    if (!m_held) {
        return;
    }
    m_held = false;
    auto found = held().find(m_key.str());
    m_key = KRVString();
    if (found == held().end() || found->second.pid != ::getpid()) {
        return;
    }
    if (--found->second.count <= 0) {
        // Closing the descriptor releases its locks.
        ::close(found->second.fd);
        held().erase(found);
    }
}

bool KRVFolderLock::inq_locked() const {
    return m_held;
}

bool KRVFolderLock::inq_held_exclusively(const KRVString& folder) {
    auto found = held().find(key_of(folder));
    return found != held().end() && found->second.exclusive && found->second.pid == ::getpid();
}

void KRVFolderLock::set_wait(int milliseconds) {
    wait_ms() = milliseconds < 0 ? 0 : milliseconds;
}

int KRVFolderLock::inq_wait() {
    return wait_ms();
}
