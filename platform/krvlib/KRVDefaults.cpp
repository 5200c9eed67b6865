/*
 * Reads and writes a key=value settings file through one process-wide cache guarded by a mutex. A
 * look-up first makes the cache match the file path of the current program name, then copies out
 * the text, which the typed readers convert after the lock is released. A write holds the lock
 * while it rereads the file, edits its lines, replaces it and rebuilds the cache. Functions ending
 * in _locked expect the caller to hold the mutex; it is not recursive, so they must not call
 * functions that take it.
 */
#include "platform/krvlib/KRVDefaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVTextOStream.h"

namespace {

// The mutex guards the other members. values and warned describe the file named by path, so a
// change of path must reset both.
struct Settings {
    std::mutex mutex;
    std::string app = "Celvan";
    // The file the values below were read from; empty until the first read.
    std::string path;
    std::map<std::string, std::string> values;
    // Keys already warned about, so a bad value is reported once per read of
    // the file and not at every look-up.
    std::set<std::string> warned;
};

Settings& settings() {
    // Built on first use, so settings can be read even while other static objects are being
    // constructed.
    static Settings s;
    return s;
}

// The result is a view into the caller's text, valid only as long as that text lives.
std::string_view trim(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// Cuts at line feeds only and leaves any carriage return on the line, for trim to drop when the
// line is parsed. A final line feed adds no empty line, so repeated rewriting does not make the
// file grow.
std::vector<std::string> split_lines(const std::string& contents) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) {
            end = contents.size();
        }
        lines.push_back(contents.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The key a line sets, or nothing for comments, blank and malformed lines.
std::optional<std::string> key_of(std::string_view line, std::string* value, std::string* problem) {
    std::string_view t = trim(line);
    // problem is left empty here, which is how parse tells comments and blank lines from malformed
    // ones.
    if (t.empty() || t.front() == '#') {
        return std::nullopt;
    }
    // Only the first '=' divides the line, so "a = b=c" gives key "a" and value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        if (problem != nullptr) {
            *problem = "no '=' in the line";
        }
        return std::nullopt;
    }
    std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) {
        if (problem != nullptr) {
            *problem = "no key before '='";
        }
        return std::nullopt;
    }
    if (value != nullptr) {
        *value = std::string(trim(t.substr(eq + 1)));
    }
    return std::string(key);
}

std::map<std::string, std::string> parse(const std::string& contents, const std::string& path,
                                         bool warn) {
    std::map<std::string, std::string> values;
    std::vector<std::string> lines = split_lines(contents);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string value;
        std::string problem;
        std::optional<std::string> key = key_of(lines[i], &value, &problem);
        if (key) {
            // When a key appears on several lines, the last one wins.
            values[*key] = value;
        } else if (!problem.empty() && warn) {
            cerrp << "Warning: " << path << ", line " << static_cast<int>(i + 1) << ": " << problem
                  << "; the line is skipped.\n";
        }
    }
    return values;
}

// The caller must hold the mutex, since app is read here. The root folder is special-cased to
// avoid a double slash.
std::string settings_path_locked(const Settings& s) {
    std::string dir = get_user_krv_directory().str();
    return (dir == "/" ? dir : dir + "/") + s.app + ".settings";
}

// Makes the cached values those of the current program's file.
void load_locked(Settings& s) {
    std::string path = settings_path_locked(s);
    if (path == s.path) {
        return;
    }
    // Recorded before the read, so a missing or unreadable file is tried once and not at every
    // look-up. The cache then stays empty until the path changes, reload is called or a write
    // succeeds.
    s.path = path;
    s.values.clear();
    s.warned.clear();
    std::string contents;
    KRVString reason;
    if (!krv_read_file(KRVString(path), contents, &reason)) {
        if (inq_file_exists(KRVString(path))) {
            cerrp << "Warning: cannot read the settings file " << path << ": " << reason.str()
                  << "; defaults are used.\n";
        }
        return;
    }
    s.values = parse(contents, path, true);
}

std::optional<std::string> lookup(const char* key) {
    if (key == nullptr) {
        return std::nullopt;
    }
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    load_locked(s);
    auto it = s.values.find(std::string(trim(key)));
    if (it == s.values.end()) {
        return std::nullopt;
    }
    // Copied while the lock is held, since another thread may replace the map as soon as it is
    // released.
    return it->second;
}

void warn_bad_value(const char* key, const std::string& value, const char* type) {
    Settings& s = settings();
    // Takes the mutex itself, so readers may call this only after lookup has returned and released
    // it.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.warned.insert(key).second) {
        return;
    }
    cerrp << "Warning: " << s.path << ": the setting " << key << "=" << value << " is not " << type
          << "; its default is used.\n";
}

bool valid_key(const char* key) {
    if (key == nullptr) {
        return false;
    }
    std::string_view k = trim(key);
    // Refuses keys that key_of could not read back: an '=' would end the key early, a leading '#'
    // would make the line a comment and a line break would split it.
    return !k.empty() && k.front() != '#' && k.find_first_of("=\n\r") == std::string_view::npos;
}

// Sets (or, with no value, removes) one key in the file and in the cache.
bool write_key(const char* key, const std::optional<std::string>& value) {
    if (!valid_key(key) || (value && value->find_first_of("\n\r") != std::string::npos)) {
        cerrp << "Warning: the setting " << (key ? key : "(none)")
              << " cannot be stored: a key must be a non-empty word without '=', and no "
                 "setting may hold a line break.\n";
        return false;
    }
    std::string k(trim(key));
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Needed for s.path, which may be empty or belong to an earlier program name.
    load_locked(s);
    std::string path = s.path;

    // Start from the file as it is now, so another program's changes to
    // other keys survive.
    std::string contents;
    KRVString reason;
    // A missing file counts as empty, but one that exists and cannot be read stops the write;
    // going on would replace its other lines with this one key.
    if (!krv_read_file(KRVString(path), contents, &reason) && inq_file_exists(KRVString(path))) {
        cerrp << "Warning: cannot read the settings file " << path << ": " << reason.str()
              << "; the setting " << k << " is not stored.\n";
        return false;
    }
    std::vector<std::string> lines = split_lines(contents);
    std::vector<std::string> out;
    bool placed = false;
    std::string new_line = value ? k + "=" + *value : std::string();
    for (const std::string& line : lines) {
        std::optional<std::string> line_key = key_of(line, nullptr, nullptr);
        if (line_key && *line_key == k) {
            // The new line takes the place of the first match and further matches are dropped, so
            // the key ends up on one line. Setting a to 5 in a=1, b=2, a=3 gives a=5, b=2. On
            // removal there is no value, so every match is dropped.
            if (value && !placed) {
                out.push_back(new_line);
                placed = true;
            }
            continue;
        }
        out.push_back(line);
    }
    if (value && !placed) {
        out.push_back(new_line);
    }
    std::string text;
    for (const std::string& line : out) {
        text += line;
        text += '\n';
    }

    // Empty when the file lies directly in the root folder, hence the "/" passed below.
    std::string dir = path.substr(0, path.find_last_of('/'));
    if (makedirpath(KRVString(dir.empty() ? "/" : dir), 0777) == krv_makedir_failed) {
        cerrp << "Warning: cannot make the settings folder " << dir << "; the setting " << k
              << " is not stored.\n";
        return false;
    }
    if (!krv_write_file_atomically(KRVString(path), text, &reason)) {
        cerrp << "Warning: cannot write the settings file " << path << ": " << reason.str()
              << "; the setting " << k << " is not stored.\n";
        return false;
    }
    // Rebuilt from the text just written, which also brings in other keys changed in the file
    // since the last load. Warnings are off, or kept malformed lines would be reported at every
    // write.
    s.values = parse(text, path, false);
    // Lets a later unreadable value for this key be reported again.
    s.warned.erase(k);
    return true;
}

std::string format_double(double v) {
    char buffer[64];
    // Writes the shortest text that reads back as the same double, whatever the locale: 0.1 is
    // stored as "0.1". That form is far shorter than the buffer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

}  // namespace

void KRVDefaults::set_app_name(const KRVString& name) {
    std::string app = name.str();
    // A slash would make the name point into another folder.
    std::replace(app.begin(), app.end(), '/', '_');
    if (app.empty() || app == "." || app == "..") {
        app = "Celvan";
    }
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The cache needs no clearing here: the next look-up computes a different path, and
    // load_locked reloads because of it.
    s.app = app;
}

KRVString KRVDefaults::inq_app_name() {
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return KRVString(s.app);
}

KRVString KRVDefaults::inq_settings_path() {
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return KRVString(settings_path_locked(s));
}

bool KRVDefaults::inq_default(const char* key, bool def) {
    std::optional<std::string> v = lookup(key);
    if (!v) {
        return def;
    }
    std::string lower = *v;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true" || lower == "yes" || lower == "on") {
        return true;
    }
    if (lower == "false" || lower == "no" || lower == "off") {
        return false;
    }
    long n = 0;
    auto [end, ec] = std::from_chars(lower.data(), lower.data() + lower.size(), n);
    // The number must fill the text: "2" is true, while "2x" or a number too large for long is
    // reported and gives def.
    if (ec == std::errc() && end == lower.data() + lower.size()) {
        return n != 0;
    }
    warn_bad_value(key, *v, "true or false");
    return def;
}

int KRVDefaults::inq_default(const char* key, int def) {
    std::optional<std::string> v = lookup(key);
    if (!v) {
        return def;
    }
    const char* first = v->data();
    const char* last = first + v->size();
    // std::from_chars does not accept a leading plus, so "+5" is read from the 5.
    if (first != last && *first == '+') {
        ++first;
    }
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // "3.5" stops at the point and 99999999999 does not fit a 32-bit int; both give def instead of
    // a cut-off number.
    if (ec == std::errc() && end == last && first != last) {
        return n;
    }
    warn_bad_value(key, *v, "a whole number");
    return def;
}

double KRVDefaults::inq_default(const char* key, double def) {
    std::optional<std::string> v = lookup(key);
    if (!v) {
        return def;
    }
    const char* first = v->data();
    const char* last = first + v->size();
    if (first != last && *first == '+') {
        ++first;
    }
    double d = 0.0;
    auto [end, ec] = std::from_chars(first, last, d);
    // from_chars accepts "inf" and "nan" as doubles, so they are refused here.
    if (ec == std::errc() && end == last && first != last && std::isfinite(d)) {
        return d;
    }
    warn_bad_value(key, *v, "a number");
    return def;
}

KRVString KRVDefaults::inq_default(const char* key, const char* def) {
    std::optional<std::string> v = lookup(key);
    // A key set to nothing gives empty text, not def; def is only for a key that is not set.
    return v ? KRVString(*v) : KRVString(def);
}

KRVString KRVDefaults::inq_default(const char* key, const KRVString& def) {
    std::optional<std::string> v = lookup(key);
    return v ? KRVString(*v) : def;
}

bool KRVDefaults::inq_is_set(const char* key) {
    return lookup(key).has_value();
}

bool KRVDefaults::set_default(const char* key, bool value) {
    return write_key(key, std::string(value ? "true" : "false"));
}

bool KRVDefaults::set_default(const char* key, int value) {
    return write_key(key, std::to_string(value));
}

bool KRVDefaults::set_default(const char* key, double value) {
    // The double reader refuses such values, so a stored one could not be read back.
    if (!std::isfinite(value)) {
        cerrp << "Warning: the setting " << (key ? key : "(none)")
              << " cannot be stored: it is not a finite number.\n";
        return false;
    }
    return write_key(key, format_double(value));
}

KRVColour KRVDefaults::inq_default(const char* key, const KRVColour& def) {
    std::optional<std::string> v = lookup(key);
    if (!v) {
        return def;
    }
    std::istringstream in(*v);
    // Keeps '.' as the decimal point whatever the global locale, matching what format_double
    // writes.
    in.imbue(std::locale::classic());
    // Alpha starts at 1, so "1 0.5 0" stops with n at 3 and reads as opaque.
    double c[4] = {0, 0, 0, 1};
    int n = 0;
    while (n < 4 && in >> c[n]) {
        ++n;
    }
    in >> std::ws;
    bool in_range = true;
    for (double x : c) {
        in_range = in_range && std::isfinite(x) && x >= 0.0 && x <= 1.0;
    }
    // Reaching the end of the text rules out leftovers: both "1 0 0 x" and a fifth number leave
    // something unread and give def.
    if ((n != 3 && n != 4) || !in.eof() || !in_range) {
        cerrp << "Warning: the setting " << key << " is not a colour; using the default.\n";
        return def;
    }
    return KRVColour(c[0], c[1], c[2], c[3]);
}

bool KRVDefaults::set_default(const char* key, const KRVColour& value) {
    double r, g, b;
    value.inq_rgb(r, g, b);
    return write_key(key, format_double(r) + " " + format_double(g) + " " + format_double(b) + " " +
                              format_double(value.inq_alpha()));
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and beats a class constructor. Null is stored as empty text, so the key
// still counts as set.
bool KRVDefaults::set_default(const char* key, const char* value) {
    return write_key(key, std::string(trim(value ? value : "")));
}

bool KRVDefaults::set_default(const char* key, const KRVString& value) {
    return set_default(key, value.c_str());
}

bool KRVDefaults::remove_default(const char* key) {
    // No value tells write_key to drop the key's lines; an empty string would store "key="
    // instead.
    return write_key(key, std::nullopt);
}

void KRVDefaults::reload() {
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An empty path never equals a computed one, so this is what makes the next load_locked read
    // the file again.
    s.path.clear();
    s.values.clear();
    s.warned.clear();
}
