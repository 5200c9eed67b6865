#pragma once
// KRVCamera: the scene camera, a view of the scene's cover sheet: its aspect
// ratio, the nominal camera width of 720 scene units (twelve fields of 60)
// and the camera rectangle centred on the origin, with the watchers that are
// told when the aspect ratio changes.
//
// The scene makes one with itself and deletes it with itself; it holds no
// values of its own and is never stored. Watchers must be removed (their
// destructors do it) before the camera goes; one still attached then is
// reported as a program error and let go.
//
// Stream form: the KRVObject part only.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"

class CameraWatcher;
class KRVScene;

class KRVCamera : public KRVObject {
  public:
    // The size of one field in scene units.
    static constexpr double field_units = 60.0;

    explicit KRVCamera(KRVScene* scene);
    explicit KRVCamera(KRVIStream& is);
    KRVCamera(const KRVCamera&) = delete;
    KRVCamera& operator=(const KRVCamera&) = delete;
    ~KRVCamera() override;

    KRV_DECLARE_PERSISTENT(KRVCamera)
    void storer(KRVOStream& os) override;

    KRVScene* inq_scene() const { return m_scene; }
    // Appends watcher (once).
    void add_watcher(CameraWatcher* watcher);
    void remove_watcher(CameraWatcher* watcher);
    int inq_watcher_count() const { return static_cast<int>(m_watchers.size()); }
    // aspect_ratio_changed on every watcher, in the order added.
    void aspect_ratio_changed() const;

    // The cover sheet's camera aspect ratio (width / height); 4/3 without a
    // cover sheet.
    double inq_aspect_ratio() const;
    // 720.0.
    static double inq_nominal_camera_width();
    // From (-w/2, -w/2 / r) to (w/2, w/2 / r): w the nominal width, r the
    // aspect ratio (4/3 when the ratio is not a positive number).
    KRVRectangle inq_camera_rect() const;

  private:
    KRVScene* m_scene = nullptr;
    std::vector<CameraWatcher*> m_watchers;
};
