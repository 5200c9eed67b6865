#pragma once
// MFC_CoverSheet_Camera: the "Camera Settings" page: the field chart (ratio
// preset and value, type, field size), the camera (ratio preset and
// aspect ratio) and the scene length (trims, active and total length in the
// current units, the units, the frame rate and the unit offset).
//
// Choices commit when the user picks an entry, fields when they lose the
// focus. A number field whose text is not a number is refused by the form
// ("Please enter a number.") and shows the page's value again; leaving a
// field unchanged is no edit. Number fields show at most three decimals
// (1.371 for 0.96 / 0.7); a field left as shown keeps the stored value with
// all its digits. The ratio values are editable only with the "User
// Defined" preset.

#include <functional>
#include <map>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"

class CoverSheetWindow;
class MFC_CoverSheet;

class MFC_CoverSheet_Camera : public KRVPropertyPage {
  public:
    static constexpr int chart_ratio_value_id = 3000;
    static constexpr int field_size_id = 3001;
    static constexpr int aspect_ratio_id = 3004;
    static constexpr int frame_rate_id = 3006;
    static constexpr int chart_ratio_choice_id = 3009;
    static constexpr int chart_style_id = 3011;
    static constexpr int camera_choice_id = 3013;
    static constexpr int units_id = 3016;
    static constexpr int unit_offset_id = 3018;
    static constexpr int start_trim_id = 3055;
    static constexpr int active_length_id = 3056;
    static constexpr int end_trim_id = 3057;
    static constexpr int total_length_id = 3058;

    // The page's values, as the window copies them in; the controls follow
    // when the page is shown. Choices are -1 for none.
    struct Values {
        int chart_type = -1;
        int chart_style = -1;
        int camera_type = -1;
        int units = -1;
        double chart_ratio = 0.0;
        double field_size = 0.0;
        double aspect_ratio = 0.0;
        double frame_rate = 0.0;
        double unit_offset = 0.0;
        KRVString start_trim;
        KRVString active_length;
        KRVString end_trim;
        KRVString total_length;
    };

    explicit MFC_CoverSheet_Camera(MFC_CoverSheet* sheet);
    ~MFC_CoverSheet_Camera() override;

    void set_window(CoverSheetWindow* window) { m_window = window; }
    Values& inq_values() { return m_values; }
    // Shows the values if the page is the one shown.
    void values_changed();

    // Chosen: takes the presets, units and lengths from the cover sheet.
    void on_set_active() override;
    void refresh() override;

  private:
    // Shows value rounded (see above) and remembers the text shown.
    void show_number(int id, double value);
    void number_committed(int id, double& value, const std::function<void(double)>& apply);
    void length_committed(int id, KRVString& value,
                          void (CoverSheetWindow::*apply)(const char* text));
    void enable_ratio_values();

    MFC_CoverSheet* m_sheet;
    CoverSheetWindow* m_window = nullptr;
    Values m_values;
    std::map<int, KRVString> m_shown_numbers;
};
