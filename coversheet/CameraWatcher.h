#pragma once
// CameraWatcher: an observer of a scene camera's aspect ratio. Made over a
// camera, it registers itself with it; destroyed, it removes itself. A copy
// refers to the same camera but is not registered.

#include "platform/krvlib/KRVObject.h"

class KRVCamera;

class CameraWatcher : public KRVObject {
  public:
    explicit CameraWatcher(KRVCamera* camera);
    CameraWatcher(const CameraWatcher& other);
    CameraWatcher& operator=(const CameraWatcher& other);
    ~CameraWatcher() override;

    // Told after the camera's aspect ratio changed.
    virtual void aspect_ratio_changed() = 0;

    // Null once the camera has gone.
    KRVCamera* inq_camera() const { return m_camera; }
    // Called by a camera deleted while this watcher is attached.
    void camera_deleted() { m_camera = nullptr; }

  private:
    KRVCamera* m_camera = nullptr;
};
