/*
 * Holds the percentages shown for the selected overlay and applies edits to it. update() follows
 * the splice image's selection and copies the overlay's thresholds into the shown values. An edit
 * is turned into tenths, held against the other threshold, stored, shown and built into a new
 * difference, and then the application redraws. Edits are ignored until update() has taken up an
 * overlay, or once the splice image no longer holds it.
 */
#include "scan/tessary/OverlayControlsPanel_PBC.h"

#include <algorithm>
#include <cmath>

#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/OverlaySection.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/TessaryApp_PBC.h"

namespace {

DisplaySpliceImage* current_image() {
    SpliceWindow_PBC* window = TessaryApp_PBC::inq_splice_window();
    return window != nullptr ? window->inq_splice_image() : nullptr;
}

// Rounds to a tenth of a percent: 12.34 becomes 123.9 and is cut to 123. The clamp comes before
// the cast because converting a double beyond the range of int is undefined; infinity and NaN give
// 0.
int tenths(double percent) {
    const double v = std::trunc(10 * percent + 0.5);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)) : 0;
}

}  // namespace

OverlayControlsPanel_PBC::OverlayControlsPanel_PBC() {
    set_title("Overlay Controls");
}

OverlayControlsPanel_PBC::~OverlayControlsPanel_PBC() = default;

void OverlayControlsPanel_PBC::refresh_dialog() {}

OverlaySection* OverlayControlsPanel_PBC::inq_section() const {
    // The section may have gone (deleted, or its image replaced by New)
    // since the panel last looked: it is only used while the splice image
    // still holds it.
    const DisplaySpliceImage* image = current_image();
    if (m_section == nullptr || image == nullptr ||
        image->inq_sections().find(m_section) == nullptr) {
        return nullptr;
    }
    return m_section;
}

void OverlayControlsPanel_PBC::update() {
    const DisplaySpliceImage* image = current_image();
    ImageSection* selected = image != nullptr ? image->inq_selected() : nullptr;
    if (selected == nullptr || !selected->is_overlay()) {
        // The dialog is refreshed only when the panel really lets go of an overlay, not on every
        // update without one.
        const bool was = m_enabled || m_section != nullptr;
        m_section = nullptr;
        m_enabled = false;
        if (was) {
            refresh_dialog();
        }
        return;
    }
    // While the same overlay stays selected, the entered methods keep the shown values in step, so
    // nothing is read again.
    if (selected == m_section && m_enabled) {
        return;
    }
    m_section = static_cast<OverlaySection*>(selected);
    m_alpha_value = m_section->inq_alpha_threshold() / 10.0;
    m_image_value = m_section->inq_image_threshold() / 10.0;
    m_enabled = true;
    refresh_dialog();
}

void OverlayControlsPanel_PBC::alpha_entered(double percent) {
    OverlaySection* section = inq_section();
    if (section == nullptr) {
        return;
    }
    int n = tenths(percent);
    // With the image threshold at 40, typing 3 gives 30, which is raised to 41 and shown as 4.1.
    if (n < section->inq_image_threshold()) {
        n = section->inq_image_threshold() + 1;
    }
    if (n > 1000) {
        n = 1000;
    }
    section->set_alpha_threshold(n);
    m_alpha_value = n / 10.0;
    refresh_dialog();
    section->build();
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->redraw();
    }
}

void OverlayControlsPanel_PBC::image_entered(double percent) {
    OverlaySection* section = inq_section();
    if (section == nullptr) {
        return;
    }
    int n = tenths(percent);
    // With the alpha threshold at 250, typing 30 gives 300, which is lowered to 249 and shown as
    // 24.9.
    if (n >= section->inq_alpha_threshold()) {
        n = section->inq_alpha_threshold() - 1;
    }
    if (n < 0) {
        n = 0;
    }
    section->set_image_threshold(n);
    m_image_value = n / 10.0;
    refresh_dialog();
    section->build();
    if (TessaryApp_PBC* app = TessaryApp_PBC::inq_tessary_app()) {
        app->redraw();
    }
}
