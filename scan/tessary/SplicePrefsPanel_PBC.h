#pragma once
// SplicePrefsPanel_PBC: the portable part of the "Preferences" panel: the
// measurement unit, the four display colours and the horizontal and
// vertical blending of the preferences (SplicePrefs). Distances are shown
// and typed in the unit; a typed value that does not give a positive length
// (pixels before the image has a resolution) is refused and the stored
// value shown again. The windowed part (SplicePrefsPanel) shows the values
// and sends the edits.

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class SplicePrefsPanel_PBC : public KRVWindow {
  public:
    enum Control {
        id_units_group = 1070,
        id_unit_list = 1035,
        id_colours_group = 1061,
        id_visible_border_well = 1057,
        id_section_border_well = 1058,
        id_image_border_well = 1060,
        id_background_well = 1059,
        id_horizontal_group = 1066,
        id_horizontal_on = 1009,
        id_horizontal_distance = 1007,
        id_horizontal_unit = 1067,
        id_vertical_group = 1068,
        id_vertical_on = 1010,
        id_vertical_distance = 1006,
        id_vertical_unit = 1069,
    };

    SplicePrefsPanel_PBC();
    ~SplicePrefsPanel_PBC() override;

    // Takes every value from the preferences.
    void fill();

    int inq_unit_index() const { return m_unit; }
    KRVString inq_unit_label() const;
    bool inq_horizontal_on() const { return m_h_on; }
    bool inq_vertical_on() const { return m_v_on; }
    // The distances as shown, in the unit.
    double inq_horizontal_shown() const { return m_h_shown; }
    double inq_vertical_shown() const { return m_v_shown; }

    // Panel events.
    void enabled_clicked(bool horizontal, bool on);
    void distance_entered(bool horizontal, double value);
    void unit_chosen(int index);
    void colours_changed(const KRVColour& visible_border, const KRVColour& section_border,
                         const KRVColour& image_border, const KRVColour& background);

    // The splice image's resolution, or 0.
    static double current_resolution();

  protected:
    // Shows the values in the dialog; nothing here.
    virtual void refresh_dialog();

  private:
    void show_distances();
    void redraw_if_spliced();

    int m_unit = 0;
    bool m_h_on = true;
    bool m_v_on = true;
    double m_h_shown = 0;
    double m_v_shown = 0;
};
