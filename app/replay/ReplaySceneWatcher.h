#pragma once
// ReplaySceneWatcher: keeps the replay panel on its scene: a new current
// frame is shown, and a closing scene lets the panel go of it.

#include "app/SceneWatcher.h"

class ReplayPanel_PBC;

class ReplaySceneWatcher : public SceneWatcher {
  public:
    ReplaySceneWatcher(UIKRVScene* ui_scene, ReplayPanel_PBC* panel);
    ~ReplaySceneWatcher() override;

    void current_frame_changed(int frame) override;
    // The panel detaches (which deletes this watcher): nothing may follow
    // that call here.
    void scene_closed() override;

  private:
    ReplayPanel_PBC* m_panel;
};
