/*
 * Turns two scene events into panel calls: a frame change makes the panel follow, and a close runs
 * the base class's own handling before the panel detaches.
 */
#include "app/replay/ReplaySceneWatcher.h"

#include "app/replay/ReplayPanel_PBC.h"

ReplaySceneWatcher::ReplaySceneWatcher(UIKRVScene* ui_scene, ReplayPanel_PBC* panel)
    : SceneWatcher(ui_scene), m_panel(panel) {}

ReplaySceneWatcher::~ReplaySceneWatcher() = default;

void ReplaySceneWatcher::current_frame_changed(int) {
    m_panel->follow_current_frame();
}

void ReplaySceneWatcher::scene_closed() {
    // Off the scene first: detach_scene deletes this watcher.
    SceneWatcher::scene_closed();
    m_panel->detach_scene();
}
