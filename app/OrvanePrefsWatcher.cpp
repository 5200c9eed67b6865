/*
 * Ties a watcher's registration to its lifetime; the empty notices let a subclass override just
 * the ones it wants to hear.
 */
#include "app/OrvanePrefsWatcher.h"

#include "app/OrvaneColourPrefs.h"

OrvanePrefsWatcher::OrvanePrefsWatcher() {
    OrvaneColourPrefs::inq_global_prefs()->add_watcher(this);
}

OrvanePrefsWatcher::~OrvanePrefsWatcher() {
    OrvaneColourPrefs::inq_global_prefs()->remove_watcher(this);
}

void OrvanePrefsWatcher::selected_column_colour_changed() {}

void OrvanePrefsWatcher::selected_frame_colour_changed() {}

void OrvanePrefsWatcher::colour_changed(int) {}
