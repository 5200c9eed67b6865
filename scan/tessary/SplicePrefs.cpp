/*
 * Keeps the splice preferences, writes them to and reads them from a stream, and finds the object
 * in force. Distances are held in inches whatever the unit; display_factor() and to_inches()
 * convert at the edges. A setter that saves goes through save(), which marks the object unsaved
 * and lets the application write it; storer() clears the mark. The stream constructor and storer()
 * must keep the same order of fields.
 */
#include "scan/tessary/SplicePrefs.h"

#include <cmath>
#include <memory>

#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/panelkit/KRVApp_PBC.h"

KRV_DEFINE_PERSISTENT(SplicePrefs, "KRVPrefs", -1)

namespace {

// Infinities and NaN fail as well as 0 and negatives: with a fallback of 0.5, a stored -2 reads as
// 0.5 and 0.25 stays.
double positive_or(double value, double fallback) {
    return std::isfinite(value) && value > 0 ? value : fallback;
}

}  // namespace

SplicePrefs::SplicePrefs() = default;

SplicePrefs::SplicePrefs(KRVIStream& is) : KRVPrefs(is) {
    int unit = 0;
    is >> unit;
    m_unit = (unit >= unit_inches && unit <= unit_pixels) ? unit : unit_inches;
    m_image_border = KRVColour(is);
    m_section_border = KRVColour(is);
    m_visible_border = KRVColour(is);
    m_background = KRVColour(is);
    int h_on = 1;
    int v_on = 1;
    is >> h_on >> v_on;
    m_h_blend = h_on != 0;
    m_v_blend = v_on != 0;
    double h = 0.5;
    double v = 0.5;
    double third = 0.0;
    is >> h >> v >> third;
    m_h_distance = positive_or(h, 0.5);
    m_v_distance = positive_or(v, 0.5);
    // Unlike the two blend distances, this one may be 0 or negative; only a value that is not
    // finite is replaced.
    m_third_distance = std::isfinite(third) ? third : 0.0;
}

SplicePrefs::~SplicePrefs() = default;

void SplicePrefs::storer(KRVOStream& os) {
    KRVPrefs::storer(os);
    os << m_unit;
    os.insert_without_class_hdr(&m_image_border);
    os.insert_without_class_hdr(&m_section_border);
    os.insert_without_class_hdr(&m_visible_border);
    os.insert_without_class_hdr(&m_background);
    // Written as ints because the constructor reads ints back; the two must change together.
    os << (m_h_blend ? 1 : 0) << (m_v_blend ? 1 : 0);
    os << m_h_distance << m_v_distance << m_third_distance;
    m_unsaved = false;
}

bool SplicePrefs::requires_save() const {
    return m_unsaved || KRVPrefs::requires_save();
}

// The cast gives null both when the application holds no preferences and when they are of another
// type. The fallback is made on first use and then shared, so a change to it lasts as long as the
// process but is not written out by save().
SplicePrefs* SplicePrefs::inq_prefs() {
    if (KRVApp_PBC::the_krv_app != nullptr) {
        if (auto* prefs = dynamic_cast<SplicePrefs*>(KRVApp_PBC::the_krv_app->inq_preferences())) {
            return prefs;
        }
    }
    static const std::unique_ptr<SplicePrefs> defaults = std::make_unique<SplicePrefs>();
    return defaults.get();
}

void SplicePrefs::save() {
    // Set before the application is asked, so requires_save() already answers true while
    // save_preferences() runs.
    m_unsaved = true;
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    if (app != nullptr && app->inq_preferences() == this) {
        app->save_preferences();
    }
}

void SplicePrefs::set_unit(int unit) {
    if (unit >= unit_inches && unit <= unit_pixels && unit != m_unit) {
        m_unit = unit;
        m_unsaved = true;
    }
}

KRVString SplicePrefs::unit_name(int unit) {
    switch (unit) {
        case unit_inches:
            return "in";
        case unit_centimetres:
            return "cm";
        case unit_points:
            return "pt";
        case unit_pixels:
            return "pixels";
        default:
            return KRVString();
    }
}

void SplicePrefs::set_image_border_colour(const KRVColour& colour) {
    m_image_border = colour;
    save();
}

void SplicePrefs::set_section_border_colour(const KRVColour& colour) {
    m_section_border = colour;
    save();
}

void SplicePrefs::set_visible_section_border_colour(const KRVColour& colour) {
    m_visible_border = colour;
    save();
}

void SplicePrefs::set_background_colour(const KRVColour& colour) {
    m_background = colour;
    save();
}

void SplicePrefs::set_horizontal_blend(bool on) {
    m_h_blend = on;
    save();
}

void SplicePrefs::set_vertical_blend(bool on) {
    m_v_blend = on;
    save();
}

// The distance should be finite and above 0: it is stored unchecked, and the stream constructor
// would turn anything else into 0.5 when it is next read.
void SplicePrefs::set_horizontal_distance(double inches) {
    m_h_distance = inches;
    save();
}

void SplicePrefs::set_vertical_distance(double inches) {
    m_v_distance = inches;
    save();
}

void SplicePrefs::set_third_distance(double value) {
    m_third_distance = value;
    save();
}

// Half an inch shows as 0.5 * 2.54 = 1.27 cm or 0.5 * 72 = 36 pt, and at a resolution of 300 as
// 150 pixels.
double SplicePrefs::display_factor(int unit, double resolution) {
    switch (unit) {
        case unit_centimetres:
            return 2.54;
        case unit_points:
            return 72.0;
        case unit_pixels:
            return resolution >= 0.0000001 ? resolution : 100.0;
        default:
            return 1.0;
    }
}

double SplicePrefs::to_inches(double value, int unit, double resolution) {
    switch (unit) {
        case unit_centimetres:
            return value * 0.39370078740157477;
        case unit_points:
            return value * 0.013888888888888888;
        case unit_pixels:
            // Showing falls back to 100 pixels an inch, but an entry is not converted by that
            // assumed figure: 50 pixels give 0.5 inches at resolution 100 and -1 at resolution 0.
            return resolution > 0 ? value / resolution : -1.0;
        default:
            return value;
    }
}
