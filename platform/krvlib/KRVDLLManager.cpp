#include "platform/krvlib/KRVDLLManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include "platform/krvlib/ClassDescriptor.h"

namespace fs = std::filesystem;

namespace {

std::recursive_mutex& load_mutex() {
    static std::recursive_mutex m;
    return m;
}

std::set<std::string>& loaded_set() {
    static std::set<std::string> s;
    return s;
}

thread_local std::string loading_library;

std::string install_plugin_directory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&KRVDLLManager::init), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code ec;
    fs::path lib = fs::canonical(info.dli_fname, ec);
    if (ec) {
        return {};
    }
    return (lib.parent_path() / "celvan" / "plugins").string();
}

// Names each ignored entry of the plug-in path once per process: the path
// is read at every look-up.
void warn_ignored_entry(const std::string& entry) {
    static std::set<std::string> warned;
    std::lock_guard<std::recursive_mutex> lock(load_mutex());
    if (warned.insert(entry).second) {
        std::cerr << "Ignoring plug-in folder \"" << entry
                  << "\" in CELVAN_PLUGIN_PATH: not an absolute path.\n";
    }
}

bool is_plain_file_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::vector<std::string> KRVDLLManager::inq_plugin_directories() {
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("CELVAN_PLUGIN_PATH")) {
        // A relative or empty entry names a folder by the current one, which
        // may be a scene's folder: code would load from received files.
        std::string path(env);
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find(':', start);
            if (end == std::string::npos) {
                end = path.size();
            }
            std::string entry = path.substr(start, end - start);
            if (!entry.empty() && entry.front() == '/') {
                dirs.push_back(entry);
            } else if (!path.empty()) {
                warn_ignored_entry(entry);
            }
            start = end + 1;
        }
    }
    std::string installed = install_plugin_directory();
    if (!installed.empty()) {
        dirs.push_back(installed);
    }
    return dirs;
}

bool KRVDLLManager::load_plugin(const std::string& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    if (ec) {
        std::cerr << "Cannot load plug-in " << path << ": " << ec.message() << "\n";
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(load_mutex());
    if (loaded_set().count(canonical.string()) != 0) {
        return true;
    }
    std::string previous = loading_library;
    loading_library = canonical.filename().string();
    void* handle = dlopen(canonical.c_str(), RTLD_NOW | RTLD_GLOBAL);
    loading_library = previous;
    if (handle == nullptr) {
        const char* why = dlerror();
        std::cerr << "Cannot load plug-in " << canonical.string() << ": "
                  << (why ? why : "unknown error") << "\n";
        return false;
    }
    // Never dlclose'd: the plug-in's descriptors and objects live to the end.
    loaded_set().insert(canonical.string());
    return true;
}

void KRVDLLManager::init() {
    // Registration order decides look-ups that take the first registered
    // class of a kind (the batch submitter), so folders load in the user's
    // path order, and a plug-in's name in an earlier folder hides the same
    // name further on, as load_library_for finds it.
    std::set<std::string> names_seen;
    for (const std::string& dir : inq_plugin_directories()) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".so" && entry.is_regular_file(ec)) {
                files.push_back(entry.path());
            }
        }
        // A fixed order inside a folder keeps registration order the same on
        // every run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (names_seen.insert(file.filename().string()).second) {
                load_plugin(file.string());
            }
        }
    }
}

bool KRVDLLManager::load_library_for(const ClassDescriptor& cd) {
    const std::string& name = cd.inq_library();
    if (name.empty()) {
        init();
        return true;
    }
    if (!is_plain_file_name(name)) {
        std::cerr << "Refusing to load plug-in \"" << name << "\" for class " << cd.inq_class_name()
                  << ": not a plain file name.\n";
        return false;
    }
    for (const std::string& dir : inq_plugin_directories()) {
        fs::path candidate = fs::path(dir) / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            return load_plugin(candidate.string());
        }
    }
    std::cerr << "Cannot find plug-in \"" << name << "\" for class " << cd.inq_class_name()
              << ".\n";
    return false;
}

const char* KRVDLLManager::inq_loading_library() {
    return loading_library.c_str();
}

std::vector<std::string> KRVDLLManager::inq_loaded() {
    std::lock_guard<std::recursive_mutex> lock(load_mutex());
    return {loaded_set().begin(), loaded_set().end()};
}
