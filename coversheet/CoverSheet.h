#pragma once
// CoverSheet: the production data of one scene: eighteen texts (production,
// scene and crew names), nine approval stages, the camera type and aspect
// ratio, the frame rate, the field size, field-chart type, ratio and style,
// the unit in which lengths are shown, a unit offset, the start and end trims
// of the scene (through a TrimmedXSheetConverter) and two stamps (who last
// touched the cover sheet and when, and a scene stamp).
//
// The application's cover-sheet window edits it through the setters and then
// calls set_needs_saving (no setter marks the cover sheet changed itself);
// the scene camera and field chart read it. A new cover sheet takes the
// user's cover-sheet defaults. It is stored as the scene part "CoverSheet".
//
// Stream form (version 142): scene stamp time and user, cover-sheet stamp
// time and user (embedded); the 18 texts and the 9 approvals (objects with
// class header); camera type, frame rate, field size (ints); aspect ratio
// (double); length units, field-chart type (ints); field-chart ratio
// (double); field-chart style (int); unit offset (double, in streams above
// system version 130; older ones read 5000.0); the trim converter (object
// with class header, in streams above 141; older ones have none until
// just_loaded_into makes one).

#include <array>
#include <memory>

#include "coversheet/Approval.h"
#include "coversheet/FieldChartStyle.h"
#include "platform/krvlib/CameraType.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class CoverSheetWindow;
class KRVScene;
class SetViewZoomPanWatcher;
class TrimmedXSheetConverter;

class CoverSheet : public KRVObject {
  public:
    static constexpr int text_count = 18;
    static constexpr int approval_count = 9;
    // Length units: frames, seconds at the frame rate, feet and frames at 16
    // frames a foot.
    static constexpr int length_units_frames = 0;
    static constexpr int length_units_seconds = 1;
    static constexpr int length_units_feet = 2;

    // The values of a cover sheet made without user defaults.
    static constexpr int default_length_units = length_units_seconds;
    static constexpr int default_frame_rate = 24;
    static constexpr CameraType default_camera_type = krv_camera_tv;
    static constexpr double default_aspect_ratio = 4.0 / 3.0;
    static constexpr CameraType default_field_chart_type = krv_camera_academy_35mm;
    static constexpr double default_field_chart_ratio = 48.0 / 35.0;
    static constexpr int default_field_size = 12;
    static constexpr double default_unit_offset = 5000.0;
    // The length of a new exposure sheet, and the answer of inq_scene_length
    // without a scene.
    static constexpr int default_scene_length = 100;

    static constexpr int unit_offset_after_version = 130;
    static constexpr int trims_after_version = 141;

    // A cover sheet for scene (may be null): default values, the user's
    // defaults applied (which may set the sheet's length), the field-chart
    // ratio handed to the default unit handler, marked changed and stamped.
    explicit CoverSheet(KRVScene* scene);
    // Attached to no scene until just_loaded_into; not marked changed.
    explicit CoverSheet(KRVIStream& is);
    CoverSheet(const CoverSheet&) = delete;
    CoverSheet& operator=(const CoverSheet&) = delete;
    ~CoverSheet() override;

    KRV_DECLARE_PERSISTENT(CoverSheet)
    // Writes the stream form. Leaves the changed mark alone: the scene
    // clears it once the whole save has succeeded.
    void storer(KRVOStream& os) override;

    // Texts 0..17; other indexes are ignored (inq_string answers an empty
    // text for them).
    void set_string(const KRVString& text, int index);
    KRVString& inq_string(int index);
    // Approves (the user's login name, today) or withdraws (approver and
    // date kept) stage index 0..8; other indexes are ignored.
    void set_approval(bool approve, int index);
    // Null for an index outside 0..8.
    const Approval* inq_approval(int index) const;

    void set_length_units(int units) { m_length_units = units; }
    int inq_length_units() const { return m_length_units; }
    void set_frame_rate(int rate) { m_frame_rate = rate; }
    int inq_frame_rate() const { return m_frame_rate; }

    // A type other than 0 (user-defined) also sets the aspect ratio to the
    // type's ratio.
    void set_camera_type(CameraType type);
    CameraType inq_camera_type() const { return m_camera_type; }
    // Stores the ratio and makes the camera type user-defined.
    void set_aspect_ratio(double ratio);
    double inq_aspect_ratio() const { return m_aspect_ratio; }

    // A type other than 0 also sets the field-chart ratio (the default unit
    // handler is not told).
    void set_field_chart_type(CameraType type);
    CameraType inq_field_chart_type() const { return m_field_chart_type; }
    // Stores the ratio, hands it to the default unit handler and makes the
    // field-chart type user-defined.
    void set_field_chart_ratio(double ratio);
    double inq_field_chart_ratio() const { return m_field_chart_ratio; }
    // Switching to or from the Japanese style converts the field size
    // between inches and millimetres (a multiple of 20).
    void set_field_chart_style(FieldChartStyle style);
    FieldChartStyle inq_field_chart_style() const { return m_field_chart_style; }
    // Accepted only when 1 < size < 1000; otherwise nothing changes.
    void set_field_size(int size);
    int inq_field_size() const { return m_field_size; }

    void set_unit_offset(double offset) { m_unit_offset = offset; }
    double inq_unit_offset() const { return m_unit_offset; }

    // Set the converter's trims and renumber the frame-number columns;
    // nothing without a converter. The queries answer 0 without one.
    void set_start_trim_frames(int frames);
    int inq_start_trim_frames() const;
    void set_end_trim_frames(int frames);
    int inq_end_trim_frames() const;
    // Null while the cover sheet has no exposure sheet.
    TrimmedXSheetConverter* inq_trimmed_xsht_converter() const { return m_trims.get(); }

    void set_scene_timestamp(KRVDateAndTime time) { m_scene_time = time; }
    void set_scene_userstamp(KRVString user) { m_scene_user = std::move(user); }
    void set_coversheet_timestamp(KRVDateAndTime time) { m_cover_time = time; }
    void set_coversheet_userstamp(KRVString user) { m_cover_user = std::move(user); }
    const KRVDateAndTime& inq_scene_stamp_time() const { return m_scene_time; }
    const KRVString& inq_scene_stamp_user() const { return m_scene_user; }
    const KRVDateAndTime& inq_coversheet_stamp_time() const { return m_cover_time; }
    const KRVString& inq_coversheet_stamp_user() const { return m_cover_user; }
    // The cover-sheet stamp becomes now and the user's login name.
    void edit_stamp();
    // The scene stamp becomes now and the login name; marks changed.
    void scene_stamp();

    // Marks changed whatever the store's mode, marks the scene's exposure
    // sheet changed, and stamps.
    void set_needs_saving();
    // Marks the trims for the next save: an undoable step changed them (by
    // being done, undone or redone). The step's history tells whether the
    // scene is back as saved, so this is no change outside the steps.
    void set_trims_need_saving();
    // Clears both marks when the store tracks changes.
    void set_just_saved();
    // Either mark set, or the store writes everything.
    bool inq_needs_saving() const;
    // Marked by set_needs_saving since the last save: a change that no undo
    // step takes back.
    bool inq_changed_outside_steps() const;
    int inq_dirty_flags() const { return m_dirty; }

    // Attaches a cover sheet read from a scene folder to its scene, and the
    // trim converter to the scene's exposure sheet (making one when an older
    // stream had none, and replacing the sheet copy an older converter
    // carried).
    void just_loaded_into(KRVScene* scene);
    // The exposure sheet's length, or 100 without a scene.
    int inq_scene_length() const;
    KRVScene* inq_current_scene() const { return m_scene; }

    // Stores texts 0, 1, 5, 6, 7, 8, 10..15, the scene length, length units,
    // frame rate, camera and field-chart values and unit offset as the
    // user's cover-sheet defaults (the central file). The cover sheet is not
    // marked changed.
    void save_as_default();
    // Takes the same values from the user's defaults; the scene length only
    // when the sheet accepts it. Hands the field-chart ratio to the default
    // unit handler.
    void init_from_default();

    // The drawing window's zoom-and-pan watcher: one at most, kept but
    // never called.
    void add_watcher(SetViewZoomPanWatcher* watcher) { m_zoom_pan_watcher = watcher; }
    SetViewZoomPanWatcher* inq_zoom_pan_watcher() const { return m_zoom_pan_watcher; }
    void set_window(CoverSheetWindow* window) { m_window = window; }
    CoverSheetWindow* inq_window() const { return m_window; }

  private:
    void perform_approval(bool approve, Approval& approval);
    void reset_frame_columns();

    KRVScene* m_scene = nullptr;
    CoverSheetWindow* m_window = nullptr;
    // Changed by an edit (set_needs_saving, scene_stamp), and trims
    // changed by a step (set_trims_need_saving).
    static constexpr int dirty_edited = 1;
    static constexpr int dirty_trims = 2;
    int m_dirty = 0;
    std::array<std::unique_ptr<KRVString>, text_count> m_texts;
    std::array<std::unique_ptr<Approval>, approval_count> m_approvals;
    int m_length_units = default_length_units;
    KRVDateAndTime m_scene_time;
    KRVString m_scene_user;
    KRVDateAndTime m_cover_time;
    KRVString m_cover_user;
    CameraType m_camera_type = default_camera_type;
    double m_aspect_ratio = default_aspect_ratio;
    int m_frame_rate = default_frame_rate;
    CameraType m_field_chart_type = default_field_chart_type;
    double m_field_chart_ratio = default_field_chart_ratio;
    int m_field_size = default_field_size;
    FieldChartStyle m_field_chart_style = krv_field_chart_standard;
    double m_unit_offset = default_unit_offset;
    SetViewZoomPanWatcher* m_zoom_pan_watcher = nullptr;
    std::unique_ptr<TrimmedXSheetConverter> m_trims;
};
