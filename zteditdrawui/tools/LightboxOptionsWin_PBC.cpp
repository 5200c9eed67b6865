/*
 * Holds the state behind the trace display options in two arrays indexed by the enum value, with
 * the settings keys and default colours in tables of the same order. A setter stores the new value
 * first and then calls the derived window's hook, so the controls follow the stored state. Reads
 * go through valid(), which keeps an option outside the range from indexing the arrays.
 */
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"

#include "platform/krvlib/KRVDefaults.h"

LightboxOptionsWin_PBC* LightboxOptionsWin_PBC::our_lbo_window = nullptr;

namespace {

// The order must follow LightboxOptionsType, as the enum value is the index: LightboxNext is 2 and
// picks "LightboxNextOn".
const char* const flag_keys[] = {"OverrideTraceOn", "LightboxPreviousOn", "LightboxNextOn",
                                 "UneraseLayerOn"};
const char* const colour_keys[] = {"OverrideTraceColour", "LightboxPreviousColour",
                                   "LightboxNextColour", "UneraseLayerColour"};
const KRVColour default_colours[] = {KRVColour(0, 0, 0), KRVColour(1, 0, 0), KRVColour(0, 0, 1),
                                     KRVColour(0, 1, 0)};

}  // namespace

LightboxOptionsWin_PBC::LightboxOptionsWin_PBC() {
    our_lbo_window = this;
    // The controls are not told here: set_ui_option and set_ui_colour are pure virtual at this
    // point, so a derived window has to copy these values itself.
    for (int i = 0; i < num_options; ++i) {
        m_options[i] = KRVDefaults::inq_default(flag_keys[i], false);
        m_colours[i] = KRVDefaults::inq_default(colour_keys[i], default_colours[i]);
    }
}

LightboxOptionsWin_PBC::~LightboxOptionsWin_PBC() {
    // When a second window was built later, the pointer is already its own and must survive the
    // end of this one.
    if (our_lbo_window == this) {
        our_lbo_window = nullptr;
    }
}

void LightboxOptionsWin_PBC::show_lightbox_options() {
    if (our_lbo_window) {
        our_lbo_window->show();
    }
}

void LightboxOptionsWin_PBC::show() {
    order_to_front();
}

const char* LightboxOptionsWin_PBC::flag_key(LightboxOptionsType option) {
    return valid(option) ? flag_keys[option] : "";
}

const char* LightboxOptionsWin_PBC::colour_key(LightboxOptionsType option) {
    return valid(option) ? colour_keys[option] : "";
}

const KRVColour& LightboxOptionsWin_PBC::inq_colour(LightboxOptionsType option) const {
    // Static, because the caller gets a reference that has to outlive this call.
    static const KRVColour none(0, 0, 0);
    return valid(option) ? m_colours[option] : none;
}

void LightboxOptionsWin_PBC::set_colour(LightboxOptionsType option, const KRVColour& colour) {
    if (!valid(option)) {
        return;
    }
    m_colours[option] = colour;
    set_ui_colour(option, colour);
}

bool LightboxOptionsWin_PBC::inq_option(LightboxOptionsType option) const {
    return m_options_active && inq_option_flag(option);
}

bool LightboxOptionsWin_PBC::inq_option_flag(LightboxOptionsType option) const {
    return valid(option) && m_options[option];
}

void LightboxOptionsWin_PBC::set_option(LightboxOptionsType option, bool on) {
    if (!valid(option)) {
        return;
    }
    m_options[option] = on;
    set_ui_option(option, on);
}

void LightboxOptionsWin_PBC::set_options_active(bool active) {
    m_options_active = active;
}
