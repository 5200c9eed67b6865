#include "drawwindow/SwatchManager.h"

SwatchManager::SwatchManager(KRVScene* scene) : m_scene(scene) {}

SwatchManager::~SwatchManager() = default;

void SwatchManager::set_scene(KRVScene* scene) {
    m_scene = scene;
}

DrawingWindow* SwatchManager::inq_drawing_window() {
    return m_window;
}

void SwatchManager::set_current_frame(int frame) {
    m_current_frame = frame;
}
