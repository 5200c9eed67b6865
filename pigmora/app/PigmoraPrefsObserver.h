#pragma once
// PigmoraPrefsObserver: what the preferences tell the running program when
// the user changes a value that windows already on screen show. Pigmora's
// application object implements it; the preferences find it through the
// application pointer, so they stay free of any window code.

#include "platform/krvlib/KRVColour.h"

class PigmoraPrefsObserver {
  public:
    virtual ~PigmoraPrefsObserver() = default;
    // Bit 0 palette names, bit 1 palette shortcuts.
    virtual void current_display_option_changed(char option) = 0;
    virtual void default_rows_text_changed(int rows) = 0;
    virtual void drawing_window_background_changed(const KRVColour& colour) = 0;
    virtual void toolkit_mode_changed(bool fixed) = 0;
};
