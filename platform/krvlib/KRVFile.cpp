#include "platform/krvlib/KRVFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/LineEscape.h"

namespace fs = std::filesystem;

struct KRVFile::Entry {
    std::string key;
    bool is_list = false;
    std::string text;
    std::unique_ptr<KRVFileReferenceList> list;

    Entry() = default;
    Entry(const Entry& o)
        : key(o.key),
          is_list(o.is_list),
          text(o.text),
          list(o.list ? std::make_unique<KRVFileReferenceList>(*o.list) : nullptr) {}
    Entry& operator=(const Entry& o) {
        if (this != &o) {
            Entry copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Entry(Entry&&) noexcept = default;
    Entry& operator=(Entry&&) noexcept = default;
};

namespace {

constexpr std::string_view kvd_header = "celvan-kvd";
// A reference line may end in a fifth field, the absolute fallback of a
// relative path leading out of the document; revision 1 still, since a
// reader without it keeps such a line whole and writes it back unchanged.
constexpr int kvd_revision = 1;

// Absolute, '/'-separated, with no "." or ".." parts and no doubled or
// trailing '/'. Empty stays empty.
std::string normal_path(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::string single;
    for (char c : path) {
        if (c != '/' || single.empty() || single.back() != '/') {
            single += c;
        }
    }
    std::error_code ec;
    fs::path p = fs::absolute(single, ec);
    if (ec) {
        p = fs::path(single);
    }
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

bool looks_legacy(const std::string& path) {
    if (path.find('\\') != std::string::npos) {
        return true;
    }
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string from_legacy(std::string path) {
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        path.erase(0, 2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    return path;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::optional<int> to_int(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

// A target inside the document's folder is written relative to it, so a
// document moved with its parts still finds them; anything else is written
// as an absolute path.
std::string stored_path(const std::string& folder, const std::string& target) {
    if (!folder.empty() && target.size() > folder.size() + 1 &&
        target.compare(0, folder.size(), folder) == 0 && target[folder.size()] == '/') {
        return target.substr(folder.size() + 1);
    }
    if (folder == "/" && target.size() > 1 && target[0] == '/') {
        return target.substr(1);
    }
    return target;
}

// A target outside the document that shares a folder with it below the
// root (a studio's folder holding its levels, models, images and scenes)
// is written relative to the document, "../../bounce.crm", so the studio
// moved or copied whole keeps its references; the absolute path follows as
// the fallback for a document moved without its target. Empty when the
// target is inside the document or shares only the root with it.
std::string outside_relative_path(const std::string& folder, const std::string& target) {
    if (folder.size() < 2 || target.size() < 2 || folder[0] != '/' || target[0] != '/' ||
        stored_path(folder, target) != target) {
        return {};
    }
    const fs::path from(folder);
    const fs::path to(target);
    auto f = from.begin();
    auto t = to.begin();
    // Past the root, the first folder must be the same.
    ++f;
    ++t;
    if (f == from.end() || t == to.end() || *f != *t) {
        return {};
    }
    return to.lexically_relative(from).string();
}

std::string resolved_path(const std::string& folder, const std::string& stored) {
    if (stored.empty() || stored.front() == '/') {
        return normal_path(stored);
    }
    return normal_path(folder + "/" + stored);
}

// The target of a reference line: its path, resolved against the document;
// when the line also holds an absolute fallback and only the fallback is
// there (the document moved without its target), the fallback.
std::string read_target(const std::string& folder, const std::string& stored,
                        const std::optional<std::string>& fallback) {
    const std::string path = resolved_path(folder, stored);
    if (!fallback || fallback->empty()) {
        return path;
    }
    std::error_code ec;
    if (fs::exists(path, ec)) {
        return path;
    }
    const std::string absolute = normal_path(*fallback);
    return fs::exists(absolute, ec) ? absolute : path;
}

}  // namespace

KRVFile::KRVFile() = default;

KRVFile::KRVFile(const KRVString& path, bool universal, bool read) {
    if (universal) {
        set_universal_path(path);
    } else {
        set_local_path(path);
    }
    if (read && !m_path.is_null()) {
        read_kvd();
    }
}

KRVFile::KRVFile(const KRVFile& other) = default;
KRVFile& KRVFile::operator=(const KRVFile& other) = default;
KRVFile::KRVFile(KRVFile&&) noexcept = default;
KRVFile& KRVFile::operator=(KRVFile&&) noexcept = default;
KRVFile::~KRVFile() = default;

void KRVFile::set_local_path(const KRVString& path) {
    m_path = KRVString(normal_path(path.str()));
}

void KRVFile::set_universal_path(const KRVString& path) {
    m_path = KRVString(normal_path(path.str()));
}

void KRVFile::set_universal_or_legacy_path(const KRVString& path) {
    const std::string& p = path.str();
    set_universal_path(KRVString(looks_legacy(p) ? from_legacy(p) : p));
}

KRVString KRVFile::get_user_name() const {
    const std::string& p = m_path.str();
    if (p == "/") {
        return KRVString(p);
    }
    return KRVString(p.substr(p.find_last_of('/') + 1));
}

bool KRVFile::is_same_file(const KRVFile& other) const {
    if (inq_null() || other.inq_null()) {
        return false;
    }
    if (m_path == other.m_path) {
        return true;
    }
    std::error_code ec1;
    std::error_code ec2;
    fs::path a = fs::weakly_canonical(m_path.str(), ec1);
    fs::path b = fs::weakly_canonical(other.m_path.str(), ec2);
    return !ec1 && !ec2 && a == b;
}

KRVString KRVFile::inq_kvd_path() const {
    return KRVFileUtilities::local_get_subfile(m_path, KRVString("kvd"));
}

KRVFile::Entry* KRVFile::find(const std::string& key) {
    for (Entry& e : m_entries) {
        if (e.key == key) {
            return &e;
        }
    }
    return nullptr;
}

const KRVFile::Entry* KRVFile::find(const std::string& key) const {
    return const_cast<KRVFile*>(this)->find(key);
}

KRVFile::Entry& KRVFile::entry_for(const std::string& key) {
    if (Entry* e = find(key)) {
        return *e;
    }
    m_entries.emplace_back();
    m_entries.back().key = key;
    return m_entries.back();
}

bool KRVFile::inq_string_value(const char* key, KRVString& value) const {
    const Entry* e = key ? find(key) : nullptr;
    if (e == nullptr || e->is_list) {
        value = KRVString();
        return false;
    }
    value = KRVString(e->text);
    return true;
}

KRVString KRVFile::inq_string_value(const char* key) const {
    KRVString value;
    inq_string_value(key, value);
    return value;
}

void KRVFile::set_string_value(const char* key, const KRVString& value) {
    if (key == nullptr) {
        return;
    }
    Entry& e = entry_for(key);
    e.is_list = false;
    e.list.reset();
    e.text = value.str();
}

std::unique_ptr<KRVFileReferenceList> KRVFile::inq_reference_list_value(const char* key) const {
    const Entry* e = key ? find(key) : nullptr;
    if (e == nullptr || !e->is_list || !e->list) {
        return nullptr;
    }
    return std::make_unique<KRVFileReferenceList>(*e->list);
}

void KRVFile::set_reference_list_value(const char* key, const KRVFileReferenceList& list) {
    if (key == nullptr) {
        return;
    }
    Entry& e = entry_for(key);
    e.is_list = true;
    e.text.clear();
    e.list = std::make_unique<KRVFileReferenceList>(list);
}

void KRVFile::add_reference(const char* key, const KRVFile& target) {
    if (key == nullptr) {
        return;
    }
    Entry& e = entry_for(key);
    if (!e.is_list || !e.list) {
        e.is_list = true;
        e.text.clear();
        e.list = std::make_unique<KRVFileReferenceList>();
    }
    e.list->add(KRVFileReference(*this, target, KRVString(key)));
}

bool KRVFile::remove_value(const char* key) {
    if (key == nullptr) {
        return false;
    }
    std::size_t before = m_entries.size();
    std::erase_if(m_entries, [&](const Entry& e) { return e.key == key; });
    return m_entries.size() != before;
}

std::vector<KRVString> KRVFile::inq_keys() const {
    std::vector<KRVString> keys;
    for (const Entry& e : m_entries) {
        keys.emplace_back(e.key);
    }
    return keys;
}

std::string KRVFile::to_text() const {
    std::string text = std::string(kvd_header) + "\t" + std::to_string(kvd_revision) + "\n";
    for (const std::string& line : m_kept_lines) {
        text += line + "\n";
    }
    for (const Entry& e : m_entries) {
        if (!e.is_list) {
            text +=
                "string\t" + LineEscape::escape(e.key) + "\t" + LineEscape::escape(e.text) + "\n";
            continue;
        }
        text += "list\t" + LineEscape::escape(e.key) + "\n";
        if (!e.list) {
            continue;
        }
        for (const KRVFileReference& r : *e.list) {
            const std::string target = r.inq_target().inq_local_path().str();
            const std::string relative = outside_relative_path(m_path.str(), target);
            text += "ref\t" + std::to_string(r.inq_int_value()) + "\t" +
                    LineEscape::escape(r.inq_key().str()) + "\t";
            text += relative.empty()
                        ? LineEscape::escape(stored_path(m_path.str(), target))
                        : LineEscape::escape(relative) + "\t" + LineEscape::escape(target);
            text += "\n";
        }
    }
    return text;
}

void KRVFile::from_text(const std::string& text, const std::string& source) {
    m_entries.clear();
    m_kept_lines.clear();
    Entry* list = nullptr;
    bool header_seen = false;
    int line_no = 0;
    std::size_t start = 0;
    auto keep = [&](std::string_view line, const char* why) {
        if (why != nullptr) {
            cerrp << "Warning: " << source << ", line " << line_no << ": " << why
                  << "; the line is kept as it is.\n";
        }
        m_kept_lines.emplace_back(line);
    };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        std::vector<std::string_view> f = split_tabs(line);
        if (!header_seen && f[0] == kvd_header) {
            header_seen = true;
            std::optional<int> revision = f.size() > 1 ? to_int(f[1]) : std::nullopt;
            if (revision && *revision > kvd_revision) {
                cerrp << "Warning: " << source
                      << " was written by a newer version; what this version does not "
                         "understand is kept unchanged.\n";
            }
            continue;
        }
        if (f[0] == "string") {
            if (f.size() != 3 || f[1].empty()) {
                keep(line, "a string line needs a key and a value");
                continue;
            }
            Entry& e = entry_for(LineEscape::unescape(f[1]));
            e.is_list = false;
            e.list.reset();
            e.text = LineEscape::unescape(f[2]);
            list = nullptr;
        } else if (f[0] == "list") {
            if (f.size() != 2 || f[1].empty()) {
                keep(line, "a list line needs a key");
                list = nullptr;
                continue;
            }
            Entry& e = entry_for(LineEscape::unescape(f[1]));
            e.is_list = true;
            e.text.clear();
            e.list = std::make_unique<KRVFileReferenceList>();
            list = &e;
        } else if (f[0] == "ref") {
            std::optional<int> value = f.size() == 4 || f.size() == 5 ? to_int(f[1]) : std::nullopt;
            if (list == nullptr || !value || f[3].empty()) {
                keep(line, list == nullptr ? "a reference outside any list"
                                           : "a reference needs a number, a key and a path");
                continue;
            }
            std::optional<std::string> fallback;
            if (f.size() == 5) {
                fallback = LineEscape::unescape(f[4]);
            }
            KRVFile target(
                KRVString(read_target(m_path.str(), LineEscape::unescape(f[3]), fallback)), false,
                false);
            KRVFileReference ref(*this, target, KRVString(LineEscape::unescape(f[2])));
            ref.set_int_value(*value);
            list->list->add(ref);
        } else {
            // Another kind of line, perhaps from a newer version: keep it so
            // that saving does not lose it.
            keep(line, header_seen ? nullptr : "not a key-value line");
        }
    }
}

bool KRVFile::read_kvd() {
    if (m_path.is_null()) {
        return false;
    }
    KRVString path = inq_kvd_path();
    std::string text;
    KRVString reason;
    // A document folder may come from elsewhere: its kvd is read only when
    // it is a file of the folder itself, never through a link.
    if (!krv_read_file(path, text, &reason, false)) {
        if (!inq_file_exists(path) && !inq_file_is_symlink(path)) {
            m_entries.clear();
            m_kept_lines.clear();
            return true;
        }
        cerrp << "Warning: cannot read " << path.str() << ": " << reason.str() << "\n";
        return false;
    }
    from_text(text, path.str());
    return true;
}

void KRVFile::read_kvd_text(const std::string& text, const std::string& source) {
    from_text(text, source);
}

bool KRVFile::save_kvd() {
    std::string problem;
    if (m_path.is_null()) {
        problem = "The document has no file name, so its details cannot be saved.";
    } else if (inq_file_exists(m_path) && !inq_is_directory(m_path)) {
        problem = "Cannot save " + inq_kvd_path().str() + ": " + m_path.str() +
                  " is a file, not a folder.";
    } else if (makedirpath(m_path, 0777) == krv_makedir_failed) {
        problem = "Cannot save " + inq_kvd_path().str() + ": the folder " + m_path.str() +
                  " cannot be made.";
    } else {
        KRVString reason;
        // A link planted under "kvd" goes first, so the new file takes
        // its place and nothing outside the folder is written.
        if (inq_file_is_symlink(inq_kvd_path())) {
            krv_delete_file(inq_kvd_path());
        }
        if (krv_write_file_atomically(inq_kvd_path(), to_text(), &reason)) {
            return true;
        }
        problem = "Cannot save " + inq_kvd_path().str() + ": " + reason.str() + ".";
    }
    run_alert_panel(problem.c_str(), "Save Failed");
    return false;
}
