/*
 * Turns edits in the panel into preference changes and works out what the panel shows. An edit is
 * written through SplicePrefs::inq_prefs(); for the unit and blending, the shown copies are then
 * worked out anew and handed to refresh_dialog(). The preferences stay in inches, while the shown
 * distances hold the same lengths in the current unit. Cancelling relies on a snapshot:
 * start_editing() takes it while the panel is still hidden, discard_edits() returns to it, and
 * keep_edits() replaces it with the current values.
 */
#include "scan/tessary/SplicePrefsPanel_PBC.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PlainBackground.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

SplicePrefsPanel_PBC::SplicePrefsPanel_PBC() : m_opened_with(current_values()) {
    set_title("Preferences");
    // During construction the refresh calls reach the empty versions of this class, not a derived
    // one, so a derived panel has to fill its own controls once they exist.
    fill();
}

SplicePrefsPanel_PBC::~SplicePrefsPanel_PBC() = default;

void SplicePrefsPanel_PBC::refresh_dialog() {}

void SplicePrefsPanel_PBC::refresh_colours() {}

SplicePrefsPanel_PBC::Values SplicePrefsPanel_PBC::current_values() {
    const SplicePrefs* prefs = SplicePrefs::inq_prefs();
    Values v;
    v.unit = prefs->inq_unit();
    v.visible_border = prefs->inq_visible_section_border_colour();
    v.section_border = prefs->inq_section_border_colour();
    v.image_border = prefs->inq_image_border_colour();
    v.background = prefs->inq_background_colour();
    v.h_on = prefs->inq_horizontal_blend();
    v.v_on = prefs->inq_vertical_blend();
    v.h_distance = prefs->inq_horizontal_distance();
    v.v_distance = prefs->inq_vertical_distance();
    return v;
}

void SplicePrefsPanel_PBC::start_editing() {
    // When the panel is already up, the old snapshot must stay; a new one would take in the edits
    // made so far and Cancel could no longer undo them.
    if (!inq_is_visible()) {
        m_opened_with = current_values();
    }
    fill();
    refresh_colours();
}

void SplicePrefsPanel_PBC::keep_edits() {
    // The edits were stored as they were made, so only the snapshot moves on; a later discard
    // without a new start then finds nothing to put back.
    m_opened_with = current_values();
    order_out();
}

void SplicePrefsPanel_PBC::discard_edits() {
    const Values was = m_opened_with;
    // Taken before anything is restored, because the redraw test further down still needs to know
    // which blend values differed.
    const Values now = current_values();
    SplicePrefs* prefs = SplicePrefs::inq_prefs();
    // Only what changed is set again: each setter saves the preferences.
    if (now.unit != was.unit) {
        prefs->set_unit(was.unit);
    }
    if (now.h_on != was.h_on) {
        prefs->set_horizontal_blend(was.h_on);
    }
    if (now.v_on != was.v_on) {
        prefs->set_vertical_blend(was.v_on);
    }
    if (now.h_distance != was.h_distance) {
        prefs->set_horizontal_distance(was.h_distance);
    }
    if (now.v_distance != was.v_distance) {
        prefs->set_vertical_distance(was.v_distance);
    }
    if (now.visible_border != was.visible_border || now.section_border != was.section_border ||
        now.image_border != was.image_border || now.background != was.background) {
        // The four colours go back together, as colours_changed() also updates the canvas
        // background and asks for the redraw.
        colours_changed(was.visible_border, was.section_border, was.image_border, was.background);
    }
    if (now.h_on != was.h_on || now.v_on != was.v_on || now.h_distance != was.h_distance ||
        now.v_distance != was.v_distance) {
        redraw_if_spliced();
    }
    fill();
    refresh_colours();
    order_out();
}

KRVString SplicePrefsPanel_PBC::distance_text(double value, int unit) {
    int places = 3;
    switch (unit) {
        case SplicePrefs::unit_centimetres:
            places = 2;
            break;
        case SplicePrefs::unit_points:
            places = 1;
            break;
        case SplicePrefs::unit_pixels:
            places = 0;
            break;
        default:
            break;
    }
    if (!std::isfinite(value)) {
        return KRVString();
    }
    char buffer[64];
    // In inches 0.66667 becomes "0.667" and 0.5 becomes "0.500", which is trimmed to "0.5"; 36
    // points become "36.0", then "36".
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    // Only text with a point is trimmed, or a pixel value of "100" would shrink to "1". The point
    // also stops the loop.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A tiny negative such as -0.0004 inches rounds to "-0.000" and is trimmed to "-0".
    if (text == "-0") {
        text = "0";
    }
    return KRVString(text);
}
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

// Blend changes ask for a redraw only once the image is spliced.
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
    // A length of 0 or less, including the -1 for pixels without a resolution, is not stored. The
    // distances are shown again either way, which puts the stored value back in the field after a
    // refusal.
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

void SplicePrefsPanel_PBC::distance_typed(bool horizontal, const KRVString& text) {
    std::string typed = text.str();
    const std::size_t first = typed.find_first_not_of(" \t");
    const std::size_t last = typed.find_last_not_of(" \t");
    typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    // With 0.66667 inches stored the field shows "0.667"; without this comparison, just leaving
    // the field would store 0.667 and lose the finer value.
    const KRVString shown = horizontal ? inq_horizontal_text() : inq_vertical_text();
    if (typed == shown.str()) {
        // The rounded value shown is not a new value.
        refresh_dialog();
        return;
    }
    // Read the same whatever the user's locale: a point, never a comma.
    double value = 0;
    const char* begin = typed.data();
    const char* stop = typed.data() + typed.size();
    // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
    if (begin != stop && *begin == '+') {
        ++begin;
    }
    const auto [end, error] = std::from_chars(begin, stop, value);
    // The whole text must be a number: "12pt" and "1,5" stop early and are refused. from_chars
    // also reads "inf" and "nan", hence the finite test.
    if (typed.empty() || error != std::errc() || end != stop || !std::isfinite(value)) {
        refresh_dialog();
        return;
    }
    distance_entered(horizontal, value);
}

void SplicePrefsPanel_PBC::unit_chosen(int index) {
    SplicePrefs::inq_prefs()->set_unit(index);
    // Read back rather than taken from the index, since set_unit() ignores a value outside 0 to 3.
    // The stored lengths do not change, only the numbers shown: 0.5 inches turns from "0.5" into
    // "1.27" for centimetres.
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
    // Before splicing, any colour change redraws the canvas; afterwards a redraw is asked for only
    // when the background is a PlainBackground, which must also be given the new colour itself.
    if (!window->inq_spliced()) {
        canvas->need_redraw();
    }
    if (auto* plain = dynamic_cast<PlainBackground*>(canvas->inq_background())) {
        plain->set_colour(background);
        canvas->need_redraw();
    }
}
