#pragma once
// LightboxOptionsWin_PBC: the portable part of the Trace Viewing window:
// four display options of the painting canvas, each an on/off flag with a
// colour (Override Ink, Previous, Next, Erased). Flags and colours are read
// once from the settings at construction (missing or unreadable keys give
// the defaults: off; black, red, blue, green) and never written back.
//
// set_options_active(false) makes every option read as off without
// changing the stored flags, so all of them can be switched off and back on
// together. One window exists for the program; the last one built is
// reached through inq_window(). Options outside 0 ... 3 read as off, give
// black, and are ignored by the setters.

#include <array>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/KRVWindow_PBC.h"

enum LightboxOptionsType {
    OverrideTrace = 0,
    LightboxPrevious = 1,
    LightboxNext = 2,
    UneraseLayer = 3,
};

class LightboxOptionsWin_PBC : public KRVWindow_PBC {
  public:
    static constexpr int num_options = 4;

    LightboxOptionsWin_PBC();
    ~LightboxOptionsWin_PBC() override;

    static LightboxOptionsWin_PBC* inq_window() { return our_lbo_window; }
    // Shows the window when one exists (the View menu's command).
    static void show_lightbox_options();

    // The portable part only orders the window to the front.
    virtual void show();

    virtual const KRVColour& inq_colour(LightboxOptionsType option) const;
    virtual void set_colour(LightboxOptionsType option, const KRVColour& colour);
    // True only while the options are active and the option's flag is set.
    virtual bool inq_option(LightboxOptionsType option) const;
    virtual void set_option(LightboxOptionsType option, bool on);
    virtual void set_options_active(bool active);
    bool inq_options_active() const { return m_options_active; }
    // The stored flag, whatever the active state.
    bool inq_option_flag(LightboxOptionsType option) const;

    // The settings keys of an option's flag and colour.
    static const char* flag_key(LightboxOptionsType option);
    static const char* colour_key(LightboxOptionsType option);

  protected:
    // Passes a changed flag or colour on to the controls.
    virtual void set_ui_option(LightboxOptionsType option, bool on) = 0;
    virtual void set_ui_colour(LightboxOptionsType option, const KRVColour& colour) = 0;

    static bool valid(LightboxOptionsType option) { return option >= 0 && option < num_options; }

  private:
    static LightboxOptionsWin_PBC* our_lbo_window;

    bool m_options_active = true;
    std::array<bool, num_options> m_options{};
    std::array<KRVColour, num_options> m_colours;
};
