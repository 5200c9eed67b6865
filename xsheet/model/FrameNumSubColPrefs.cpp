/*
 * Copies the format out of a frame-number track when built from one, and streams it as an int
 * after the base part.
 */
#include "xsheet/model/FrameNumSubColPrefs.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/FrameNumberSubColumn.h"

KRV_DEFINE_PERSISTENT(FrameNumSubColPrefs, "SubColPrefs", -1)

FrameNumSubColPrefs::FrameNumSubColPrefs(FrameNumberSubColumn* sub)
    : SubColPrefs(sub), m_format(sub->inq_format()) {}

FrameNumSubColPrefs::FrameNumSubColPrefs(KRVIStream& is) : SubColPrefs(is) {
    int format = frame_format_frames;
    is >> format;
    // The number is not range-checked; one outside the enum is kept and written back unchanged.
    m_format = static_cast<FrameNumberFormat>(format);
}

FrameNumSubColPrefs::~FrameNumSubColPrefs() = default;

void FrameNumSubColPrefs::storer(KRVOStream& os) {
    SubColPrefs::storer(os);
    os << static_cast<int>(m_format);
}
