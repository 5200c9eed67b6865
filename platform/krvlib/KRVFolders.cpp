/*
 * Works out each path afresh on every call, so a changed environment variable takes effect at
 * once. absolute_env filters a variable, and join builds the fallback when nothing usable came
 * back. The settings, scratch and scan-data paths fall back on the home lookup, which itself ends
 * at the temporary folder, so an account without a home still gets a path. Asking for the scratch
 * or scan-data folder also makes it; asking for the settings folder does not.
 */
#include "platform/krvlib/KRVFolders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"

namespace fs = std::filesystem;

namespace {

// Stops at one character so the root survives: "/a//" becomes "/a", but "/" stays "/".
std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// An environment value that names an absolute path, or empty.
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return without_trailing_slash(value);
}

// The root already ends in its slash, so "/" and "x" give "/x", not "//x".
std::string join(const std::string& folder, const char* name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

KRVString made(const std::string& folder) {
    // The result is not passed on: the caller gets the path even when the folder could not be
    // made.
    makedirpath(KRVString(folder), 0777);
    return KRVString(folder);
}

}  // namespace

KRVString get_user_home_directory() {
    std::string home = absolute_env("HOME");
    if (!home.empty()) {
        return KRVString(home);
    }
    // sysconf answers -1 when the system states no size, hence the fixed fallback.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // The found entry points into buffer, so its home path is copied out before buffer goes.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return KRVString(without_trailing_slash(found->pw_dir));
    }
    // No home at all (a service account): the temporary folder still works.
    return inq_krv_temp_directory();
}

KRVString get_user_krv_directory() {
    std::string dir = absolute_env("CELVAN_HOME");
    if (!dir.empty()) {
        return KRVString(dir);
    }
    std::string config = absolute_env("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = join(get_user_home_directory().str(), ".config");
    }
    return KRVString(join(config, "celvan"));
}

bool create_user_krv_directory() {
    return makedirpath(get_user_krv_directory(), 0777) != krv_makedir_failed;
}

KRVString inq_krv_scratch_directory() {
    std::string cache = absolute_env("XDG_CACHE_HOME");
    if (cache.empty()) {
        cache = join(get_user_home_directory().str(), ".cache");
    }
    return made(join(cache, "celvan"));
}

KRVString inq_krv_scan_data_directory() {
    return made(join(get_user_krv_directory().str(), "scan_data"));
}

KRVString inq_krv_directory() {
    std::string dir = absolute_env("CELVAN_COMMON_DIR");
    if (!dir.empty()) {
        return KRVString(dir);
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&inq_krv_directory), &info) != 0 &&
        info.dli_fname != nullptr) {
        std::error_code ec;
        // Resolves links first, so a linked library leads to its real install: /opt/c/lib/libk.so
        // gives /opt/c/share/celvan.
        fs::path lib = fs::canonical(info.dli_fname, ec);
        if (!ec) {
            return KRVString((lib.parent_path().parent_path() / "share" / "celvan").string());
        }
    }
    return KRVString("/usr/share/celvan");
}

KRVString inq_krv_program_directory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return krv_getcwd();
    }
    return KRVString(exe.parent_path().string());
}

KRVString inq_krv_temp_directory() {
    std::string tmp = absolute_env("TMPDIR");
    return KRVString(tmp.empty() ? std::string("/tmp") : tmp);
}
