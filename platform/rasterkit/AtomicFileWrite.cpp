/*
 * Builds the new content under a hidden sibling name, held open through one descriptor, and puts
 * it in place with a rename. The order is create, then write_all or an outside writer using the
 * temporary path, then commit. m_fd, m_temp_path and m_slot describe the pending file, and
 * m_failure carries an error from one step to the next, so a failed write makes commit refuse.
 * Until commit succeeds, discard undoes the work. is_temporary_name parses the pattern that create
 * composes and remove_stale_temporaries relies on that parse, so the pattern must change in both
 * places together.
 */
#include "platform/rasterkit/AtomicFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/rasterkit/TempFileRegistry.h"

namespace {

constexpr char k_marker[] = ".tmp-";
constexpr std::size_t k_marker_length = sizeof(k_marker) - 1;
// random_letters writes this many characters and is_temporary_name counts them back from the end
// of the name.
constexpr std::size_t k_random_length = 6;
// Room left in a 255-byte file name for the final name's part.
constexpr std::size_t k_max_name_part = 150;

// The host as it appears in temporary names: letters, digits, '.' and '_'
// only, so the '-' separators stay unambiguous.
std::string host_part() {
    char host[256] = {0};
    // The zeroed buffer and the length one short of it keep the name terminated even when
    // gethostname has to cut it.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
        std::strcpy(host, "localhost");
    }
    std::string out;
    // A host called ink-07 becomes ink_07, and whatever follows the 64th character is dropped.
    for (const char* p = host; *p != '\0' && out.size() < 64; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        out += (std::isalnum(c) || c == '.') ? static_cast<char>(c) : '_';
    }
    return out;
}

// Worked out once per process. The names create writes and the comparison in
// remove_stale_temporaries both use this converted form, so they match even where the real host
// name holds a '-'.
const std::string& this_host() {
    static const std::string host = host_part();
    return host;
}

// Each thread seeds an engine of its own on first use, so no lock is needed. The counter, shifted
// into the upper half, makes threads that start together differ in their seeds. A repeated result
// does no harm: O_EXCL in create rejects a name in use and another is drawn.
std::string random_letters() {
    static const char k_letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 engine(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) << 32));
    std::string out;
    for (std::size_t i = 0; i < k_random_length; ++i) {
        out += k_letters[engine() % (sizeof(k_letters) - 1)];
    }
    return out;
}

// At most ten digits, which a 64-bit long holds when the text is converted later. Signs and blanks
// are refused as well.
bool all_digits(const std::string& s) {
    if (s.empty() || s.size() > 10) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

AtomicFileWrite::AtomicFileWrite(std::string final_path) : m_final_path(std::move(final_path)) {}

AtomicFileWrite::~AtomicFileWrite() {
    if (!m_committed) {
        discard();
    }
}

// Copes with each stage of the write: m_fd is -1 when commit has already closed it, and an empty
// m_temp_path means that create made no file to unlink.
void AtomicFileWrite::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp_path.empty()) {
        ::unlink(m_temp_path.c_str());
    }
    // Only after the unlink: a signal in between then finds the name still
    // listed and removes nothing that is not there.
    TempFileRegistry::remove(m_slot);
    m_slot = -1;
}

// A later failure replaces an earlier one. Once one is recorded, commit removes the temporary file
// instead of renaming it.
void AtomicFileWrite::set_failure(Failure f, const std::string& reason) {
    m_failure = f;
    m_reason = reason;
}

std::string AtomicFileWrite::inq_error_msg() const {
    if (m_failure == k_none) {
        return {};
    }
    if (m_failure == k_cannot_rename) {
        return "Cannot rename the finished file to '" + m_final_path + "': " + m_reason;
    }
    return "Cannot write '" + m_final_path + "': " + m_reason;
}

// For "/art/a.png" the folder part is "/art/" with its slash, and the stem becomes
// "/art/.a.png.tmp-<host>-<pid>-". A path without a slash gives an empty folder part, so the file
// lands in the current directory. A path ending in a slash has no file name and is refused.
bool AtomicFileWrite::create() {
    std::size_t slash = m_final_path.rfind('/');
    std::string dir =
        slash == std::string::npos ? std::string() : m_final_path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? m_final_path : m_final_path.substr(slash + 1);
    if (file.empty()) {
        set_failure(k_cannot_create, "no file name");
        return false;
    }
    // Only the temporary name is shortened; the rename still uses the full m_final_path. The
    // longest result is 1 + 150 + 5 + 64 + 1 + 10 + 1 + 6 = 238 bytes for a ten-digit process id,
    // within the 255 allowed.
    if (file.size() > k_max_name_part) {
        file.resize(k_max_name_part);
    }
    // A hidden name in the same folder, so the rename stays on one file
    // system. The name is listed before the file is made, so an interrupt
    // at any moment finds it.
    const std::string stem =
        dir + "." + file + k_marker + this_host() + "-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + random_letters();
        TempFileRegistry::ScopedSignalHold hold;
        const int slot = TempFileRegistry::add(name.c_str());
        if (slot == TempFileRegistry::k_stopping) {
            set_failure(k_cannot_create, "the program is being interrupted");
            return false;
        }
        // O_EXCL makes the open fail when anything, even a link, already has this name, so another
        // writer's file is never opened or emptied.
        const int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            TempFileRegistry::created(slot);
            m_fd = fd;
            m_slot = slot;
            m_temp_path = std::move(name);
            return true;
        }
        // Saved first because the call to the registry may change errno. Only a name already taken
        // is worth another attempt; a missing folder or a refused permission would fail the same
        // way each time.
        const int error = errno;
        TempFileRegistry::remove(slot);
        if (error != EEXIST) {
            set_failure(k_cannot_create, std::strerror(error));
            return false;
        }
    }
    set_failure(k_cannot_create, "no unused temporary name was found");
    return false;
}

bool AtomicFileWrite::write_all(const std::vector<std::uint8_t>& bytes) {
    if (m_fd < 0) {
        if (m_failure == k_none) {
            set_failure(k_cannot_create, "the file was not made");
        }
        return false;
    }
    // Emptying the file and writing at explicit offsets makes a repeated call replace the earlier
    // content instead of adding to it.
    if (::ftruncate(m_fd, 0) != 0) {
        set_failure(k_write_error, std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the data. If 4096 of 10000 bytes go out, the next round
        // writes the remaining 5904 at offset 4096.
        ssize_t n =
            ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            set_failure(k_write_error, std::strerror(errno));
            return false;
        }
        if (n == 0) {
            set_failure(k_write_error, "nothing more could be written");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Set only after the last byte went out. An empty vector succeeds here with an expected size
    // of 0, but commit then refuses the empty file.
    m_expected = static_cast<std::int64_t>(bytes.size());
    return true;
}

bool AtomicFileWrite::commit(FolderSync folder) {
    if (m_fd < 0 || m_temp_path.empty()) {
        if (m_failure == k_none) {
            set_failure(k_cannot_create, "the file was not made");
        }
        return false;
    }
    // The reason is copied into m_reason before discard runs, so its close and unlink cannot
    // disturb the errno text being reported.
    auto failed = [this](Failure f, const std::string& reason) {
        set_failure(f, reason);
        discard();
        return false;
    };
    if (m_failure != k_none) {
        return failed(m_failure, m_reason);
    }
    // Everything must be on the disk before the name says the file is
    // whole: a crash after the rename must not leave a short file.
    if (::fsync(m_fd) != 0) {
        return failed(k_write_error, std::strerror(errno));
    }
    // Taken from the open descriptor, so it describes the file create made whatever the name now
    // refers to. An outside writer must therefore fill that same file: one that puts a new file
    // under the temporary name changes the inode and is refused below.
    struct stat written {};
    if (::fstat(m_fd, &written) != 0) {
        return failed(k_write_error, std::strerror(errno));
    }
    if (written.st_size <= 0) {
        return failed(k_write_error, "the file came out empty");
    }
    if (m_expected >= 0 && written.st_size != m_expected) {
        return failed(k_write_error, "only " + std::to_string(written.st_size) + " of " +
                                         std::to_string(m_expected) + " bytes reached the file");
    }
    // The name must still be the file we wrote, not something put there
    // since.
    struct stat named {};
    if (::lstat(m_temp_path.c_str(), &named) != 0 || named.st_dev != written.st_dev ||
        named.st_ino != written.st_ino) {
        return failed(k_write_error, "the temporary file was removed or replaced while writing");
    }
    // m_fd is cleared before the close so that discard cannot close the same number twice. The
    // result matters because some file systems report a late write error only here.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        return failed(k_write_error, std::strerror(errno));
    }
    if (std::rename(m_temp_path.c_str(), m_final_path.c_str()) != 0) {
        return failed(k_cannot_rename, std::strerror(errno));
    }
    // The rename has used up the temporary name, so only the registry entry is left to drop, and
    // the destructor must no longer discard.
    m_committed = true;
    TempFileRegistry::remove(m_slot);
    m_slot = -1;
    if (folder == k_sync_folder) {
        // The new name itself reaches the disk with its folder.
        sync_folder_of(m_final_path);
    }
    return true;
}

bool AtomicFileWrite::sync_folder_of(const std::string& path, std::string* reason) {
    // "a.png" gives ".", "/a.png" gives "/" and "/art/a.png" gives "/art".
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : path.substr(0, slash);
    const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) {
        if (reason != nullptr) {
            *reason = std::strerror(errno);
        }
        return false;
    }
    const bool synced = ::fsync(dir_fd) == 0 || errno == EINVAL;
    if (!synced && reason != nullptr) {
        *reason = std::strerror(errno);
    }
    ::close(dir_fd);
    return synced;
}

bool AtomicFileWrite::is_temporary_name(const std::string& name, std::string* host, long* pid) {
    // ".<final>.tmp-<host>-<pid>-<letters>", read from the end: the host
    // holds no '-', the final name may hold anything.
    if (name.size() < 1 + k_marker_length + 1 + 1 + 1 + 1 + k_random_length || name[0] != '.') {
        return false;
    }
    // In ".a.png.tmp-pc-42-AbC123", 23 characters long, this dash is at 23 - 6 - 1 = 16. The dash
    // before the process id is then found at 13 and the one before the host at 10, which puts the
    // marker at 10 + 1 - 5 = 6.
    const std::size_t random_dash = name.size() - k_random_length - 1;
    if (name[random_dash] != '-') {
        return false;
    }
    for (std::size_t i = random_dash + 1; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    const std::size_t pid_dash = name.rfind('-', random_dash - 1);
    if (pid_dash == std::string::npos) {
        return false;
    }
    const std::string pid_text = name.substr(pid_dash + 1, random_dash - pid_dash - 1);
    if (!all_digits(pid_text)) {
        return false;
    }
    const std::size_t host_dash = name.rfind('-', pid_dash - 1);
    // The host must not be empty, and the marker must end exactly at this dash and start after the
    // leading dot, so that the dot is not counted as part of the marker.
    if (host_dash == std::string::npos || host_dash + 1 >= pid_dash ||
        host_dash < k_marker_length ||
        name.compare(host_dash + 1 - k_marker_length, k_marker_length, k_marker) != 0 ||
        host_dash + 1 - k_marker_length < 1) {
        return false;
    }
    if (host != nullptr) {
        *host = name.substr(host_dash + 1, pid_dash - host_dash - 1);
    }
    if (pid != nullptr) {
        *pid = std::stol(pid_text);
    }
    return true;
}

// An unreadable folder answers 0, the same as a folder with nothing to remove.
int AtomicFileWrite::remove_stale_temporaries(const std::string& folder) {
    const int dir_fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) {
        return 0;
    }
    // From here the stream owns dir_fd and closedir closes it; only when fdopendir fails must it
    // be closed by hand.
    DIR* dir = ::fdopendir(dir_fd);
    if (dir == nullptr) {
        ::close(dir_fd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        std::string host;
        long pid = 0;
        // An id of 0 has to go before the kill below, where it would mean the caller's own process
        // group instead of one process.
        if (!is_temporary_name(name, &host, &pid) || host != this_host() || pid <= 0) {
            continue;
        }
        // Another process's id that does not exist: the writer is gone. A
        // process we may not signal (EPERM) is alive.
        if (pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
            errno != ESRCH) {
            continue;
        }
        // The check and the removal both go through dir_fd, so they act on the folder that was
        // listed even if its path is renamed meanwhile.
        struct stat st {};
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        if (::unlinkat(dir_fd, name.c_str(), 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}
