/*
 * Carries a scene's path, aspect ratio and three frame ranges to a submitter, and streams the
 * numbers as one double followed by six ints. The selected and key ranges have setters to replace
 * them later; the full range has none.
 */
#include "batch/BatchSceneInfo.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(BatchSceneInfo, "KRVObject", -1)

BatchSceneInfo::BatchSceneInfo(const KRVString& scene_path, int first, int last)
    : m_scene_path(scene_path),
      m_frame_first(first),
      m_frame_last(last),
      m_selected_first(first),
      m_selected_last(last),
      m_key_first(first),
      m_key_last(last) {}

// Reads in exactly the order storer writes. Changing one side alone would put values into the
// wrong fields.
BatchSceneInfo::BatchSceneInfo(KRVIStream& is) : KRVObject(is) {
    is >> m_camera_aspect_ratio >> m_frame_first >> m_frame_last >> m_selected_first >>
        m_selected_last >> m_key_first >> m_key_last;
}

BatchSceneInfo::~BatchSceneInfo() = default;

void BatchSceneInfo::storer(KRVOStream& os) {
    os << m_camera_aspect_ratio << m_frame_first << m_frame_last << m_selected_first
       << m_selected_last << m_key_first << m_key_last;
}

// Stored as given: first is not compared with last or with the full range.
void BatchSceneInfo::set_selected_range(int first, int last) {
    m_selected_first = first;
    m_selected_last = last;
}

void BatchSceneInfo::set_key_range(int first, int last) {
    m_key_first = first;
    m_key_last = last;
}

void BatchSceneInfo::inq_frame_range(int* first, int* last) const {
    *first = m_frame_first;
    *last = m_frame_last;
}

void BatchSceneInfo::inq_selected_range(int* first, int* last) const {
    *first = m_selected_first;
    *last = m_selected_last;
}

void BatchSceneInfo::inq_key_range(int* first, int* last) const {
    *first = m_key_first;
    *last = m_key_last;
}
