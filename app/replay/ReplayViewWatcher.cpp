/*
 * Hands a view change reported by the base watcher straight to the panel, through a plain pointer
 * it does not delete.
 */
#include "app/replay/ReplayViewWatcher.h"

#include "app/replay/ReplayPanel_PBC.h"

ReplayViewWatcher::ReplayViewWatcher(DWSceneEditor* editor, ReplayPanel_PBC* panel)
    : ViewChangedWatcher(editor), m_panel(panel) {}

ReplayViewWatcher::~ReplayViewWatcher() = default;

void ReplayViewWatcher::view_changed() {
    m_panel->drawing_view_changed();
}
