#include "platform/krvlib/KRVFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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

bool krv_chdir(const KRVString& path) {
    return !path.is_null() && ::chdir(path.c_str()) == 0;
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

bool krv_read_file(const KRVString& path, std::string& contents, KRVString* reason) {
    contents.clear();
    std::FILE* f = path.is_null() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        set_reason(reason, path.is_null() ? ENOENT : errno);
        return false;
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        contents.append(buffer, n);
    }
    bool failed = std::ferror(f) != 0;
    int error = errno;
    std::fclose(f);
    if (failed) {
        contents.clear();
        set_reason(reason, error);
        return false;
    }
    return true;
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
