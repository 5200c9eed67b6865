/*
 * Relays changes of the camera glyph to the scene editor, which has to outlive this watcher; a
 * null camera is simply not watched.
 */
#include "drawwindow/DWCameraGlyphWatcher.h"

#include "drawwindow/DWSceneEditor.h"
#include "platform/panelkit/CameraGlyph.h"

DWCameraGlyphWatcher::DWCameraGlyphWatcher(DWSceneEditor* editor, CameraGlyph* camera)
    : m_editor(editor), m_camera(camera) {
    if (m_camera != nullptr) {
        m_camera->add_watcher(this);
    }
}

DWCameraGlyphWatcher::~DWCameraGlyphWatcher() {
    if (m_camera != nullptr) {
        m_camera->remove_watcher(this);
    }
}

void DWCameraGlyphWatcher::glyph_changed(Glyph*) {
    m_editor->view_changed(true);
}

void DWCameraGlyphWatcher::glyph_deleted(Glyph*) {
    // Clearing the pointer keeps the destructor from calling a deleted glyph.
    m_camera = nullptr;
}
