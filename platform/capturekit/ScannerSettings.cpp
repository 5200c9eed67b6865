/*
 * Turns a scanner's name and option values into line-based text and back, and moves that text to
 * and from disk. read_file checks the size on disk, loads the text and passes it to read_text,
 * which parses into locals and replaces the members only after the whole text was accepted.
 * write_file sends the result of inq_text through an atomic write. Both directions rely on
 * k_format_line and LineEscape, so a change to one side needs its match on the other.
 */
#include "platform/capturekit/ScannerSettings.h"

#include <sys/stat.h>

#include <string>

#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/LineEscape.h"

namespace {

const char* const k_format_line = "celvan scanner settings 1";
constexpr std::size_t k_max_file_bytes = 1 << 20;
constexpr std::size_t k_max_options = 10000;

bool has_space(const std::string& s) {
    return s.find_first_of(" \t\r\n") != std::string::npos;
}

}  // namespace

ScannerSettings::ScannerSettings(KRVString device, OptionTexts options)
    : m_device(std::move(device)), m_options(std::move(options)) {}

KRVString ScannerSettings::settings_path_for(const KRVString& path) {
    return path + ".scanner";
}

std::string ScannerSettings::inq_text() const {
    std::string text = std::string(k_format_line) + "\n";
    if (!m_device.is_null()) {
        // Escaping keeps the name on one line, which the line-by-line reader depends on.
        text += "device " + LineEscape::escape(m_device.str()) + "\n";
    }
    for (const auto& [name, value] : m_options) {
        // SANE names never hold spaces; a name that did could not be read
        // back, so it is left out rather than written wrongly.
        if (name.is_null() || has_space(name.str())) {
            continue;
        }
        text += "option " + name.str() + " " + LineEscape::escape(value.str()) + "\n";
    }
    return text;
}

bool ScannerSettings::read_text(const std::string& text, KRVString& error) {
    // Exactly 1048576 bytes still pass; one more is refused.
    if (text.size() > k_max_file_bytes) {
        error = KRVString("The scanner settings file is too large.");
        return false;
    }
    KRVString device;
    OptionTexts options;
    bool seen_format = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break is still parsed: start then moves past the end of the
        // text and the loop stops.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Blank and '#' lines were skipped above, so they may come before the format line.
        if (!seen_format) {
            if (line != k_format_line) {
                error = KRVString("This is not a scanner settings file.");
                return false;
            }
            seen_format = true;
            continue;
        }
        std::size_t space = line.find(' ');
        std::string keyword = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (keyword == "device") {
            device = KRVString(LineEscape::unescape(rest));
        } else if (keyword == "option") {
            // Only the first space separates: "resolution 300" has its gap at 10, giving the name
            // "resolution" and the value "300". Later spaces stay in the value.
            std::size_t gap = rest.find(' ');
            std::string name = rest.substr(0, gap);
            if (name.empty()) {
                error = KRVString("The scanner settings file has an option without a name.");
                return false;
            }
            // Checked before appending, so 10000 options are accepted and the next one is refused.
            // A repeated name counts again, since both entries are kept.
            if (options.size() == k_max_options) {
                error = KRVString("The scanner settings file holds too many options.");
                return false;
            }
            std::string value = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
            options.emplace_back(KRVString(name), KRVString(LineEscape::unescape(value)));
        }
    }
    // Reached by an empty text, or one with nothing but blank and '#' lines.
    if (!seen_format) {
        error = KRVString("This is not a scanner settings file.");
        return false;
    }
    m_device = device;
    m_options = std::move(options);
    return true;
}

bool ScannerSettings::read_file(const KRVString& path, KRVString& error) {
    struct stat st;
    // A failed stat is not reported here; the read below supplies the reason.
    if (::stat(path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) > k_max_file_bytes) {
        error = KRVString("The scanner settings file ") + path + " is too large.";
        return false;
    }
    std::string text;
    KRVString reason;
    if (!krv_read_file(path, text, &reason)) {
        error = KRVString("The scanner settings file ") + path + " could not be read: " + reason;
        return false;
    }
    return read_text(text, error);
}

bool ScannerSettings::write_file(const KRVString& path, KRVString& error) const {
    KRVString reason;
    if (!krv_write_file_atomically(path, inq_text(), &reason)) {
        error = KRVString("The scanner settings file ") + path + " could not be written: " + reason;
        return false;
    }
    return true;
}
