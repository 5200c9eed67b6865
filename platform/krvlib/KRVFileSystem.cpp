#include "platform/krvlib/KRVFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

void set_reason(KRVString* reason, int error) {
    if (reason != nullptr) {
        *reason = KRVString(std::generic_category().message(error));
    }
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes all of data to fd, going on after short writes and interruptions.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes contents to fd, flushes it to the disk and closes it; a failure of
// any step (the close included: some file systems report write errors
// only there) answers false with its reason.
bool write_sync_and_close(int fd, const std::string& contents, KRVString* reason) {
    bool ok = write_all(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        set_reason(reason, error);
    }
    return ok;
}

std::string parent_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int makedir(const KRVString& path, int mode, bool exact_mode) {
    const std::string& p = path.str();
    if (p.empty()) {
        return krv_makedir_failed;
    }
    if (::mkdir(p.c_str(), static_cast<mode_t>(mode)) != 0) {
        // Something already at path is a success only when it is a folder;
        // callers treat 17 as "the folder is there".
        if (errno == EEXIST && is_folder(p)) {
            return krv_makedir_exists;
        }
        return krv_makedir_failed;
    }
    if (exact_mode && ::chmod(p.c_str(), static_cast<mode_t>(mode)) != 0) {
        return krv_makedir_failed;
    }
    return krv_makedir_ok;
}

int makedirpath(const KRVString& path, int mode, bool exact_mode) {
    std::string p = path.str();
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    if (p.empty()) {
        return krv_makedir_failed;
    }
    if (is_folder(p)) {
        return krv_makedir_exists;
    }
    std::string parent = parent_of(p);
    if (parent != p && !is_folder(parent)) {
        if (makedirpath(KRVString(parent), mode, exact_mode) == krv_makedir_failed) {
            return krv_makedir_failed;
        }
    }
    int result = makedir(KRVString(p), mode, exact_mode);
    return result;
}

bool inq_file_exists(const KRVString& path) {
    struct stat st {};
    return !path.is_null() && ::stat(path.c_str(), &st) == 0;
}

bool inq_is_directory(const KRVString& path) {
    return !path.is_null() && is_folder(path.str());
}

bool inq_file_is_symlink(const KRVString& path) {
    struct stat st {};
    return !path.is_null() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

KRVString krv_read_link(const KRVString& path) {
    if (!inq_file_is_symlink(path)) {
        return KRVString();
    }
    std::error_code ec;
    fs::path target = fs::read_symlink(path.str(), ec);
    if (ec) {
        return KRVString();
    }
    if (target.is_relative()) {
        target = (fs::path(path.str()).parent_path() / target).lexically_normal();
    }
    return KRVString(target.string());
}

KRVDateAndTime inq_file_modification_time(const KRVString& path) {
    struct stat st {};
    if (path.is_null() || ::stat(path.c_str(), &st) != 0) {
        return KRVDateAndTime();
    }
    return KRVDateAndTime(st.st_mtim.tv_sec, static_cast<int>(st.st_mtim.tv_nsec));
}

KRVString krv_getcwd() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? KRVString() : KRVString(cwd.string());
}

int krv_access(const KRVString& path, int mode) {
    if (path.is_null()) {
        return -1;
    }
    return ::access(path.c_str(), mode) == 0 ? 0 : -1;
}

int krv_chmod(const KRVString& path, int mode) {
    if (path.is_null()) {
        return -1;
    }
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : -1;
}

bool krv_rename(const KRVString& from, const KRVString& to, KRVString* reason) {
    if (from.is_null() || to.is_null()) {
        set_reason(reason, ENOENT);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        set_reason(reason, errno);
        return false;
    }
    return true;
}

bool krv_write_file_atomically(const KRVString& path, const std::string& contents,
                               KRVString* reason) {
    std::string p = path.str();
    if (p.empty() || p.back() == '/') {
        set_reason(reason, EINVAL);
        return false;
    }
    // A symbolic link (a settings file kept elsewhere) keeps pointing at the
    // new contents: the file it names is the one replaced.
    if (inq_file_is_symlink(path)) {
        std::error_code ec;
        fs::path target = fs::canonical(p, ec);
        if (!ec) {
            p = target.string();
        }
    }
    std::string name = p.substr(p.find_last_of('/') + 1);
    std::string dir = parent_of(p);
    // The temporary file sits in the same folder so that the rename stays on
    // one file system and is atomic; the leading dot keeps it out of sight.
    std::string temp = (dir == "/" ? std::string() : dir) + "/." + name + ".XXXXXX";
    std::vector<char> temp_name(temp.begin(), temp.end());
    temp_name.push_back('\0');
    int fd = ::mkstemp(temp_name.data());
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    struct stat old {};
    mode_t mode = 0;
    if (::stat(p.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = write_all(fd, contents.data(), contents.size()) && ::fchmod(fd, mode) == 0 &&
              ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp_name.data(), p.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp_name.data());
        set_reason(reason, error);
        return false;
    }
    // The rename itself reaches the disk when the folder is flushed.
    int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return true;
}

bool krv_write_file_durably(const KRVString& path, const std::string& contents, KRVString* reason) {
    if (path.is_null()) {
        set_reason(reason, ENOENT);
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    return write_sync_and_close(fd, contents, reason);
}

bool krv_sync_directory(const KRVString& path, KRVString* reason) {
    int fd = ::open(path.is_null() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    // Some file systems cannot flush a folder (EINVAL); there is nothing
    // more to wait for on those.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    int error = errno;
    ::close(fd);
    if (!ok) {
        set_reason(reason, error);
    }
    return ok;
}

bool krv_delete_file(const KRVString& path, KRVString* reason) {
    if (path.is_null()) {
        set_reason(reason, ENOENT);
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        set_reason(reason, errno);
        return false;
    }
    return true;
}

namespace {

void set_reason_text(KRVString* reason, const char* text) {
    if (reason != nullptr) {
        *reason = KRVString(text);
    }
}

// Why the thing at path, of the type in st_mode, is no regular file.
const char* not_regular_reason(mode_t type) {
    if (S_ISDIR(type)) {
        return "it is a folder";
    }
    if (S_ISLNK(type)) {
        return "it is a symbolic link";
    }
    return "it is not a regular file";
}

}  // namespace

int krv_open_regular_file(const KRVString& path, bool follow_links, std::uint64_t* size,
                          KRVString* reason) {
    if (path.is_null()) {
        set_reason(reason, ENOENT);
        return -1;
    }
    // Looked at first so that a device is never even opened (opening some
    // has effects of its own); checked again on the open file below, since
    // the name may change in between.
    struct stat before {};
    int looked = follow_links ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
    if (looked == 0 && !S_ISREG(before.st_mode)) {
        set_reason_text(reason, not_regular_reason(before.st_mode));
        return -1;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer that may never come.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        int error = errno;
        struct stat st {};
        if (error == ELOOP && !follow_links && ::lstat(path.c_str(), &st) == 0 &&
            S_ISLNK(st.st_mode)) {
            set_reason_text(reason, not_regular_reason(st.st_mode));
        } else {
            set_reason(reason, error);
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        set_reason(reason, error);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        set_reason_text(reason, not_regular_reason(st.st_mode));
        return -1;
    }
    // Reads of a regular file never block; later reads need no flag.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) {
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    if (size != nullptr) {
        *size = static_cast<std::uint64_t>(st.st_size);
    }
    return fd;
}

namespace {

template <typename Buffer>
bool read_whole_file(const KRVString& path, Buffer& contents, KRVString* reason,
                     bool follow_links) {
    contents.clear();
    std::uint64_t size = 0;
    int fd = krv_open_regular_file(path, follow_links, &size, reason);
    if (fd < 0) {
        return false;
    }
    // Read into contents itself: memory it already holds is reused.
    Buffer& text = contents;
    bool ok = true;
    int error = 0;
    try {
        text.resize(static_cast<std::size_t>(size));
    } catch (const std::exception&) {
        ok = false;
        error = ENOMEM;
    }
    std::size_t got = 0;
    while (ok && got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            error = errno;
        } else if (n == 0) {
            break;  // cut short meanwhile: what is there is the file
        } else {
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!ok) {
        contents.clear();
        set_reason(reason, error);
        return false;
    }
    text.resize(got);
    return true;
}

}  // namespace

bool krv_read_file(const KRVString& path, std::string& contents, KRVString* reason,
                   bool follow_links) {
    return read_whole_file(path, contents, reason, follow_links);
}

bool krv_read_file(const KRVString& path, std::vector<std::uint8_t>& contents, KRVString* reason,
                   bool follow_links) {
    return read_whole_file(path, contents, reason, follow_links);
}

int krv_regular_file_mode(const KRVString& path) {
    struct stat st {};
    if (path.is_null() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<int>(st.st_mode & 07777);
}

bool inq_is_regular_file_itself(const KRVString& path) {
    return krv_regular_file_mode(path) >= 0;
}

int krv_create_new_file(const KRVString& path, int mode, KRVString* reason) {
    if (path.is_null()) {
        set_reason(reason, ENOENT);
        return -1;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            set_reason_text(reason, "it is a folder");
            return -1;
        }
        // unlink removes a link itself, never what it points at.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            set_reason(reason, errno);
            return -1;
        }
    }
    mode_t bits = 0;
    if (mode < 0) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        bits = 0666 & ~mask;
    } else {
        bits = static_cast<mode_t>(mode) & 07777;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        set_reason(reason, errno);
        return -1;
    }
    // Set after the open so that the umask does not narrow a kept mode.
    if (::fchmod(fd, bits) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        set_reason(reason, error);
        return -1;
    }
    return fd;
}

bool krv_write_new_file(const KRVString& path, const std::string& contents, int mode,
                        KRVString* reason) {
    int fd = krv_create_new_file(path, mode, reason);
    if (fd < 0) {
        return false;
    }
    return write_sync_and_close(fd, contents, reason);
}

bool recursive_delete_file_or_directory(const KRVString& path) {
    const std::string& p = path.str();
    std::error_code ec;
    std::string single;
    for (char c : p) {
        if (c != '/' || single.empty() || single.back() != '/') {
            single += c;
        }
    }
    if (p.empty() || fs::absolute(single, ec).lexically_normal() == fs::path("/")) {
        return false;
    }
    // remove_all deletes a symbolic link itself and does not descend into
    // what it points at.
    fs::remove_all(p, ec);
    struct stat st {};
    return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}
