#pragma once
// OrvaneRenderPrefs: the drawing window's stored render mode (1 by
// default). One process-wide instance (inq_global_prefs) is read from
// "<settings>/Orvane/RenderPrefs", beside the colour preferences, on first
// use; a missing or unreadable file gives mode 1 without a message.
//
// Stream form: the render mode as one int.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class OrvaneRenderPrefs : public KRVObject {
  public:
    OrvaneRenderPrefs() = default;
    OrvaneRenderPrefs(const OrvaneRenderPrefs&) = delete;
    OrvaneRenderPrefs& operator=(const OrvaneRenderPrefs&) = delete;
    explicit OrvaneRenderPrefs(KRVIStream& is);
    ~OrvaneRenderPrefs() override;

    KRV_DECLARE_PERSISTENT(OrvaneRenderPrefs)
    void storer(KRVOStream& os) override;

    // The process's render preferences, read on the first call; never null.
    static OrvaneRenderPrefs* inq_global_prefs();
    // A new object read from the file (the caller owns it), or null when
    // there is none or it cannot be read.
    static OrvaneRenderPrefs* read_prefs_file();
    static KRVString inq_prefs_path();

    int inq_render_mode() const { return m_render_mode; }
    void set_render_mode(int mode) { m_render_mode = mode; }

    // Writes the file, making its folder (0755) first. A folder that cannot
    // be made gives the alert "Can't make directory <dir>\nPreferences not
    // saved"; a failed write is reported and leaves the old file. True when
    // the file was written.
    bool save();

  private:
    int m_render_mode = 1;
};
