/*
 * Passes a change of the camera's aspect ratio on to the scene editor, which must outlive this
 * watcher.
 */
#include "drawwindow/DWCameraWatcher.h"

#include "drawwindow/DWSceneEditor.h"

DWCameraWatcher::DWCameraWatcher(KRVCamera* camera, DWSceneEditor* editor)
    : CameraWatcher(camera), m_editor(editor) {}

DWCameraWatcher::~DWCameraWatcher() = default;

void DWCameraWatcher::aspect_ratio_changed() {
    m_editor->camera_aspect_ratio_changed();
}
