#pragma once
// SplicePrefs: Tessary's preferences: the unit the panels measure in, the
// four display colours of the splice window, and how overlapping sections
// are blended (horizontally and vertically: on or off, and over what
// distance). The application keeps one (KRVApp_PBC::set_preferences); every
// setter but the unit's saves it at once through the application.
//
// Stream form (after the KRVPrefs part): unit (int); image border, section
// border, visible section border and background colours (each a KRVColour
// without class header); horizontal and vertical blend switches (ints, 1 on,
// 0 off; read as on when not 0); horizontal, vertical and third distance
// (doubles, inches). Unversioned (-1).

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPrefs.h"

class SplicePrefs : public KRVPrefs {
  public:
    // Measurement units of the panels.
    enum Unit { unit_inches = 0, unit_centimetres = 1, unit_points = 2, unit_pixels = 3 };

    SplicePrefs();
    // Values a damaged stream cannot make sense of (a unit outside 0-3, a
    // distance that is not a positive number) fall back to the defaults.
    explicit SplicePrefs(KRVIStream& is);
    ~SplicePrefs() override;

    KRV_DECLARE_PERSISTENT(SplicePrefs)
    void storer(KRVOStream& os) override;
    bool requires_save() const override;

    // The preferences in force: the application's when it holds a
    // SplicePrefs, else a process-wide object with the defaults (never null).
    static SplicePrefs* inq_prefs();

    int inq_unit() const { return m_unit; }
    // Stores the unit without saving (it goes out with the next save); a
    // value outside 0-3 is refused.
    void set_unit(int unit);
    // "in", "cm", "pt", "pixels"; empty for any other value.
    static KRVString unit_name(int unit);

    const KRVColour& inq_image_border_colour() const { return m_image_border; }
    const KRVColour& inq_section_border_colour() const { return m_section_border; }
    const KRVColour& inq_visible_section_border_colour() const { return m_visible_border; }
    const KRVColour& inq_background_colour() const { return m_background; }
    void set_image_border_colour(const KRVColour& colour);
    void set_section_border_colour(const KRVColour& colour);
    void set_visible_section_border_colour(const KRVColour& colour);
    void set_background_colour(const KRVColour& colour);

    bool inq_horizontal_blend() const { return m_h_blend; }
    bool inq_vertical_blend() const { return m_v_blend; }
    void set_horizontal_blend(bool on);
    void set_vertical_blend(bool on);
    // Blend distances in inches.
    double inq_horizontal_distance() const { return m_h_distance; }
    double inq_vertical_distance() const { return m_v_distance; }
    void set_horizontal_distance(double inches);
    void set_vertical_distance(double inches);
    double inq_third_distance() const { return m_third_distance; }
    void set_third_distance(double value);

    // How many of the unit make an inch, for showing a distance: 1, 2.54,
    // 72, or for pixels the resolution when it is at least 0.0000001, else
    // 100.
    static double display_factor(int unit, double resolution);
    // A value typed in the unit, in inches; for pixels without a resolution
    // above 0 the answer is -1 (refused).
    static double to_inches(double value, int unit, double resolution);

  private:
    void save();

    int m_unit = unit_inches;
    KRVColour m_image_border{0.1, 0.1, 1.0};
    KRVColour m_section_border{0.1, 1.0, 0.1};
    KRVColour m_visible_border{1.0, 0.0, 0.0};
    KRVColour m_background{0.3333};
    bool m_h_blend = true;
    bool m_v_blend = true;
    double m_h_distance = 0.5;
    double m_v_distance = 0.5;
    double m_third_distance = 0.0;
    bool m_unsaved = false;
};
