#pragma once
// OrvanePrefsWatcher: hears of changes to the global colour preferences.
// Made, it adds itself to OrvaneColourPrefs::inq_global_prefs(); deleted,
// it removes itself. The notices do nothing here.

#include "platform/krvlib/KRVObject.h"

class OrvanePrefsWatcher : public KRVObject {
  public:
    OrvanePrefsWatcher();
    OrvanePrefsWatcher(const OrvanePrefsWatcher&) = delete;
    OrvanePrefsWatcher& operator=(const OrvanePrefsWatcher&) = delete;
    ~OrvanePrefsWatcher() override;

    virtual void selected_column_colour_changed();
    virtual void selected_frame_colour_changed();
    virtual void colour_changed(int index);
};
