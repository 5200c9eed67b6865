/*
 * Turns a document's named strings and reference lists into lines of tab-separated text and back,
 * and keeps that text in the "kvd" file of the document's folder. Reading goes from read_kvd
 * through from_text, which fills the entries line by line and notes damage and the revision;
 * saving goes through to_text and one atomic write. The path must be set before a text is read or
 * written, because reference targets are stored relative to it and resolved against it. The
 * revision read decides later whether save_kvd may write at all.
 */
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

// One key with either a text or a list: is_list tells which, and the setters empty the other. The
// list is held by pointer, so copying an entry has to copy the list itself.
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
            // The copy is made in full before anything here changes, so an exception while copying
            // the list leaves this entry as it was.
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
// 2: each list closes with "end<TAB>key<TAB>count" and the text with "end".
// A reference line may end in a fifth field, the absolute fallback of a
// relative path leading out of the document.
constexpr int kvd_revision = KRVFile::current_revision;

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
    // "." and ".." are taken out by text alone, without following links: "/a/link/../b" becomes
    // "/a/b" wherever link points. If the current folder cannot be had, a relative path stays
    // relative.
    std::error_code ec;
    fs::path p = fs::absolute(single, ec);
    if (ec) {
        p = fs::path(single);
    }
    std::string out = p.lexically_normal().string();
    // The size test keeps the root: "/a/b/" loses its last '/', while "/" stays.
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

// "C:\scenes\bg.tif" becomes "/scenes/bg.tif". "\\server\share\bg.tif" becomes
// "//server/share/bg.tif" here, and normal_path then reduces the doubled '/' to one.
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

// Empty fields are kept, so a line with n tabs gives n + 1 fields and f[0] exists even for an
// empty line. A string line with an empty value still has its three fields. The views point into
// the line and last no longer than its text.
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
    // The number must fill the whole field: "12x", an empty field and a value too large for an int
    // all give nothing.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return v;
}

// A target inside the document's folder is written relative to it, so a
// document moved with its parts still finds them; anything else is written
// as an absolute path.
std::string stored_path(const std::string& folder, const std::string& target) {
    // The '/' after the folder's name must match too: for the folder "/a/doc", "/a/doc/x.tif"
    // gives "x.tif", but "/a/doc2/x.tif" is not inside and stays absolute.
    if (!folder.empty() && target.size() > folder.size() + 1 &&
        target.compare(0, folder.size(), folder) == 0 && target[folder.size()] == '/') {
        return target.substr(folder.size() + 1);
    }
    // The test above cannot match for the root, whose own '/' is already the last character of the
    // folder, so it has a case of its own.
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
    // A stored_path that differs from the target means the target is inside the document, where
    // the plain relative form is enough.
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
    // From "/s/scenes/one" to "/s/bounce.crm" this gives "../../bounce.crm". The document's own
    // folder as target gives ".", which resolved_path turns back into the folder.
    return to.lexically_relative(from).string();
}

// The reverse of stored_path and outside_relative_path: "../../bounce.crm" read in "/s/scenes/one"
// is joined to the folder and normalised to "/s/bounce.crm".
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
    // When neither path exists, the one relative to the document is kept, so a missing target is
    // still looked for near the document. An error while testing counts as not there.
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
    // The answer of read_kvd is not passed on: after a failed read the object simply holds no
    // values, and the warning is the only sign.
    if (read && !m_path.is_null()) {
        read_kvd();
    }
}

// The copy, move and destructor are defaulted here and not in the header because the vector of
// entries needs Entry's full definition, which only this file has.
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
    // The root has no last part; without this test its name would be empty. A path without any '/'
    // comes back whole, as npos + 1 wraps to 0.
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
    // weakly_canonical resolves the part of a path that exists and normalises the rest, so files
    // not yet made can be compared too. If either path cannot be resolved, the files count as
    // different.
    fs::path a = fs::weakly_canonical(m_path.str(), ec1);
    fs::path b = fs::weakly_canonical(other.m_path.str(), ec2);
    return !ec1 && !ec2 && a == b;
}

KRVString KRVFile::inq_kvd_path() const {
    return KRVFileUtilities::local_get_subfile(m_path, KRVString("kvd"));
}

// The pointer goes into m_entries, so adding or removing an entry can leave it dangling.
KRVFile::Entry* KRVFile::find(const std::string& key) {
    for (Entry& e : m_entries) {
        if (e.key == key) {
            return &e;
        }
    }
    return nullptr;
}

const KRVFile::Entry* KRVFile::find(const std::string& key) const {
    // The search itself changes nothing, and the const return type gives the entry back as const,
    // so both versions can share one loop.
    return const_cast<KRVFile*>(this)->find(key);
}

// New keys go to the end, which gives inq_keys and the saved text their order. The reference is
// good only until the next key is added, since the vector may move its entries.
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
    // A key that held a list becomes a string and keeps its place in the order.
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
    // A string under the same key is dropped and replaced by a new list.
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
    // Compared by key alone, so strings and lists are removed alike.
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

// A list "Images" with one file inside the document becomes three lines: "list", "Images"; "ref",
// the int value, the reference's key, "bg.tif"; "end", "Images", "1". Keys and paths are escaped
// one field at a time, so the tabs between fields stay real separators.
std::string KRVFile::to_text() const {
    std::string text = std::string(kvd_header) + "\t" + std::to_string(kvd_revision) + "\n";
    // Kept lines are written raw, since they were never unescaped, and before all entries, so that
    // none lands between a list and its end line.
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
        int count = 0;
        if (e.list) {
            for (const KRVFileReference& r : *e.list) {
                const std::string target = r.inq_target().inq_local_path().str();
                const std::string relative = outside_relative_path(m_path.str(), target);
                text += "ref\t" + std::to_string(r.inq_int_value()) + "\t" +
                        LineEscape::escape(r.inq_key().str()) + "\t";
                // A target inside the document, or sharing only the root with it, takes four
                // fields; one written as a path leading outside takes five, the last being the
                // absolute path that read_target falls back on.
                text += relative.empty()
                            ? LineEscape::escape(stored_path(m_path.str(), target))
                            : LineEscape::escape(relative) + "\t" + LineEscape::escape(target);
                text += "\n";
                ++count;
            }
        }
        text += "end\t" + LineEscape::escape(e.key) + "\t" + std::to_string(count) + "\n";
    }
    text += "end\n";
    return text;
}

void KRVFile::from_text(const std::string& text, const std::string& source) {
    m_entries.clear();
    m_kept_lines.clear();
    m_text_damage.clear();
    m_revision_read = 0;
    // Points into m_entries, which entry_for may move; each branch that calls entry_for therefore
    // sets this anew or to null before the next line is read.
    Entry* list = nullptr;
    bool header_seen = false;
    // Revision 2 ends lists and the text with "end" lines; they are checked
    // only there (a newer revision's may mean more; an older version that
    // rewrote the file kept ours as lines it did not understand, now stale).
    int revision = 0;
    bool text_ended = false;
    // The list open since its "list" line and how many entries it read.
    std::string open_list;
    int open_entries = 0;
    bool list_open = false;
    // Only the first damage is kept, as later ones often follow from it: a text cut inside a list
    // reports the list, not the end line missing after it.
    auto damaged = [&](const std::string& why) {
        if (m_text_damage.empty()) {
            m_text_damage = why;
        }
    };
    // Called where a list must already have ended: at the next string or list line, at the end of
    // the text, or when the text runs out. A list still open there has lost its end line.
    auto close_list = [&]() {
        if (list_open) {
            damaged("its list \"" + open_list + "\" has no end line (it is cut short)");
            list_open = false;
        }
    };
    int line_no = 0;
    std::size_t start = 0;
    // A null why keeps the line silently, for kinds of line that are unknown rather than
    // malformed.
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
        // Text with "\r\n" line ends reads the same; a kept line loses its '\r' as well.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        std::vector<std::string_view> f = split_tabs(line);
        // Only the first header counts. Lines before it are still read, with the revision at 0 and
        // therefore without the end line checks.
        if (!header_seen && f[0] == kvd_header) {
            header_seen = true;
            std::optional<int> read_revision = f.size() > 1 ? to_int(f[1]) : std::nullopt;
            revision = read_revision.value_or(0);
            m_revision_read = revision;
            if (read_revision && *read_revision > kvd_revision) {
                cerrp << "Warning: " << source << " " << inq_newer_revision_reason()
                      << "; this version reads what it understands and does not write it "
                         "back.\n";
            }
            continue;
        }
        const bool checked = revision == kvd_revision;
        // What follows the end line is noted as damage but still read, so its values are held.
        if (checked && text_ended) {
            damaged("it goes on after its end line");
        }
        // In a newer revision's text an end line skips this block and reaches the last branch,
        // where it is kept like any unknown line.
        if (f[0] == "end" && revision <= kvd_revision) {
            if (!checked) {
                continue;  // left by a later revision that an older version rewrote
            }
            if (f.size() == 1) {
                close_list();
                text_ended = true;
                list = nullptr;
                continue;
            }
            // A missing or unreadable count becomes -1, which the next test refuses together with
            // counts written as negative.
            const int count = f.size() == 3 ? to_int(f[2]).value_or(-1) : -1;
            const std::string key = f.size() > 1 ? LineEscape::unescape(f[1]) : std::string();
            if (!list_open || key != open_list || count < 0) {
                damaged("an end line does not close the list before it");
            } else if (count != open_entries) {
                // With "end", "Images", "3" after only two reference lines, the damage reads:
                // holds 2 of the 3 entries it had.
                damaged("its list \"" + open_list + "\" holds " + std::to_string(open_entries) +
                        " of the " + std::to_string(count) + " entries it had");
            }
            // Closed even when the end line did not match, so the same list is not reported a
            // second time by close_list.
            list_open = false;
            list = nullptr;
            continue;
        }
        if (f[0] == "string" || f[0] == "list") {
            close_list();
        }
        if (f[0] == "string") {
            if (f.size() != 3 || f[1].empty()) {
                keep(line, "a string line needs a key and a value");
                continue;
            }
            // A key that comes twice keeps its first place and takes its last value; a repeated
            // list starts again empty.
            Entry& e = entry_for(LineEscape::unescape(f[1]));
            e.is_list = false;
            e.list.reset();
            e.text = LineEscape::unescape(f[2]);
            list = nullptr;
        } else if (f[0] == "list") {
            if (f.size() != 2 || f[1].empty()) {
                keep(line, "a list line needs a key");
                // Without this, the references after a malformed list line would be added to the
                // list before it.
                list = nullptr;
                continue;
            }
            Entry& e = entry_for(LineEscape::unescape(f[1]));
            e.is_list = true;
            e.text.clear();
            e.list = std::make_unique<KRVFileReferenceList>();
            list = &e;
            open_list = e.key;
            open_entries = 0;
            list_open = checked;
        } else if (f[0] == "ref") {
            std::optional<int> value = f.size() == 4 || f.size() == 5 ? to_int(f[1]) : std::nullopt;
            if (list_open) {
                // Counted as read, sound or not: a damaged entry line shows
                // as a count that does not match only when it went missing.
                ++open_entries;
            }
            // The order of the tests matters: a value exists only when the line has four or five
            // fields, so f[3] is not touched on a shorter line.
            if (list == nullptr || !value || f[3].empty()) {
                keep(line, list == nullptr ? "a reference outside any list"
                                           : "a reference needs a number, a key and a path");
                if (checked) {
                    damaged(list == nullptr
                                ? "a reference stands outside any list"
                                : "a reference line of list \"" + open_list + "\" is damaged");
                }
                continue;
            }
            std::optional<std::string> fallback;
            if (f.size() == 5) {
                fallback = LineEscape::unescape(f[4]);
            }
            // The target is made from its path alone, without reading its own "kvd"; otherwise
            // documents that refer to each other would be read in turn without end.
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
    if (revision == kvd_revision && !text_ended) {
        // Called before the general message so that a list cut in the middle is the damage
        // reported.
        close_list();
        damaged("it has no end line (it is cut short)");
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
        // Asked only after the read has failed. A link under "kvd" is not taken for a missing
        // file: the answer is then false and the values held stay, as from_text is not reached.
        if (!inq_file_exists(path) && !inq_file_is_symlink(path)) {
            m_entries.clear();
            m_kept_lines.clear();
            m_revision_read = 0;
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

// The text starts at its verb, so the caller puts the subject before it: from_text the source's
// name, save_kvd the word "it".
std::string KRVFile::inq_newer_revision_reason() const {
    if (m_revision_read <= kvd_revision) {
        return {};
    }
    return "was written by a newer version of the program (\"" + std::string(kvd_header) +
           "\" revision " + std::to_string(m_revision_read) + ")";
}

// The checks run in order, and the first that fails sets the problem; a successful write returns
// at once, so every failure ends at the one alert below. The revision is tested before anything on
// disk is touched.
bool KRVFile::save_kvd() {
    std::string problem;
    if (m_path.is_null()) {
        problem = "The document has no file name, so its details cannot be saved.";
    } else if (m_revision_read > kvd_revision) {
        // Written back under this version's header, the newer lines would
        // stand where neither version reads them whole.
        problem = "Cannot save " + inq_kvd_path().str() + ": it " + inq_newer_revision_reason() +
                  ", and saving it here would spoil what only that version understands.";
    } else if (inq_file_exists(m_path) && !inq_is_directory(m_path)) {
        // Checked before makedirpath so that the user learns that a file stands where the folder
        // should be, and not just that the folder cannot be made.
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
