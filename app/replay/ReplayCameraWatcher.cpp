/*
 * Forwards the aspect ratio callback to a panel that it does not own and that must outlive it.
 */
#include "app/replay/ReplayCameraWatcher.h"

#include "app/replay/ReplayPanel_PBC.h"

ReplayCameraWatcher::ReplayCameraWatcher(KRVCamera* camera, ReplayPanel_PBC* panel)
    : CameraWatcher(camera), m_panel(panel) {}

ReplayCameraWatcher::~ReplayCameraWatcher() = default;

void ReplayCameraWatcher::aspect_ratio_changed() {
    m_panel->camera_aspect_changed();
}
