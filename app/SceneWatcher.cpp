/*
 * Keeps a watcher on its scene's list until the scene closes or the watcher is destroyed,
 * whichever comes first.
 */
#include "app/SceneWatcher.h"

#include "app/UIKRVScene.h"

SceneWatcher::SceneWatcher(UIKRVScene* ui_scene) : m_ui_scene(ui_scene) {
    if (m_ui_scene != nullptr) {
        m_ui_scene->add_watcher(this);
    }
}

SceneWatcher::~SceneWatcher() {
    if (m_ui_scene != nullptr) {
        m_ui_scene->remove_watcher(this);
    }
}

void SceneWatcher::current_frame_changed(int) {}

void SceneWatcher::scene_closed() {
    if (m_ui_scene != nullptr) {
        m_ui_scene->remove_watcher(this);
    }
    // The destructor then leaves the closed scene alone.
    m_ui_scene = nullptr;
}
