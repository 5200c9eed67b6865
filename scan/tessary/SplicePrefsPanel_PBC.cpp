#include "scan/tessary/SplicePrefsPanel_PBC.h"

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PlainBackground.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

SplicePrefsPanel_PBC::SplicePrefsPanel_PBC() {
    set_title("Preferences");
    fill();
}

SplicePrefsPanel_PBC::~SplicePrefsPanel_PBC() = default;

void SplicePrefsPanel_PBC::refresh_dialog() {}

double SplicePrefsPanel_PBC::current_resolution() {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    return window != nullptr && window->inq_splice_image() != nullptr
               ? window->inq_splice_image()->resolution()
               : 0.0;
}

KRVString SplicePrefsPanel_PBC::inq_unit_label() const {
    return SplicePrefs::unit_name(m_unit);
}

void SplicePrefsPanel_PBC::fill() {
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    m_unit = prefs->inq_unit();
    m_h_on = prefs->inq_horizontal_blend();
    m_v_on = prefs->inq_vertical_blend();
    show_distances();
}

void SplicePrefsPanel_PBC::show_distances() {
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    const double factor = SplicePrefs::display_factor(m_unit, current_resolution());
    m_h_shown = prefs->inq_horizontal_distance() * factor;
    m_v_shown = prefs->inq_vertical_distance() * factor;
    refresh_dialog();
}

void SplicePrefsPanel_PBC::redraw_if_spliced() {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    if (window != nullptr && window->inq_spliced() && window->get_canvas() != nullptr) {
        window->get_canvas()->need_redraw();
    }
}

void SplicePrefsPanel_PBC::enabled_clicked(bool horizontal, bool on) {
    SplicePrefs* prefs = SplicePrefs::inq_prefs();
    if (horizontal) {
        m_h_on = on;
        prefs->set_horizontal_blend(on);
    } else {
        m_v_on = on;
        prefs->set_vertical_blend(on);
    }
    show_distances();
    redraw_if_spliced();
}

void SplicePrefsPanel_PBC::distance_entered(bool horizontal, double value) {
    const double resolution = current_resolution();
    const double inches = SplicePrefs::to_inches(value, m_unit, resolution > 0 ? resolution : 0);
    if (inches > 0) {
        SplicePrefs* prefs = SplicePrefs::inq_prefs();
        if (horizontal) {
            prefs->set_horizontal_distance(inches);
        } else {
            prefs->set_vertical_distance(inches);
        }
        redraw_if_spliced();
    }
    show_distances();
}

void SplicePrefsPanel_PBC::unit_chosen(int index) {
    SplicePrefs::inq_prefs()->set_unit(index);
    m_unit = SplicePrefs::inq_prefs()->inq_unit();
    show_distances();
}

void SplicePrefsPanel_PBC::colours_changed(const KRVColour& visible_border,
                                           const KRVColour& section_border,
                                           const KRVColour& image_border,
                                           const KRVColour& background) {
    SplicePrefs* prefs = SplicePrefs::inq_prefs();
    prefs->set_visible_section_border_colour(visible_border);
    prefs->set_section_border_colour(section_border);
    prefs->set_image_border_colour(image_border);
    prefs->set_background_colour(background);
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    GraphicCanvas_PBC* canvas = window != nullptr ? window->get_canvas() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    if (!window->inq_spliced()) {
        canvas->need_redraw();
    }
    if (auto* plain = dynamic_cast<PlainBackground*>(canvas->inq_background())) {
        plain->set_colour(background);
        canvas->need_redraw();
    }
}
