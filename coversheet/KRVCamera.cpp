/*
 * Answers questions about the camera by asking the scene's cover sheet each time, so there is no
 * cached ratio to keep in step. It also keeps a list of watchers it does not own and passes ratio
 * changes on to them when aspect_ratio_changed is called.
 */
#include "coversheet/KRVCamera.h"

#include <algorithm>
#include <cmath>

#include "coversheet/CameraWatcher.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVReporting.h"
#include "scene/KRVScene.h"

KRV_DEFINE_PERSISTENT(KRVCamera, "KRVObject", -1)

KRVCamera::KRVCamera(KRVScene* scene) : m_scene(scene) {}

// m_scene stays null here, so the ratio falls back to the cover sheet's default.
KRVCamera::KRVCamera(KRVIStream& is) : KRVObject(is) {}

KRVCamera::~KRVCamera() {
    if (!m_watchers.empty()) {
        KRV_REPORT_ERROR() << "Deleting KRVCamera with watchers still attached.\n";
        // They must not reach for this camera when they are destroyed later.
        for (CameraWatcher* w : m_watchers) {
            w->camera_deleted();
        }
    }
}

void KRVCamera::storer(KRVOStream& os) {
    KRVObject::storer(os);
}

void KRVCamera::add_watcher(CameraWatcher* watcher) {
    if (watcher != nullptr &&
        std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void KRVCamera::remove_watcher(CameraWatcher* watcher) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void KRVCamera::aspect_ratio_changed() const {
    // A watcher may remove itself (or another) while it is told.
    std::vector<CameraWatcher*> watchers = m_watchers;
    // The loop runs over the copy but checks the live list before each call, so a watcher removed
    // during the round is skipped and one added during it waits for the next.
    for (CameraWatcher* w : watchers) {
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->aspect_ratio_changed();
        }
    }
}

double KRVCamera::inq_aspect_ratio() const {
    if (m_scene != nullptr && m_scene->inq_cover_sheet() != nullptr) {
        return m_scene->inq_cover_sheet()->inq_aspect_ratio();
    }
    return CoverSheet::default_aspect_ratio;
}

double KRVCamera::inq_nominal_camera_width() {
    return field_units * 12.0;
}

KRVRectangle KRVCamera::inq_camera_rect() const {
    double r = inq_aspect_ratio();
    // The negated test also catches NaN, for which r > 0.0 is false; a zero or NaN ratio would
    // spoil the division below.
    if (!(r > 0.0) || !std::isfinite(r)) {
        r = CoverSheet::default_aspect_ratio;
    }
    double half_w = inq_nominal_camera_width() / 2.0;
    // At a ratio of 4/3, half_w is 360 and half_h is 270.
    double half_h = half_w / r;
    return KRVRectangle(Vector2(-half_w, -half_h), Vector2(half_w, half_h));
}
