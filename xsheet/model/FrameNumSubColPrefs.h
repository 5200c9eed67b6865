#pragma once
// FrameNumSubColPrefs: the stored preferences of a frame-number track: its
// format.
//
// Stream form: the SubColPrefs part, then the format (int).

#include "xsheet/model/FrameNumberFormat.h"
#include "xsheet/model/SubColPrefs.h"

class FrameNumberSubColumn;

class FrameNumSubColPrefs : public SubColPrefs {
  public:
    explicit FrameNumSubColPrefs(FrameNumberSubColumn* sub);
    explicit FrameNumSubColPrefs(KRVIStream& is);
    ~FrameNumSubColPrefs() override;

    KRV_DECLARE_PERSISTENT(FrameNumSubColPrefs)
    void storer(KRVOStream& os) override;

    FrameNumberFormat inq_format() const { return m_format; }

  private:
    FrameNumberFormat m_format = frame_format_frames;
};
