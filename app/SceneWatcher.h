#pragma once
// SceneWatcher: an observer of one open scene (UIKRVScene): told of each
// change of the scene's current frame, and that the scene closed. It adds
// itself to the scene when made and takes itself off when destroyed or
// when the scene closes; after scene_closed it watches nothing.

#include "platform/krvlib/KRVObject.h"

class UIKRVScene;

class SceneWatcher : public KRVObject {
  public:
    explicit SceneWatcher(UIKRVScene* ui_scene);
    ~SceneWatcher() override;

    // The scene's current frame became frame. Nothing here.
    virtual void current_frame_changed(int frame);
    // The scene is closing: leaves it. Subclasses that override it call
    // this one.
    virtual void scene_closed();

    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }

  private:
    UIKRVScene* m_ui_scene;
};
