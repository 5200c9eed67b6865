#pragma once
// CoverSheetWindow_PBC: the portable part of a scene's cover-sheet window.
// It performs every edit of the scene's CoverSheet that the window's pages
// hand it: each edit goes into the cover sheet, marks it changed and tells
// whoever shows the same value (the exposure-sheet window for texts,
// lengths, units and the unit offset; the scene camera's and field chart's
// watchers for camera and field-chart settings). Lengths and trims change
// through the exposure-sheet window as one undoable step; the other edits
// are not undoable.
//
// The refresh operations are pure here: the on-screen part copies the
// cover-sheet value into the page that shows it.
//
// Refusals (each puts the stored values back in the fields):
// - trims whose sum exceeds the scene length, with "Cannot trim more than
//   total scene length."; negative trims, without an alert;
// - lengths the exposure sheet cannot take, with "Cannot shorten scene to
//   this length because there are key cells at later frames.";
// - frame rates below 1, without an alert (seconds divide by the rate).
// Typing the stored value again does nothing at all.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class CoverSheet;
class TrimmedXSheetConverter;
class UIKRVScene;
class XSheetWindow_PBC;

class CoverSheetWindow_PBC : public KRVWindow {
  public:
    // cover_sheet is never null; ui_scene may be null (then only the cover
    // sheet is edited: nothing else is told and lengths do not change).
    CoverSheetWindow_PBC(CoverSheet* cover_sheet, UIKRVScene* ui_scene);
    ~CoverSheetWindow_PBC() override;

    // Keeps cover_sheet (never null) and refreshes every page from it.
    void attach_cover_sheet(CoverSheet* cover_sheet);
    CoverSheet* inq_cover_sheet() const { return m_cover_sheet; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }
    TrimmedXSheetConverter* inq_trimmed_converter() const;

    // ---- Edits.
    void set_approval(int index, bool approved);
    void set_string(const char* text, int index);
    void set_length_units(int units);
    void set_frame_rate(int fps);
    void set_field_size(int size);
    void set_camera_type(int type);
    void set_aspect_ratio(double ratio);
    void set_field_chart_type(int type);
    void set_field_chart_style(int style);
    void set_field_chart_ratio(double ratio);
    // Only while the scene has an exposure-sheet window with a cover sheet.
    void set_unit_offset(double offset);

    // ---- Lengths, in frames.
    void set_start_trim(int frames);
    void set_end_trim(int frames);
    void set_scene_length(int frames);
    // The same from what the user typed in the current units; the active
    // length keeps both trims and changes the total. Text that does not
    // start with a number is refused ("\"abc\" is not a number: the value
    // stays 4.166667.") and the lengths shown again.
    void set_start_trim_text(const char* text);
    void set_end_trim_text(const char* text);
    void set_total_length_text(const char* text);
    void set_active_length_text(const char* text);

    // Frames from a text in the cover sheet's units. Only the first 8
    // characters count. Seconds: the number times the frame rate, rounded
    // half up. Feet: "F'f" or "F f" is F * 16 + f (a negative f counts as
    // 0), else a decimal number of feet to the nearest frame; empty or
    // unreadable text gives 0. Frames: the leading whole number (0 when
    // none). A frame rate below 1 reads seconds as frames.
    int length_from_text(const char* text) const;
    // Frames as text in the cover sheet's units: seconds with six decimals
    // ("4.166667"), feet and frames ("2' 5"), or frames ("100").
    KRVString length_to_text(int frames) const;
    // The start trim, active length (total less both trims), end trim and
    // total length through length_to_text.
    void length_texts(KRVString& start_trim, KRVString& active, KRVString& end_trim,
                      KRVString& total) const;

    // Opens the web page stored under "OpenCoverSheet" for the scene's
    // file; a missing setting is reported to the user by the application.
    void open_web_page();

    // ---- Refreshes (the on-screen part shows the cover sheet's value).
    virtual void approval_changed(int index) = 0;
    virtual void string_changed(int index) = 0;
    virtual void lengths_changed() = 0;
    virtual void length_units_changed() = 0;
    virtual void scene_stamp_changed() = 0;
    virtual void cover_sheet_stamp_changed() = 0;
    virtual void frame_rate_changed() = 0;
    virtual void field_size_changed() = 0;
    virtual void field_chart_type_changed() = 0;
    virtual void field_chart_style_changed() = 0;
    virtual void field_chart_ratio_changed() = 0;
    virtual void camera_changed() = 0;
    virtual void unit_offset_changed() = 0;

  private:
    XSheetWindow_PBC* inq_xsheet_window() const;
    // Marks the cover sheet changed and shows the scene as edited.
    void mark_changed();
    void tell_camera();
    void tell_field_chart();
    void change_trims(int start_trim, int end_trim);
    // True, after telling the user that the value shown (frames) stays,
    // when text does not start with a number.
    bool refuse_non_number(const char* text, int frames);

    CoverSheet* m_cover_sheet;
    UIKRVScene* m_ui_scene;
};
