#pragma once
// SplicePrefsPanel_PBC: the portable part of the "Preferences" panel: the
// measurement unit, the four display colours and the horizontal and
// vertical blending of the preferences (SplicePrefs). Every change applies
// (and is saved) at once, so the splice window shows it while the panel is
// up; Cancel puts back the values the panel opened with, OK keeps them.
// Distances are shown in the unit, rounded to what the unit needs (a
// thousandth of an inch, a hundredth of a centimetre, a tenth of a point, a
// whole pixel), and typed in it; the value typed is stored as typed, and
// leaving a field as it was shown changes nothing. A typed value that does
// not give a positive length (pixels before the image has a resolution) is
// refused and the stored value shown again. The windowed part
// (SplicePrefsPanel) shows the values and sends the edits.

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

    // The panel is being brought forward: unless it is already on screen,
    // the values it opens with are remembered for Cancel; then it is filled.
    void start_editing();
    // OK: the values stay; the panel hides.
    void keep_edits();
    // Cancel (and Escape, and the close box): every value changed since the
    // panel opened goes back, and is saved; the panel hides.
    void discard_edits();

    int inq_unit_index() const { return m_unit; }
    KRVString inq_unit_label() const;
    bool inq_horizontal_on() const { return m_h_on; }
    bool inq_vertical_on() const { return m_v_on; }
    // The distances in the unit, unrounded, and as the fields show them.
    double inq_horizontal_shown() const { return m_h_shown; }
    double inq_vertical_shown() const { return m_v_shown; }
    KRVString inq_horizontal_text() const { return distance_text(m_h_shown, m_unit); }
    KRVString inq_vertical_text() const { return distance_text(m_v_shown, m_unit); }
    // A distance in the unit as a field shows it ("0.667", "1.27", "36",
    // "100"): rounded to the unit's places, without trailing zeros.
    static KRVString distance_text(double value, int unit);

    // Panel events.
    void enabled_clicked(bool horizontal, bool on);
    void distance_entered(bool horizontal, double value);
    // What a "Distance" field holds when it is left: the text it showed
    // changes nothing; a number is entered; anything else is refused.
    void distance_typed(bool horizontal, const KRVString& text);
    void unit_chosen(int index);
    void colours_changed(const KRVColour& visible_border, const KRVColour& section_border,
                         const KRVColour& image_border, const KRVColour& background);

    // The splice image's resolution, or 0.
    static double current_resolution();

  protected:
    // Shows the values in the dialog; nothing here.
    virtual void refresh_dialog();
    // Shows the preferences' colours in the wells; nothing here.
    virtual void refresh_colours();

  private:
    void show_distances();
    void redraw_if_spliced();

    struct Values {
        int unit = 0;
        KRVColour visible_border, section_border, image_border, background;
        bool h_on = true;
        bool v_on = true;
        double h_distance = 0;
        double v_distance = 0;
    };
    static Values current_values();

    Values m_opened_with;
    int m_unit = 0;
    bool m_h_on = true;
    bool m_v_on = true;
    double m_h_shown = 0;
    double m_v_shown = 0;
};
