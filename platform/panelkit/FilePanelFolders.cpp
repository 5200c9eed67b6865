/*
 * Chooses the folder a file panel opens in and records where files were last chosen, with the
 * program's settings as the only store. Both directions reduce the offered extensions to one
 * canonical list and build the settings key from it, so a folder stored by one panel is found by
 * the next with the same kinds. Reading tries candidates from the most specific to the least, and
 * a folder that no longer exists is passed over. Writing goes through holding_folder, which
 * answers empty for a path whose folder cannot be kept.
 */
#include "platform/panelkit/FilePanelFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"

namespace fs = std::filesystem;

namespace {

const char* const k_any_key = "FilePanelFolder";

// The error_code overload keeps an unreadable path from throwing; it simply counts as no folder.
bool is_folder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error) && !error;
}

bool is_document_folder(const fs::path& folder) {
    const std::string ext = folder.extension().string();
    return ext == ".scene" || ext == ".lvl" || ext == ".crm";
}

// The outermost level, model or scene folder current is or lies in; empty
// when there is none.
fs::path outermost_document(const fs::path& current) {
    fs::path document;
    // The walk goes from the inside out and each match replaces the last, so the outermost wins:
    // from "/a/b.scene/c.lvl" it meets c.lvl first and ends with "/a/b.scene". The root is its own
    // parent, which ends the loop for an absolute path, and a relative one runs out to empty.
    for (fs::path up = current; !up.empty() && up != up.parent_path(); up = up.parent_path()) {
        if (is_document_folder(up)) {
            document = up;
        }
    }
    return document;
}

// The extensions without their dots, in lower case, sorted, each once.
std::vector<std::string> kinds(const std::vector<KRVString>& extensions) {
    std::vector<std::string> out;
    for (const KRVString& ext : extensions) {
        std::string e = ext.str();
        if (!e.empty() && e.front() == '.') {
            e.erase(0, 1);
        }
        std::transform(e.begin(), e.end(), e.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!e.empty()) {
            out.push_back(e);
        }
    }
    // std::unique drops only equal neighbours, so the sort must come first. The order also makes
    // the key independent of how the caller listed the extensions, and remember's binary search
    // relies on it.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Expects the list as kinds returns it: "crm" and "lvl" give "FilePanelFolder.crm,lvl", and an
// empty list gives "FilePanelFolder.all".
KRVString key_of(const std::vector<std::string>& extensions) {
    std::string key = std::string(k_any_key) + ".";
    if (extensions.empty()) {
        key += "all";
    }
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        key += (i > 0 ? "," : "") + extensions[i];
    }
    return KRVString(key);
}

// A stored folder may have been deleted or unmounted since, so it is checked again on each read;
// empty makes start_folder go on to its next candidate.
std::string remembered(const KRVString& key) {
    const std::string folder = KRVDefaults::inq_default(key.c_str(), "").str();
    return is_folder(folder) ? folder : std::string();
}

}  // namespace

KRVString FilePanelFolders::inq_key(const KRVUIServices::FilePanel& panel) {
    return key_of(kinds(panel.extensions));
}

KRVString FilePanelFolders::start_folder(const KRVUIServices::FilePanel& panel, KRVString* inside) {
    // Emptied at the start because the early returns below leave it untouched.
    if (inside != nullptr) {
        *inside = KRVString();
    }
    if (is_folder(panel.folder.str())) {
        return KRVString(fs::absolute(panel.folder.str()).lexically_normal().string());
    }
    for (const KRVString& key : {inq_key(panel), KRVString(k_any_key)}) {
        const std::string folder = remembered(key);
        if (!folder.empty()) {
            return KRVString(folder);
        }
    }
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) {
        return KRVString();
    }
    const fs::path document = outermost_document(current);
    if (document.empty()) {
        return KRVString(current.string());
    }
    // For a current folder of "/a/x.lvl/sub" this answers "x.lvl" in inside and "/a" as the
    // folder.
    if (inside != nullptr) {
        *inside = KRVString(document.filename().string());
    }
    return KRVString(document.parent_path().string());
}

namespace {

// The folder holding path (a file, or a document folder), when it can be
// stored; empty otherwise.
std::string holding_folder(const KRVString& path) {
    if (path.str().empty()) {
        return std::string();
    }
    // Made absolute because a stored relative folder would mean another place once the program
    // changes its current folder. Normalising keeps a trailing '/', so "/a/x.lvl/" has no file
    // name; one step up gives "/a/x.lvl", and its parent "/a" is the folder wanted.
    fs::path chosen = fs::absolute(fs::path(path.str())).lexically_normal();
    if (!chosen.has_filename()) {
        chosen = chosen.parent_path();  // a document folder typed with its '/'
    }
    const std::string folder = chosen.parent_path().string();
    if (!is_folder(folder) || folder.find('\n') != std::string::npos) {
        return std::string();
    }
    return folder;
}

void store(const KRVString& key, const std::string& folder) {
    // An unchanged folder is not written to the settings again.
    if (KRVDefaults::inq_default(key.c_str(), "").str() != folder) {
        KRVDefaults::set_default(key.c_str(), KRVString(folder));
    }
}

}  // namespace

void FilePanelFolders::remember(const KRVUIServices::FilePanel& panel, const KRVString& path) {
    const std::string folder = holding_folder(path);
    if (folder.empty()) {
        return;
    }
    const std::vector<std::string> offered = kinds(panel.extensions);
    store(key_of(offered), folder);
    store(KRVString(k_any_key), folder);
    // A level chosen in a panel of levels and models is also where levels
    // were last chosen, for a panel that offers levels alone.
    fs::path chosen = fs::path(path.str()).lexically_normal();
    if (!chosen.has_filename()) {
        chosen = chosen.parent_path();  // a document folder typed with its '/'
    }
    const std::vector<std::string> own = kinds({KRVString(chosen.extension().string())});
    // With a single kind offered, the first store above has already written this key. A path
    // without an extension gives an empty list, and an extension the panel did not offer is not
    // recorded. Choosing "/a/x.lvl" among "crm" and "lvl" stores "/a" under the keys ending in
    // "crm,lvl" and "lvl", and under the general one.
    if (offered.size() > 1 && own.size() == 1 &&
        std::binary_search(offered.begin(), offered.end(), own.front())) {
        store(key_of(own), folder);
    }
}

void FilePanelFolders::remember_kind(const KRVUIServices::FilePanel& panel, const KRVString& path) {
    if (!fs::path(path.str()).is_absolute()) {
        return;
    }
    const std::string folder = holding_folder(path);
    // Only the key for the panel's kinds is written; the general key is left to remember.
    if (!folder.empty()) {
        store(inq_key(panel), folder);
    }
}
