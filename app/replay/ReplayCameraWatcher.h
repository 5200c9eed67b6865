#pragma once
// ReplayCameraWatcher: tells the replay panel that its scene camera's aspect
// ratio changed, so that the render size is fitted again.

#include "coversheet/CameraWatcher.h"

class ReplayPanel_PBC;

class ReplayCameraWatcher : public CameraWatcher {
  public:
    ReplayCameraWatcher(KRVCamera* camera, ReplayPanel_PBC* panel);
    ~ReplayCameraWatcher() override;

    void aspect_ratio_changed() override;

  private:
    ReplayPanel_PBC* m_panel;
};
