#pragma once
// CoverSheetDefaults: the user's defaults for new cover sheets: twelve
// production and crew names, the scene length, length units, frame rate,
// camera type and aspect ratio, field-chart type, style and ratio, field size
// and unit offset. A new cover sheet copies them (CoverSheet::init_from_default)
// and "Save As Default" stores a cover sheet's values in them
// (CoverSheet::save_as_default).
//
// They live in the text file "CoverSheet.defaults" in the user settings
// folder (get_user_krv_directory), one key=value a line (docs/settings.md).
// A missing file gives the built-in values, which are those of a cover sheet
// made without defaults. Values that do not read keep the built-in value,
// with a warning on standard error; lines this version does not know are
// kept and written back.

#include <array>
#include <string>
#include <vector>

#include "coversheet/FieldChartStyle.h"
#include "platform/krvlib/CameraType.h"
#include "platform/krvlib/KRVString.h"

class CoverSheetDefaults {
  public:
    // The twelve names, in the order of the cover sheet's texts 0, 1, 5, 6,
    // 7, 8, 10, 11, 12, 13, 14 and 15.
    enum Text {
        production_company,
        production_name,
        director,
        animators,
        assistants,
        sfxanimators,
        cameraanimator,
        layoutartist,
        backgroundartist,
        colourstylist,
        scanner,
        painter,
        text_count
    };

    // The built-in values.
    CoverSheetDefaults();

    // The file the defaults are read from and stored in.
    static KRVString inq_central_file_path();
    // Replaces the values by those of the file (the built-in values when it
    // is missing). False, with a warning, when it exists but cannot be read.
    bool read_from_central_file();
    // Writes every value to the file (made or replaced whole, never half
    // written). False, with an alert titled "Save Failed", on failure.
    bool store_in_central_file();
    // Back to the built-in values (the file is not touched).
    void reset();

    const KRVString& inq_text(Text which) const { return m_texts[which]; }
    void set_text(Text which, const KRVString& text) { m_texts[which] = text; }

    const KRVString& inq_production_company() const { return m_texts[production_company]; }
    const KRVString& inq_production_name() const { return m_texts[production_name]; }
    const KRVString& inq_director_name() const { return m_texts[director]; }
    const KRVString& inq_animators_name() const { return m_texts[animators]; }
    const KRVString& inq_assistants_name() const { return m_texts[assistants]; }
    const KRVString& inq_sfxanimators_name() const { return m_texts[sfxanimators]; }
    const KRVString& inq_cameraanimator_name() const { return m_texts[cameraanimator]; }
    const KRVString& inq_layoutartist_name() const { return m_texts[layoutartist]; }
    const KRVString& inq_backgroundartist_name() const { return m_texts[backgroundartist]; }
    const KRVString& inq_colourstylist_name() const { return m_texts[colourstylist]; }
    const KRVString& inq_scanner_name() const { return m_texts[scanner]; }
    const KRVString& inq_painter_name() const { return m_texts[painter]; }

    int inq_scene_length() const { return m_scene_length; }
    void set_scene_length(int length) { m_scene_length = length; }
    int inq_length_units() const { return m_length_units; }
    void set_length_units(int units) { m_length_units = units; }
    int inq_frame_rate() const { return m_frame_rate; }
    void set_frame_rate(int rate) { m_frame_rate = rate; }
    CameraType inq_camera_type() const { return m_camera_type; }
    void set_camera_type(CameraType type) { m_camera_type = type; }
    double inq_aspect_ratio() const { return m_aspect_ratio; }
    void set_aspect_ratio(double ratio) { m_aspect_ratio = ratio; }
    CameraType inq_field_chart_type() const { return m_field_chart_type; }
    void set_field_chart_type(CameraType type) { m_field_chart_type = type; }
    FieldChartStyle inq_field_chart_style() const { return m_field_chart_style; }
    void set_field_chart_style(FieldChartStyle style) { m_field_chart_style = style; }
    double inq_field_chart_ratio() const { return m_field_chart_ratio; }
    void set_field_chart_ratio(double ratio) { m_field_chart_ratio = ratio; }
    int inq_field_size() const { return m_field_size; }
    void set_field_size(int size) { m_field_size = size; }
    double inq_unit_offset() const { return m_unit_offset; }
    void set_unit_offset(double offset) { m_unit_offset = offset; }

  private:
    std::string to_text() const;
    void from_text(const std::string& text, const std::string& source);

    std::array<KRVString, text_count> m_texts;
    int m_scene_length;
    int m_length_units;
    int m_frame_rate;
    CameraType m_camera_type;
    double m_aspect_ratio;
    CameraType m_field_chart_type;
    FieldChartStyle m_field_chart_style;
    double m_field_chart_ratio;
    int m_field_size;
    double m_unit_offset;
    std::vector<std::string> m_kept_lines;
};

// The process's cover-sheet defaults, read from the central file on the
// first call. Never null in this build; callers still allow for null.
CoverSheetDefaults* inq_cover_sheet_defaults();
