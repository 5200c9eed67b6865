#include "platform/krvlib/KRVFolderLock.h"

#include "platform/krvlib/KRVLockFile.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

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
            if (KRVLockFile::take(h.fd, true, wait_ms()) == KRVLockFile::Taken::timed_out) {
                // The shared hold was given up while waiting: take it back.
                KRVLockFile::take(h.fd, false, wait_ms());
                if (message) {
                    *message = KRVLockFile::busy_message(folder, wait_ms());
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
    const int fd = KRVLockFile::open(KRVString(key));
    if (fd < 0) {
        return true;  // used unlocked
    }
    const KRVLockFile::Taken taken = KRVLockFile::take(fd, exclusive, wait_ms());
    if (taken != KRVLockFile::Taken::locked) {
        ::close(fd);
        if (taken == KRVLockFile::Taken::unsupported) {
            return true;  // used unlocked
        }
        if (message) {
            *message = KRVLockFile::busy_message(folder, wait_ms());
        }
        return false;
    }
    held()[key] = Held{fd, exclusive, 1, ::getpid()};
    m_key = KRVString(key);
    m_held = true;
    return true;
}

bool KRVFolderLock::lock_if_free(const KRVString& folder) {
    unlock();
    std::error_code ec;
    if (folder.str().empty() || !std::filesystem::is_directory(folder.str(), ec)) {
        return false;
    }
    const std::string key = key_of(folder);
    auto found = held().find(key);
    if (found != held().end()) {
        if (found->second.pid == ::getpid()) {
            return false;
        }
        // A fork's copy of its parent's table: the holds are the parent's.
        ::close(found->second.fd);
        held().erase(found);
    }
    const int fd = KRVLockFile::open(KRVString(key));
    if (fd < 0) {
        return false;
    }
    if (KRVLockFile::take(fd, true, 0) != KRVLockFile::Taken::locked) {
        ::close(fd);
        return false;
    }
    held()[key] = Held{fd, true, 1, ::getpid()};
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
