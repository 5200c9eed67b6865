#include "app/coversheet/CoverSheetWindow_PBC.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/UIKRVScene.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/KRVFieldChart.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

constexpr const char* cannot_trim = "Cannot trim more than total scene length.";
constexpr const char* negative_trim = "A trim cannot be less than 0 frames.";
constexpr const char* cannot_shorten =
    "Cannot shorten scene to this length because there are key cells at later frames.";

// What the user typed counts up to this many characters, which also keeps
// every number read below well inside an int.
constexpr std::size_t length_text_limit = 8;

}  // namespace

CoverSheetWindow_PBC::CoverSheetWindow_PBC(CoverSheet* cover_sheet, UIKRVScene* ui_scene)
    : m_cover_sheet(cover_sheet), m_ui_scene(ui_scene) {}

CoverSheetWindow_PBC::~CoverSheetWindow_PBC() = default;

void CoverSheetWindow_PBC::attach_cover_sheet(CoverSheet* cover_sheet) {
    m_cover_sheet = cover_sheet;
    for (int i = 0; i < CoverSheet::text_count; ++i) {
        string_changed(i);
    }
    for (int i = 0; i < CoverSheet::approval_count; ++i) {
        approval_changed(i);
    }
    camera_changed();
    length_units_changed();
    lengths_changed();
    field_size_changed();
    field_chart_type_changed();
    field_chart_style_changed();
    field_chart_ratio_changed();
    camera_changed();
    frame_rate_changed();
    scene_stamp_changed();
    cover_sheet_stamp_changed();
    unit_offset_changed();
}

TrimmedXSheetConverter* CoverSheetWindow_PBC::inq_trimmed_converter() const {
    return m_cover_sheet->inq_trimmed_xsht_converter();
}

XSheetWindow_PBC* CoverSheetWindow_PBC::inq_xsheet_window() const {
    return m_ui_scene != nullptr ? m_ui_scene->inq_xsheet_window() : nullptr;
}

void CoverSheetWindow_PBC::mark_changed() {
    m_cover_sheet->set_needs_saving();
    // No undo takes this edit back: the scene stays unsaved until saved.
    if (m_ui_scene != nullptr) {
        m_ui_scene->note_change_without_step();
    }
    // The scene's unsaved mark shows on its exposure-sheet window.
    if (XSheetWindow_PBC* xsheet = inq_xsheet_window()) {
        xsheet->set_document_edited(true);
    }
}

void CoverSheetWindow_PBC::tell_camera() {
    KRVScene* scene = m_ui_scene != nullptr ? m_ui_scene->inq_scene() : nullptr;
    if (scene != nullptr && scene->inq_camera() != nullptr) {
        scene->inq_camera()->aspect_ratio_changed();
    }
}

void CoverSheetWindow_PBC::tell_field_chart() {
    KRVScene* scene = m_ui_scene != nullptr ? m_ui_scene->inq_scene() : nullptr;
    if (scene != nullptr && scene->inq_field_chart() != nullptr) {
        scene->inq_field_chart()->field_chart_changed();
    }
}

void CoverSheetWindow_PBC::set_approval(int index, bool approved) {
    m_cover_sheet->set_approval(approved, index);
    mark_changed();
    approval_changed(index);
}

void CoverSheetWindow_PBC::set_string(const char* text, int index) {
    m_cover_sheet->set_string(KRVString(text), index);
    mark_changed();
    string_changed(index);
    XSheetWindow_PBC* xsheet = inq_xsheet_window();
    if (xsheet == nullptr) {
        return;
    }
    switch (index) {
        case 0:
            xsheet->show_spare_field();
            break;
        case 1:
            xsheet->show_production();
            break;
        case 2:
            xsheet->show_sequence();
            break;
        case 3:
            xsheet->show_scene_name();
            break;
        case 6:
            xsheet->show_animator();
            break;
        case 16:
            xsheet->show_special_instructions();
            break;
        case 17:
            xsheet->show_synopsis();
            break;
        default:
            break;
    }
}

void CoverSheetWindow_PBC::set_length_units(int units) {
    m_cover_sheet->set_length_units(units);
    mark_changed();
    if (XSheetWindow_PBC* xsheet = inq_xsheet_window()) {
        xsheet->update_length(m_cover_sheet->inq_scene_length());
    }
    lengths_changed();
}

void CoverSheetWindow_PBC::set_frame_rate(int fps) {
    // Seconds divide by the rate: a rate below 1 is not taken.
    if (fps < 1) {
        frame_rate_changed();
        return;
    }
    m_cover_sheet->set_frame_rate(fps);
    mark_changed();
    if (XSheetWindow_PBC* xsheet = inq_xsheet_window()) {
        xsheet->update_length(m_cover_sheet->inq_scene_length());
    }
    lengths_changed();
}

void CoverSheetWindow_PBC::set_field_size(int size) {
    m_cover_sheet->set_field_size(size);
    mark_changed();
    tell_field_chart();
    // A size the cover sheet ignored goes back to the stored one.
    field_size_changed();
}

void CoverSheetWindow_PBC::set_camera_type(int type) {
    m_cover_sheet->set_camera_type(static_cast<CameraType>(type));
    mark_changed();
    tell_camera();
}

void CoverSheetWindow_PBC::set_aspect_ratio(double ratio) {
    m_cover_sheet->set_aspect_ratio(ratio);
    mark_changed();
    tell_camera();
    // The camera type is user-defined now.
    camera_changed();
}

void CoverSheetWindow_PBC::set_field_chart_type(int type) {
    m_cover_sheet->set_field_chart_type(static_cast<CameraType>(type));
    mark_changed();
    tell_field_chart();
}

void CoverSheetWindow_PBC::set_field_chart_style(int style) {
    m_cover_sheet->set_field_chart_style(static_cast<FieldChartStyle>(style));
    mark_changed();
    tell_field_chart();
    // The Japanese style counts the field size in millimetres.
    field_size_changed();
}

void CoverSheetWindow_PBC::set_field_chart_ratio(double ratio) {
    m_cover_sheet->set_field_chart_ratio(ratio);
    mark_changed();
    tell_field_chart();
    // The field-chart type is user-defined now.
    field_chart_type_changed();
}

void CoverSheetWindow_PBC::set_unit_offset(double offset) {
    XSheetWindow_PBC* xsheet = inq_xsheet_window();
    if (xsheet == nullptr || m_ui_scene->inq_scene() == nullptr ||
        m_ui_scene->inq_scene()->inq_cover_sheet() == nullptr) {
        unit_offset_changed();
        return;
    }
    xsheet->unit_offset_changed(offset);
    m_cover_sheet->set_unit_offset(offset);
    mark_changed();
}

void CoverSheetWindow_PBC::change_trims(int start_trim, int end_trim) {
    const int length = m_cover_sheet->inq_scene_length();
    if (start_trim < 0 || end_trim < 0) {
        lengths_changed();
        ui_run_alert_panel(negative_trim);
        return;
    }
    if (start_trim + end_trim > length) {
        lengths_changed();
        ui_run_alert_panel(cannot_trim);
        return;
    }
    XSheetWindow_PBC* xsheet = inq_xsheet_window();
    if (xsheet == nullptr) {
        lengths_changed();
        return;
    }
    // Stamped as any edit of the cover sheet; the step marks the trims for
    // saving and the scene unsaved, so undone back to where the scene was
    // saved, nothing is left to save.
    m_cover_sheet->edit_stamp();
    xsheet->change_length_with_trim(length, start_trim, end_trim);
    lengths_changed();
}

void CoverSheetWindow_PBC::set_start_trim(int frames) {
    if (frames == m_cover_sheet->inq_start_trim_frames()) {
        return;
    }
    change_trims(frames, m_cover_sheet->inq_end_trim_frames());
}

void CoverSheetWindow_PBC::set_end_trim(int frames) {
    if (frames == m_cover_sheet->inq_end_trim_frames()) {
        return;
    }
    change_trims(m_cover_sheet->inq_start_trim_frames(), frames);
}

void CoverSheetWindow_PBC::set_scene_length(int frames) {
    if (frames == m_cover_sheet->inq_scene_length()) {
        return;
    }
    KRVScene* scene = m_ui_scene != nullptr ? m_ui_scene->inq_scene() : nullptr;
    XSheet* sheet = scene != nullptr ? scene->inq_xsheet() : nullptr;
    XSheetWindow_PBC* xsheet = inq_xsheet_window();
    if (sheet == nullptr || xsheet == nullptr) {
        lengths_changed();
        return;
    }
    if (frames > 0 && !sheet->can_set_length(frames)) {
        lengths_changed();
        ui_run_alert_panel(cannot_shorten);
        return;
    }
    // The trims stay as they are. A length below one frame, or above the
    // longest, is refused there, saying why.
    xsheet->change_length(frames);
    lengths_changed();
}

bool CoverSheetWindow_PBC::refuse_non_number(const char* text, int frames) {
    const std::string typed(text != nullptr ? text : "");
    std::size_t at = typed.find_first_not_of(" \t");
    if (at == std::string::npos) {
        // A field emptied reads 0, as in every unit: no trim, or a length
        // the sheet then refuses as too short.
        return false;
    }
    if (typed[at] == '+' || typed[at] == '-') {
        ++at;
    }
    if (at < typed.size() && typed[at] == '.') {
        ++at;
    }
    if (at < typed.size() && std::isdigit(static_cast<unsigned char>(typed[at])) != 0) {
        return false;
    }
    // Read as 0, the text would be refused as too short a length, sending
    // the user to look for the wrong fault: the words are the sheet's own.
    const std::size_t first = typed.find_first_not_of(" \t");
    const std::size_t last = typed.find_last_not_of(" \t");
    const std::string stripped = typed.substr(first, last - first + 1);
    const std::string message = "\"" + stripped + "\" is not a number: the value stays " +
                                length_to_text(frames).str() + ".";
    lengths_changed();
    ui_run_alert_panel(message.c_str());
    return true;
}

// Each field shows what applies once it is read: a text that reads as the
// value the scene has already (a fraction of a frame typed in frames, say)
// changes nothing, and must not go on showing as if it had.
void CoverSheetWindow_PBC::set_start_trim_text(const char* text) {
    if (!refuse_non_number(text, m_cover_sheet->inq_start_trim_frames())) {
        set_start_trim(length_from_text(text));
        lengths_changed();
    }
}

void CoverSheetWindow_PBC::set_end_trim_text(const char* text) {
    if (!refuse_non_number(text, m_cover_sheet->inq_end_trim_frames())) {
        set_end_trim(length_from_text(text));
        lengths_changed();
    }
}

void CoverSheetWindow_PBC::set_total_length_text(const char* text) {
    if (!refuse_non_number(text, m_cover_sheet->inq_scene_length())) {
        set_scene_length(length_from_text(text));
        lengths_changed();
    }
}

void CoverSheetWindow_PBC::set_active_length_text(const char* text) {
    if (refuse_non_number(text, m_cover_sheet->inq_scene_length() -
                                    m_cover_sheet->inq_start_trim_frames() -
                                    m_cover_sheet->inq_end_trim_frames())) {
        return;
    }
    const long long whole = static_cast<long long>(length_from_text(text)) +
                            m_cover_sheet->inq_start_trim_frames() +
                            m_cover_sheet->inq_end_trim_frames();
    // Beyond an int it is refused as too long, as the sheet refuses it.
    set_scene_length(whole > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(whole));
    lengths_changed();
}

int CoverSheetWindow_PBC::length_from_text(const char* text) const {
    const std::string typed = std::string(text != nullptr ? text : "").substr(0, length_text_limit);
    const char* s = typed.c_str();
    const int rate = m_cover_sheet->inq_frame_rate();
    switch (m_cover_sheet->inq_length_units()) {
        case CoverSheet::length_units_seconds: {
            if (rate < 1) {
                return std::atoi(s);
            }
            // At most 8 characters, so the product stays far inside a
            // double's exact range; only its size needs bounding.
            const double frames = std::atof(s) * rate + 0.5;
            if (!(frames < 2147483647.0) || !(frames > -2147483648.0)) {
                return frames > 0.0 ? 2147483647 : 0;
            }
            return static_cast<int>(frames);
        }
        case CoverSheet::length_units_feet: {
            if (typed.empty()) {
                return 0;
            }
            int feet = 0;
            int frames = 0;
            if (std::sscanf(s, "%d'%d", &feet, &frames) == 2 ||
                std::sscanf(s, "%d%d", &feet, &frames) == 2) {
                return feet * 16 + std::max(frames, 0);
            }
            float decimal_feet = 0.0F;
            if (std::sscanf(s, "%f", &decimal_feet) == 1) {
                return static_cast<int>(std::lround(static_cast<double>(decimal_feet) * 16.0));
            }
            return 0;
        }
        default:
            return std::atoi(s);
    }
}

KRVString CoverSheetWindow_PBC::length_to_text(int frames) const {
    char buffer[64];
    const int rate = m_cover_sheet->inq_frame_rate();
    switch (m_cover_sheet->inq_length_units()) {
        case CoverSheet::length_units_seconds:
            if (rate >= 1) {
                std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(frames) / rate);
                break;
            }
            std::snprintf(buffer, sizeof buffer, "%i", frames);
            break;
        case CoverSheet::length_units_feet:
            std::snprintf(buffer, sizeof buffer, "%d' %d", frames / 16, frames % 16);
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "%i", frames);
            break;
    }
    return KRVString(buffer);
}

void CoverSheetWindow_PBC::length_texts(KRVString& start_trim, KRVString& active,
                                        KRVString& end_trim, KRVString& total) const {
    const int start = m_cover_sheet->inq_start_trim_frames();
    const int end = m_cover_sheet->inq_end_trim_frames();
    const int length = m_cover_sheet->inq_scene_length();
    start_trim = length_to_text(start);
    active = length_to_text(length - start - end);
    end_trim = length_to_text(end);
    total = length_to_text(length);
}

void CoverSheetWindow_PBC::open_web_page() {
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    KRVScene* scene = m_ui_scene != nullptr ? m_ui_scene->inq_scene() : nullptr;
    if (app == nullptr) {
        return;
    }
    const KRVString path = scene != nullptr ? scene->inq_current_file() : KRVString();
    app->call_web_browser("OpenCoverSheet", path.c_str());
}
