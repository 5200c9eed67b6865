#pragma once
// DWCameraWatcher: tells the scene editor when the scene camera's aspect
// ratio changed.

#include "coversheet/CameraWatcher.h"

class DWSceneEditor;

class DWCameraWatcher : public CameraWatcher {
  public:
    DWCameraWatcher(KRVCamera* camera, DWSceneEditor* editor);
    ~DWCameraWatcher() override;

    void aspect_ratio_changed() override;

  private:
    DWSceneEditor* m_editor;
};
