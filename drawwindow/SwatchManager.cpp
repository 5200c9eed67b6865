#include "drawwindow/SwatchManager.h"

#include "app/UIKRVScene.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "scene/KRVScene.h"

SwatchManager::SwatchManager(KRVScene* scene) : m_scene(scene) {}

SwatchManager::~SwatchManager() {
    delete m_window;
}

int SwatchManager::scene_frame() const {
    UIKRVScene* ui = m_scene != nullptr ? m_scene->inq_ui_scene() : nullptr;
    return ui != nullptr ? ui->inq_current_frame() : 1;
}

void SwatchManager::set_scene(KRVScene* scene) {
    m_scene = scene;
    if (m_window == nullptr) {
        // A scene opens with its drawing window; the window renders in the
        // background, so the opening does not wait for the picture.
        m_window = new DrawingWindow(this);
    }
    m_window->set_scene(m_scene, scene_frame());
}

DrawingWindow* SwatchManager::inq_drawing_window() {
    if (m_window == nullptr) {
        m_window = new DrawingWindow(this);
        m_window->set_scene(m_scene, scene_frame());
        // Named like the scene's other windows from the start.
        if (UIKRVScene* ui = m_scene != nullptr ? m_scene->inq_ui_scene() : nullptr) {
            ui->update_window_titles();
        }
    } else {
        m_window->make_key_and_order_to_front();
    }
    return m_window;
}

void SwatchManager::set_current_frame(int frame) {
    m_current_frame = frame;
    if (m_window != nullptr) {
        m_window->set_current_frame(frame);
    }
}
