/*
 * Resolves the path of a missing file by trying, in turn, the path itself, the folder an earlier
 * replacement came from and the user. The finder lives in one slot shared by the whole program,
 * without a lock, and each accepted choice is remembered by folder so that later files from there
 * may need no question.
 */
#include "platform/krvlib/BaseFileFinder.h"

#include <memory>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

std::unique_ptr<BaseFileFinder>& current_finder() {
    static std::unique_ptr<BaseFileFinder> finder;
    return finder;
}

// Gives "/a" for "/a/b.png", "/" for "/b.png" and an empty string for a bare name.
std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    return path.substr(path.find_last_of('/') + 1);
}

std::string extension_of(const std::string& path) {
    std::string name = name_of(path);
    std::size_t dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none, "a.tar.gz" has
    // "gz".
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? folder + name : folder + "/" + name;
}

}  // namespace

BaseFileFinder::~BaseFileFinder() = default;

KRVString BaseFileFinder::find_and_check_file(const KRVString& path, const KRVString& prompt,
                                              bool* abort) {
    if (abort != nullptr) {
        *abort = false;
    }
    if (path.is_null() || inq_file_exists(path)) {
        return path;
    }
    const std::string& missing = path.str();
    std::string folder = folder_of(missing);
    auto moved = m_moved_folders.find(folder);
    if (moved != m_moved_folders.end()) {
        std::string candidate = join(moved->second, name_of(missing));
        if (inq_file_exists(KRVString(candidate))) {
            m_replaced = true;
            return KRVString(candidate);
        }
    }
    bool stop = false;
    KRVString chosen = ask_for_file(path, prompt, &stop);
    if (stop) {
        if (abort != nullptr) {
            *abort = true;
        }
        return path;
    }
    if (chosen.is_null() || chosen == path) {
        return path;
    }
    // Replacing /old/a.png by /new/b.png maps /old to /new, so a missing /old/c.png is next tried
    // as /new/c.png; a later choice overwrites the entry.
    m_moved_folders[folder] = folder_of(chosen.str());
    m_replaced = true;
    return chosen;
}

KRVString BaseFileFinder::ask_for_file(const KRVString& path, const KRVString& prompt, bool*) {
    KRVUIServices::FilePanel panel;
    panel.title = prompt.is_null() ? KRVString("Find missing file") : prompt;
    panel.name = KRVString(name_of(path.str()));
    std::string extension = extension_of(path.str());
    if (!extension.empty()) {
        panel.extensions.emplace_back(extension);
    }
    std::vector<KRVString> chosen;
    if (!KRVUIServices::inq_ui_services()->run_file_open_panel(panel, chosen) || chosen.empty()) {
        return KRVString();
    }
    return chosen.front();
}

void set_file_finder(BaseFileFinder* finder) {
    // Resetting to the pointer already held would delete it and leave the slot dangling.
    if (finder != current_finder().get()) {
        current_finder().reset(finder);
    }
}

BaseFileFinder* inq_file_finder() {
    return current_finder().get();
}

void delete_file_finder() {
    current_finder().reset();
}
