#include "app/OrvaneColourPrefs.h"

#include "app/WindowLayoutShotbox.h"

OrvaneColourPrefs::OrvaneColourPrefs() : m_shotbox(std::make_unique<WindowLayoutShotbox>()) {}

OrvaneColourPrefs* OrvaneColourPrefs::inq_global_prefs() {
    // Kept to the end of the process, as the program's other preferences.
    static OrvaneColourPrefs* prefs = new OrvaneColourPrefs();
    return prefs;
}
