/*
 * Holds one set of cover-sheet default values and moves it between memory and a text file. Reading
 * goes from reset through the file's text to from_text, which overwrites just the values it can
 * parse; storing goes through to_text, which writes the whole set again. Both directions use the
 * same key spellings, so a key changed in one must change in the other. Lines that from_text does
 * not recognise travel in m_kept_lines, so a read followed by a store does not lose them.
 */
#include "coversheet/CoverSheetDefaults.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/LineEscape.h"

namespace {

// Indexed by CoverSheetDefaults::Text, so the order must match that enum. Adding a name to the
// enum without a key here leaves a null pointer that from_text would compare with a string.
const char* const text_keys[CoverSheetDefaults::text_count] = {
    "ProductionCompany", "ProductionName",   "Director",       "Animators",
    "Assistants",        "EffectsAnimators", "CameraAnimator", "LayoutArtist",
    "BackgroundArtist",  "ColourStylist",    "Scanner",        "Painter",
};

// Carriage return counts as blank, so a file with CRLF line ends reads like one with LF. Inner
// blanks stay: "  Jane Doe \r" gives "Jane Doe".
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return std::string();
    }
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole text must be a number in int range: "24" reads, while "", "24 fps", "+24" and
// "99999999999" do not. On failure value is left as it was.
bool parse_int(const std::string& text, int& value) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = v;
    return true;
}

bool parse_double(const std::string& text, double& value) {
    double v = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan" as numbers, so the finite check is what turns them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

}  // namespace

CoverSheetDefaults::CoverSheetDefaults() {
    reset();
}

// The kept lines go too, so storing straight after a reset writes a file without them.
void CoverSheetDefaults::reset() {
    for (KRVString& t : m_texts) {
        t = KRVString();
    }
    m_scene_length = CoverSheet::default_scene_length;
    m_length_units = CoverSheet::default_length_units;
    m_frame_rate = CoverSheet::default_frame_rate;
    m_camera_type = CoverSheet::default_camera_type;
    m_aspect_ratio = CoverSheet::default_aspect_ratio;
    m_field_chart_type = CoverSheet::default_field_chart_type;
    m_field_chart_style = krv_field_chart_standard;
    m_field_chart_ratio = CoverSheet::default_field_chart_ratio;
    m_field_size = CoverSheet::default_field_size;
    m_unit_offset = CoverSheet::default_unit_offset;
    m_kept_lines.clear();
}

KRVString CoverSheetDefaults::inq_central_file_path() {
    KRVString path = get_user_krv_directory();
    path.append_path("CoverSheet.defaults");
    return path;
}

std::string CoverSheetDefaults::to_text() const {
    std::ostringstream out;
    out << "# Cover-sheet defaults\n";
    for (int i = 0; i < text_count; ++i) {
        // from_text undoes this with LineEscape::unescape, so the two calls have to stay a pair.
        out << text_keys[i] << "=" << LineEscape::escape(m_texts[i].str()) << "\n";
    }
    out << "SceneLength=" << m_scene_length << "\n";
    out << "LengthUnits=" << m_length_units << "\n";
    out << "FrameRate=" << m_frame_rate << "\n";
    out << "CameraType=" << static_cast<int>(m_camera_type) << "\n";
    out << "AspectRatio=" << KRVString(m_aspect_ratio).str() << "\n";
    out << "FieldChartType=" << static_cast<int>(m_field_chart_type) << "\n";
    out << "FieldChartStyle=" << static_cast<int>(m_field_chart_style) << "\n";
    out << "FieldChartRatio=" << KRVString(m_field_chart_ratio).str() << "\n";
    out << "FieldSize=" << m_field_size << "\n";
    out << "UnitOffset=" << KRVString(m_unit_offset).str() << "\n";
    // Kept lines come after the known keys, wherever they stood in the file that was read. Blank
    // lines and comments were not kept, so they are not written back.
    for (const std::string& line : m_kept_lines) {
        out << line << "\n";
    }
    return out.str();
}

void CoverSheetDefaults::from_text(const std::string& text, const std::string& source) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them:
        // "Director=A=B" gives the key "Director" and the value "A=B".
        std::size_t eq = t.find('=');
        if (eq == std::string::npos) {
            cerrp << "Warning: " << source << ": the line \"" << t << "\" is not key=value.\n";
            // The untrimmed line is kept, so it is written back with its own spacing.
            m_kept_lines.push_back(line);
            continue;
        }
        std::string key = trim(t.substr(0, eq));
        std::string value = trim(t.substr(eq + 1));
        bool known = false;
        for (int i = 0; i < text_count; ++i) {
            if (key == text_keys[i]) {
                // When a key appears twice, the later line wins.
                m_texts[i] = KRVString(LineEscape::unescape(value));
                known = true;
            }
        }
        if (known) {
            continue;
        }
        int n = 0;
        double d = 0.0;
        bool ok = true;
        // Each test parses only when its key matches, so ok turns false only for a known key with
        // a bad value. For "FrameRate=abc" the parse fails, no later key matches, the last branch
        // is skipped because ok is false, and the warning below is printed. The member is not
        // assigned.
        if (key == "SceneLength" && (ok = parse_int(value, n))) {
            m_scene_length = n;
        } else if (key == "LengthUnits" && (ok = parse_int(value, n))) {
            m_length_units = n;
        } else if (key == "FrameRate" && (ok = parse_int(value, n))) {
            m_frame_rate = n;
        } else if (key == "CameraType" && (ok = parse_int(value, n))) {
            m_camera_type = static_cast<CameraType>(n);
        } else if (key == "AspectRatio" && (ok = parse_double(value, d))) {
            m_aspect_ratio = d;
        } else if (key == "FieldChartType" && (ok = parse_int(value, n))) {
            m_field_chart_type = static_cast<CameraType>(n);
        } else if (key == "FieldChartStyle" && (ok = parse_int(value, n))) {
            m_field_chart_style = static_cast<FieldChartStyle>(n);
        } else if (key == "FieldChartRatio" && (ok = parse_double(value, d))) {
            m_field_chart_ratio = d;
        } else if (key == "FieldSize" && (ok = parse_int(value, n))) {
            m_field_size = n;
        } else if (key == "UnitOffset" && (ok = parse_double(value, d))) {
            m_unit_offset = d;
        } else if (ok) {
            // A key of a newer version: kept for it.
            m_kept_lines.push_back(line);
            continue;
        }
        if (!ok) {
            cerrp << "Warning: " << source << ": the value of " << key << " (\"" << value
                  << "\") does not read; the built-in value is used.\n";
        }
    }
}

bool CoverSheetDefaults::read_from_central_file() {
    // Resetting first gives built-in values to keys the file lacks, and leaves a full usable set
    // when the file is missing or cannot be read.
    reset();
    KRVString path = inq_central_file_path();
    if (!inq_file_exists(path)) {
        return true;
    }
    std::string text;
    KRVString reason;
    if (!krv_read_file(path, text, &reason)) {
        cerrp << "Warning: cannot read " << path.str() << ": " << reason.str() << ".\n";
        return false;
    }
    from_text(text, path.str());
    return true;
}

bool CoverSheetDefaults::store_in_central_file() {
    KRVString path = inq_central_file_path();
    KRVString reason;
    // If the folder cannot be made, the write is not tried and reason stays null, which the check
    // below replaces with a message of its own.
    if (create_user_krv_directory() && krv_write_file_atomically(path, to_text(), &reason)) {
        return true;
    }
    if (reason.is_null()) {
        reason = KRVString("the settings folder cannot be made");
    }
    std::string message =
        "Could not save the cover-sheet defaults in " + path.str() + ": " + reason.str() + ".";
    run_alert_panel(message.c_str(), "Save Failed");
    return false;
}

CoverSheetDefaults* inq_cover_sheet_defaults() {
    // Made once, on the first call, and never deleted, so the pointer stays valid until the
    // process ends. A failed read still leaves the built-in values, so its result is not needed
    // here.
    static CoverSheetDefaults* defaults = [] {
        auto* d = new CoverSheetDefaults();
        d->read_from_central_file();
        return d;
    }();
    return defaults;
}
