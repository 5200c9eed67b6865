#pragma once
// ScannerSettings: the scanner and the values of its options, as kept in a
// settings file beside a drawing so that it can be scanned again the same
// way.
//
// The file is text (UTF-8, lines ended by '\n'):
//
//     celvan scanner settings 1
//     device test:0
//     option mode Color
//     option resolution 300
//     option tl-x 0
//
// The first line names the format and its version. "device" names the
// scanner as SANE opens it. Each "option" line holds an option's SANE name
// (no spaces) and, after one space, its value to the end of the line: "yes"
// or "no" for a switch, numbers separated by spaces for a number option (one
// per element), the text itself for a string option. In values a backslash
// is written "\\" and a line break "\n". Options are set again in the order
// of the file. Blank lines and lines starting with '#' are ignored, and so
// are lines of other keywords (for later versions).
//
// A file that does not start with the format line, is larger than 1 MB or
// holds more than 10 000 options is refused.

#include <utility>
#include <vector>

#include "platform/krvlib/KRVString.h"

class ScannerSettings {
  public:
    using OptionTexts = std::vector<std::pair<KRVString, KRVString>>;

    ScannerSettings() = default;
    ScannerSettings(KRVString device, OptionTexts options);

    // The settings file kept for the drawing at path: path followed by
    // ".scanner", so that the drawing's own file is never touched.
    static KRVString settings_path_for(const KRVString& path);

    bool is_empty() const { return m_device.is_null() && m_options.empty(); }
    const KRVString& inq_device() const { return m_device; }
    const OptionTexts& inq_options() const { return m_options; }

    // The file's text, and reading it back. read_text leaves these settings
    // as they were and answers false, with the reason, when the text is not
    // a settings file.
    std::string inq_text() const;
    bool read_text(const std::string& text, KRVString& error);

    // Reads and writes files (writing replaces the file atomically). False,
    // with the reason, on failure.
    bool read_file(const KRVString& path, KRVString& error);
    bool write_file(const KRVString& path, KRVString& error) const;

  private:
    KRVString m_device;
    OptionTexts m_options;
};
