#pragma once
// BatchSceneInfo: what a batch-render submitter is told about the scene to
// render: its folder, the camera aspect ratio, and three frame ranges (all
// frames, the selected frames, the frames between the first and last key).
//
// Stream form: the aspect ratio and the six range ends only. The scene path
// is not stored: a BatchSceneInfo read back has an empty path.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BatchSceneInfo : public KRVObject {
  public:
    // All three ranges are (first, last); the aspect ratio is 1.68.
    BatchSceneInfo(const KRVString& scene_path, int first, int last);
    BatchSceneInfo(const BatchSceneInfo&) = default;
    BatchSceneInfo& operator=(const BatchSceneInfo&) = default;
    explicit BatchSceneInfo(KRVIStream& is);
    ~BatchSceneInfo() override;

    KRV_DECLARE_PERSISTENT(BatchSceneInfo)
    void storer(KRVOStream& os) override;

    const KRVString& inq_scene_path() const { return m_scene_path; }
    double inq_camera_aspect_ratio() const { return m_camera_aspect_ratio; }
    void set_camera_aspect_ratio(double ratio) { m_camera_aspect_ratio = ratio; }
    void set_selected_range(int first, int last);
    void set_key_range(int first, int last);
    void inq_frame_range(int* first, int* last) const;
    void inq_selected_range(int* first, int* last) const;
    void inq_key_range(int* first, int* last) const;

  private:
    KRVString m_scene_path;
    double m_camera_aspect_ratio = 1.68;
    int m_frame_first = 0, m_frame_last = 0;
    int m_selected_first = 0, m_selected_last = 0;
    int m_key_first = 0, m_key_last = 0;
};
