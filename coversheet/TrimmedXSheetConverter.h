#pragma once
// TrimmedXSheetConverter: the start and end trims of a scene's exposure
// sheet, and the mapping between real frame numbers (1 to the scene length
// L) and trimmed frame numbers (counted from the first frame after the start
// trim S; the last E frames are the end trim). The cover sheet owns one and
// stores it; the frame-number columns and the windows ask it.
//
// The sheet is not owned and not stored: the cover sheet attaches its
// scene's sheet. L is read from the sheet at every call, so the answers
// follow the scene length; without a sheet L is 0.
//
// Stream form (version 147): start trim (int); end trim (int). Streams of a
// system version below 147 carry a third item, an exposure sheet as an
// object with class header, which is read and used as the sheet until the
// cover sheet attaches its scene's own. That copy is frozen as it was saved,
// so the cover sheet always replaces it when its scene finishes loading.

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class XSheet;

class TrimmedXSheetConverter : public KRVObject {
  public:
    static constexpr int sheet_stored_before_version = 147;

    // No trims, over sheet (may be null).
    explicit TrimmedXSheetConverter(const XSheet* sheet);
    explicit TrimmedXSheetConverter(KRVIStream& is);
    ~TrimmedXSheetConverter() override;
    // Copies the trims and the sheet pointer (not a sheet read from an old
    // stream, which stays with its reader).
    TrimmedXSheetConverter& operator=(const TrimmedXSheetConverter& other);

    KRV_DECLARE_PERSISTENT(TrimmedXSheetConverter)
    void storer(KRVOStream& os) override;

    // The sheet whose length the trims read (not owned; may be null). A
    // sheet read from an old stream is freed once another takes its place.
    void set_xsheet(XSheet* sheet);
    XSheet* inq_xsheet() const { return m_sheet; }
    // Whether the sheet is the one read from an old stream.
    bool inq_has_stored_sheet() const {
        return m_stored_sheet != nullptr && m_sheet == m_stored_sheet.get();
    }

    // Plain access, no checks: the cover sheet renumbers the frame columns.
    void set_start_trim_frames(int frames) { m_start = frames; }
    int inq_start_trim_frames() const { return m_start; }
    void set_end_trim_frames(int frames) { m_end = frames; }
    int inq_end_trim_frames() const { return m_end; }

    // L - S - E.
    int inq_active_length() const;
    // active + S + E: the real length that gives that active length.
    int inq_new_real_length(int active) const;
    // S + E is not 0.
    bool inq_is_trimmed() const;
    // real - S.
    int inq_trimmed_frame_nu(int real) const;
    // trimmed + S.
    int inq_real_frame_nu(int trimmed) const;
    // 0 < frame <= S.
    bool inq_frame_is_in_start_trim_range(int frame) const;
    // L - E < frame <= L.
    bool inq_frame_is_in_end_trim_range(int frame) const;
    // S < frame <= L - E.
    bool inq_frame_is_in_active_range(int frame) const;

  private:
    TrimmedXSheetConverter(const TrimmedXSheetConverter& other);
    int length() const;

    int m_start = 0;
    int m_end = 0;
    XSheet* m_sheet = nullptr;
    // The sheet an old stream carried; owned so that it is freed.
    std::unique_ptr<XSheet> m_stored_sheet;
};
