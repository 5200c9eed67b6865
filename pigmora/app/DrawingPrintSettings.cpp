/*
 * Keeps the print choices from one print to the next within a process. run_dialog copies the
 * fields into a Values record, lets the dialog edit that copy, and takes it back only when the
 * dialog answers true. make_options then copies the choices into a separate record, which later
 * dialogs cannot alter.
 */
#include "pigmora/app/DrawingPrintSettings.h"

#include "pigmora/app/DrawingPrintDialog_qt.h"
#include "pigmora/app/DrawingPrintOptions.h"

namespace {

// The function static is constructed at the first call, so the settings can be asked for even
// during static initialisation elsewhere. inq_settings and reset_settings share this one pointer.
std::unique_ptr<DrawingPrintSettings>& process_settings() {
    static std::unique_ptr<DrawingPrintSettings> settings;
    return settings;
}

}  // namespace

DrawingPrintSettings::DrawingPrintSettings() {
    set_as_scanned_allowed(true, true, true, true);
}

DrawingPrintSettings::~DrawingPrintSettings() = default;

DrawingPrintSettings* DrawingPrintSettings::inq_settings() {
    std::unique_ptr<DrawingPrintSettings>& settings = process_settings();
    if (!settings) {
        settings = std::make_unique<DrawingPrintSettings>();
    }
    return settings.get();
}

// This deletes the current object, so pointers obtained earlier from inq_settings must not be used
// afterwards; the next inq_settings call makes a new one.
void DrawingPrintSettings::reset_settings() {
    process_settings().reset();
}

void DrawingPrintSettings::set_as_scanned_allowed(bool drawing, bool visible_area,
                                                  bool drawing_with_palette,
                                                  bool visible_area_with_palette) {
    m_scanned_drawing = drawing;
    m_scanned_visible = visible_area;
    m_scanned_drawing_with_palette = drawing_with_palette;
    m_scanned_visible_with_palette = visible_area_with_palette;
}

bool DrawingPrintSettings::inq_as_scanned_allowed(bool visible_area, bool with_palette) const {
    if (visible_area) {
        return with_palette ? m_scanned_visible_with_palette : m_scanned_visible;
    }
    return with_palette ? m_scanned_drawing_with_palette : m_scanned_drawing;
}

bool DrawingPrintSettings::run_dialog() {
    DrawingPrintDialog::Values values;
    values.title = m_title;
    values.show_markup = m_show_markup;
    values.show_palette = m_show_palette;
    // Index 0 stands for true in all three index values. The reading back below relies on the same
    // mapping, and takes any index other than 0 as false.
    values.range_index = m_visible_area ? 0 : 1;
    values.mode_index = m_final ? 0 : 1;
    values.size_index = m_best_fit ? 0 : 1;
    values.scanned_visible_with_palette = m_scanned_visible_with_palette;
    values.scanned_visible = m_scanned_visible;
    values.scanned_drawing_with_palette = m_scanned_drawing_with_palette;
    values.scanned_drawing = m_scanned_drawing;
    if (!DrawingPrintDialog::run(values)) {
        return false;
    }
    m_title = values.title;
    m_visible_area = values.range_index == 0;
    m_final = values.mode_index == 0;
    m_best_fit = values.size_index == 0;
    m_show_markup = values.show_markup;
    m_show_palette = values.show_palette;
    return true;
}

std::unique_ptr<DrawingPrintOptions> DrawingPrintSettings::make_options() const {
    return std::make_unique<DrawingPrintOptions>(m_title, m_visible_area, m_final, m_best_fit,
                                                 m_show_markup, m_show_palette);
}
