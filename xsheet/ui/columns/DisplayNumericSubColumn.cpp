/*
 * Sizes and draws a numeric track's column and turns an edited curve back into key changes. A
 * three-digit display type decides whether keys, values and increments are shown, and the width is
 * built from those answers. The value width comes from the widest number the track holds, so it
 * has to be measured again when values or precision change, while a new display type only needs
 * the sum redone. Measured text widths are cached and all use one shared font. For curve editing,
 * the control points are split into one segment per key, and each segment is written back as
 * interpolation, value and ease events.
 */
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/KeyInterpChngEvt.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/XSheetUIHelpers.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/columns/NumericValueChangeEvt.h"

namespace {

// Measured once, with the first font passed in, and kept for the whole run. Until a font arrives
// the result is 0 and nothing is stored, so a later call can still measure.
double bracket_width(XSheetFont* font) {
    static double width = -1.0;
    if (width < 0.0 && font) {
        width = font->inq_string_width("[", nullptr);
    }
    return width < 0.0 ? 0.0 : width;
}

}  // namespace

DisplayNumericSubColumn::DisplayNumericSubColumn(SubColumn* sub_column, DisplayColumn* container)
    : DisplaySubColumn(sub_column, container) {
    // A first width from the value width the member starts with; update_value_width then measures
    // the track's numbers and corrects the width if they need a different one.
    m_width = inq_minimum_width();
    update_value_width();
}

DisplayNumericSubColumn::~DisplayNumericSubColumn() = default;

NumericSubColumn* DisplayNumericSubColumn::inq_numeric_sub_column() const {
    return dynamic_cast<NumericSubColumn*>(m_sub_column);
}

// The hundreds digit selects the content: 1 gives keys and values, 3 keys only, 2 and 4 values
// only. Type 311 therefore shows keys without numbers.
bool DisplayNumericSubColumn::inq_shows_keys() const {
    const int shown = m_display_type / 100;
    return shown == 1 || shown == 3;
}

bool DisplayNumericSubColumn::inq_shows_values() const {
    const int shown = m_display_type / 100;
    return shown == 1 || shown == 2 || shown == 4;
}

// The tens digit matters only while values are shown: 121 shows increments because its tens digit
// is 2, 111 does not, and 321 does not either because its hundreds digit hides the values.
bool DisplayNumericSubColumn::inq_shows_increments() const {
    const int increment = (m_display_type / 10) % 10;
    return inq_shows_values() && (increment == 2 || increment == 3);
}

// Adds up the shown parts in pixels and drops the fraction. With two elements and type 121 that is
// the key area, two value widths, two more for the increments and four brackets. A collapsed
// column is tested before a hidden one, so it keeps its collapsed width even when both apply.
int DisplayNumericSubColumn::inq_minimum_width() const {
    if (inq_is_collapsed()) {
        return static_cast<int>(inq_collapsed_width());
    }
    if (inq_is_hidden()) {
        return 0;
    }
    NumericSubColumn* track = inq_numeric_sub_column();
    const int elements = track ? track->inq_order() : 1;
    XSheetFont* font = inq_font();
    double width = 0.0;
    if (inq_shows_keys()) {
        width += m_key_area_width;
    }
    if (inq_shows_values()) {
        width += elements * m_value_width;
    }
    if (inq_shows_increments()) {
        width += elements * m_value_width + elements * 2 * bracket_width(font);
    }
    if (font && m_sub_column) {
        const KRVString* header = m_sub_column->inq_header_text();
        const KRVString text = header ? *header : KRVString();
        // A negative width means the header has not been measured yet; otherwise it is measured
        // again only when its text differs from the cached one.
        if (m_header_width < 0.0 || !(text == m_header_text)) {
            m_header_text = text;
            m_header_width = font->inq_string_width(text, nullptr);
        }
        width = std::max(width, m_header_width);
    }
    return static_cast<int>(width);
}

// Values may have changed since the last measurement, so they are measured before the width is
// summed.
double DisplayNumericSubColumn::calc_minimum_required_width() {
    update_value_width();
    return inq_minimum_width();
}

// Finds the number that needs the most room, formats it as the cells would show it and takes its
// pixel width plus 2 as the width of one value. Without a track the old width stays.
void DisplayNumericSubColumn::update_value_width() {
    NumericSubColumn* track = inq_numeric_sub_column();
    if (!track) {
        return;
    }
    KRVDefaultUnitHandler* units = track->inq_unit_handler();
    const int precision = std::clamp(inq_precision(), 0, 25);
    auto to_units = [&](int element, double value) {
        if (!units) {
            return value;
        }
        return track->is_y_column(element) ? units->inq_val_y_to_units(value, true)
                                           : units->inq_val_x_to_units(value, true);
    };
    double size = 0.0;
    double low = 0.0;
    auto consider = [&](double v) {
        size = std::max(size, v);
        low = std::min(low, v);
    };
    // Blank values are included, so a track without keys still gets room for them.
    const int elements = track->inq_order();
    for (int i = 0; i < elements; ++i) {
        consider(to_units(i, track->inq_blank_value(i)));
    }
    for (KeyCell* key = track->inq_first_key(); key; key = key->inq_next_key()) {
        auto* data = dynamic_cast<BaseNumericCellData*>(key->inq_data());
        // A key's data may hold a different number of elements than the track; only those present
        // in both are read, and a key without numeric data is passed over.
        for (int i = 0; data && i < std::min(elements, data->inq_order()); ++i) {
            consider(to_units(i, data->inq_element(i)));
        }
    }
    // The minus sign is given the room of one extra digit. With values 5 and -12, low is -12, so
    // size becomes 120, and three digits stand in for "-12".
    if (-10.0 * low > size) {
        size = -10.0 * low;
    }
    // Formatted into a string of its own: very large values need more than
    // any fixed buffer.
    const double rounded = size + 0.5 / std::pow(10.0, precision);
    const int length = std::snprintf(nullptr, 0, "%f", rounded);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0U, '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", rounded);
    const size_t dot = text.find('.');
    // Precision 0 cuts at the dot itself and drops it; otherwise the dot and the decimals stay.
    // "%f" writes six decimals, so a higher precision leaves the text uncut.
    if (dot != std::string::npos) {
        text.resize(
            std::min(text.size(), dot + static_cast<size_t>(precision) + (precision ? 1 : 0)));
    }
    const double v = std::strtod(text.c_str(), nullptr);
    // Counts the digits before the dot: 120 gives 3, 0.5 gives 1, and 0 or 0.05 gives 0.
    const int digits = v > 0.0 ? static_cast<int>(std::log10(v)) + 1 : 0;
    KRVString shown;
    // The decimals and field width are set on the track's own unit handler, not on a copy. For 120
    // with precision 2 the field is 3 + 2 + 1 = 6 wide. The number is already in units, so it is
    // converted to internal first, because x_to_units expects an internal value.
    if (units) {
        units->set_decimals(precision);
        units->set_field_width(digits + precision + (precision > 0 ? 1 : 0));
        shown = units->x_to_units(units->inq_val_x_to_internal(v, true), true);
    } else {
        shown = KRVString(text.c_str());
    }
    XSheetFont* font = inq_font();
    if (!font) {
        return;
    }
    if (m_value_text_width < 0.0 || !(shown == m_value_text)) {
        m_value_text = shown;
        m_value_text_width = font->inq_string_width(shown, nullptr);
    }
    // The column is resized only when the value width really changes, so repeated calls with the
    // same numbers cause no new layout.
    if (m_value_text_width + 2.0 != m_value_width) {
        m_value_width = m_value_text_width + 2.0;
        update_width(inq_minimum_width());
    }
}

// The width of a single number does not depend on the display type, so only the sum is
// recalculated.
void DisplayNumericSubColumn::set_display_type(int type) {
    m_display_type = type;
    update_width(inq_minimum_width());
}

int DisplayNumericSubColumn::inq_precision() const {
    NumericSubColumn* track = inq_numeric_sub_column();
    return track ? track->inq_precision() : 2;
}

void DisplayNumericSubColumn::set_precision(int precision) {
    if (NumericSubColumn* track = inq_numeric_sub_column()) {
        track->set_precision(precision);
    }
    update_value_width();
}

// Created on first use, shared by all numeric columns and kept until the program ends. The cached
// text widths rely on this font staying the same.
XSheetFont* DisplayNumericSubColumn::inq_font() const {
    static XSheetFont* font = new XSheetFont(KRVFont::SansSerif, 8);
    return font;
}

ColumnSubInspector* DisplayNumericSubColumn::inq_column_sub_inspector() {
    return NumericColumnSubInspector::inq_inspector();
}

void DisplayNumericSubColumn::unit_offset_changed(double offset) {
    NumericSubColumn* track = inq_numeric_sub_column();
    if (track && track->inq_unit_handler()) {
        track->inq_unit_handler()->set_unit_offset(offset);
    }
}

void DisplayNumericSubColumn::draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                              const Vector2* offset) {
    NumericSubColumn* track = inq_numeric_sub_column();
    if (track && track->inq_unit_handler()) {
        // Used when there is no sheet, no installed services or no field chart ratio for the
        // scene. The ratio is set before the base class draws, and again on each draw, so a
        // changed scene ratio is picked up.
        double ratio = 48.0 / 35.0;
        XSheet* xsheet = inq_xsheet();
        XSheetSceneServices* services = XSheetSceneServices::inq_installed();
        double chart = 0.0;
        if (xsheet && services && services->inq_field_chart_ratio(xsheet->inq_scene(), &chart)) {
            ratio = chart;
        }
        track->inq_unit_handler()->set_aspect_ratio(ratio);
    }
    DisplaySubColumn::draw_foreground(painter, state, offset);
}

void DisplayNumericSubColumn::draw_vertical_grid(GraphicCanvasPainter_PBC* painter,
                                                 KRVDrawState state, const Vector2* offset) {
    NumericSubColumn* track = inq_numeric_sub_column();
    if (m_display_type != 311 && inq_contents_visible() && track) {
        const KRVRectangle clip = xsui::painter_clip(painter);
        const double left = m_top_point.x + (offset ? offset->x : 0.0);
        const int elements = track->inq_order();
        painter->setgray(0.8);
        for (int i = 0; i < elements; ++i) {
            // The line after the last element is drawn only for type 111. With two elements, 111
            // gets lines at one and two value widths, other types only at one, and 311 none at
            // all.
            if (i == elements - 1 && m_display_type != 111) {
                break;
            }
            const double x = left + (i + 1) * m_value_width;
            if (x >= clip.inq_left() - 1.0 && x <= clip.inq_right()) {
                draw_vertical_grid_line(painter, x, 0);
            }
        }
    }
    DisplaySubColumn::draw_vertical_grid(painter, state, offset);
}

// Right-aligns the text in rect, so numbers line up at their last digit. Only the last drawn
// text's width is cached, which helps when equal values follow each other. Positions are cut to
// whole pixels, and style 1 draws in grey.
void DisplayNumericSubColumn::draw_value_text(GraphicCanvasPainter_PBC* painter,
                                              const KRVRectangle& rect, int style,
                                              const KRVString& text) {
    XSheetFont* font = inq_font();
    if (m_drawn_width < 0.0 || !(text == m_drawn_text)) {
        m_drawn_text = text;
        m_drawn_width = font->inq_string_width(text, nullptr);
    }
    painter->set_font(font->inq_font());
    const Vector2 start = font->inq_draw_start();
    const double x = std::trunc(rect.inq_right() - m_drawn_width + start.x);
    const double y = std::trunc(rect.inq_bottom() + start.y);
    painter->setgray(style == 1 ? 0.4 : 0.0);
    painter->string_show(text, Vector2(x, y));
}

double DisplayNumericSubColumn::inq_bracket_width() const {
    return bracket_width(inq_font());
}

// Calls segment(i, j) for each key point, where j is the next key point. Points before the first
// key are skipped. With six points and keys at 1 and 3, the calls are (1, 3) and (3, 5); a key on
// the very last point gives i equal to j. A missing point at i ends the walk.
void DisplayNumericSubColumn::for_each_key_segment(
    const Fairing* curve, const std::function<bool(const FairingCP*)>& is_key,
    const std::function<void(int, int)>& segment) {
    const int count = curve->inq_number_of_cps();
    int i = 0;
    while (i < count) {
        const FairingCP* cp_i = curve->inq_control_point(i);
        if (!cp_i) {
            return;
        }
        if (!is_key(cp_i)) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < count && !is_key(curve->inq_control_point(j))) {
            ++j;
        }
        // Points after the last key belong to the last segment.
        const bool last = j >= count;
        segment(i, last ? count - 1 : j);
        if (last) {
            return;
        }
        i = j;
    }
}

void DisplayNumericSubColumn::fill_segment_ease(Fairing& ease, const Fairing* column_curve,
                                                KeyCell* key, int i, int j, double frames,
                                                int length) {
    // The column curve's stretch from point i to j, mapped onto the key's
    // span of frames and its rise of heights, is the key's own ease.
    const FairingCP* cp_i = column_curve->inq_control_point(i);
    const FairingCP* cp_j = column_curve->inq_control_point(j);
    // Key numbers count from 1 and curve positions from 0. With 100 frames between first and last,
    // a key at 11 and the next at 21 give f0 = 0.1 and span = 0.1, so x = 0.15 maps to 0.5. The
    // last key's span runs to the scene's end.
    const double f0 = (key->inq_number() - 1) / frames;
    KeyCell* next = key->inq_next_key();
    const double span = ((next ? next->inq_number() : length) - key->inq_number()) / frames;
    const double h0 = cp_i->inq_position().y;
    const double dy = cp_j->inq_position().y - h0;
    auto map = [&](const Vector2& p) {
        Vector2 q = p;
        // A span or rise near zero cannot be divided by, so that coordinate is left as it is on
        // the column curve.
        if (std::fabs(span) > 1e-8) {
            q.x = (p.x - f0) / span;
        }
        if (std::fabs(dy) > 1e-8) {
            q.y = (p.y - h0) / dy;
        }
        return q;
    };
    ease.create_empty_cps(j - i + 1);
    for (int k = 0; k <= j - i; ++k) {
        const FairingCP* from = column_curve->inq_control_point(i + k);
        FairingCP* to = ease.inq_control_point(k);
        const Vector2 position = map(from->inq_position());
        to->set_position(position);
        // The first point's first handle and the last point's second handle reach into the
        // neighbouring segments, so they are collapsed onto their points.
        to->set_first_handle(k == 0 ? position : map(from->inq_first_handle()));
        to->set_second_handle(k == j - i ? position : map(from->inq_second_handle()));
    }
}

// Compares each key's segment with what the key stores and records only the differences in value,
// while eases are recorded for every segment that is not a flat hold. The callbacks in how supply
// the key lookup, the hold test, the stored value and the event, so this walk knows nothing of the
// value's kind.
void DisplayNumericSubColumn::write_curve_back(Fairing* column_curve, NumericSubColumn* track,
                                               XSheet* xsheet, const CurveWriteBack& how) {
    // Heights from 0 to 1 stand for values from low to high: with 10 and 30, a height of 0.25 is
    // 15. The bounds are read once before any event is applied, so all keys are converted on the
    // same scale.
    const double low = track->inq_last_min();
    const double high = track->inq_last_max();
    auto value_of = [&](const FairingCP* cp) { return low + cp->inq_position().y * (high - low); };
    // Toggles the event before handing it to the sheet. A null label leaves out end_change, so the
    // change is not closed here.
    auto record = [&](ChangeEvt* evt, const char* label) {
        evt->toggle();
        xsheet->add_change_event(evt);
        if (label) {
            xsheet->end_change(label);
        }
    };
    const int length = track->inq_scene_length();
    const double frames = static_cast<double>(length - 1);
    for_each_key_segment(
        column_curve, [&](const FairingCP* cp) { return how.key_of(cp) != nullptr; },
        [&](int i, int j) {
            const FairingCP* cp_i = column_curve->inq_control_point(i);
            KeyCell* key = how.key_of(cp_i);
            const FairingCP* cp_j = column_curve->inq_control_point(j);
            const double v_i = value_of(cp_i);
            const double v_j = value_of(cp_j);
            bool flat = false;
            // A held key whose segment stays level within 1e-6 remains held and gets no ease,
            // though its value may still move. Otherwise its mode changes first, before value and
            // ease are recorded.
            if (how.holds(key)) {
                if (std::fabs(v_i - v_j) < 1e-6) {
                    flat = true;
                } else {
                    // A slope drawn from a held key makes it interpolate.
                    record(new KeyInterpChngEvt(key, interp_inbetween), how.interp_label);
                }
            }
            const double current = how.stored_value(key);
            auto* shown = dynamic_cast<DisplayKeyCell*>(key->inq_display_cell());
            if (shown && std::fabs(v_i - current) > 1e-6) {
                record(how.value_event(shown, current, v_i), how.value_label);
            }
            // On a one-frame scene there is no time axis to map the curve onto.
            if (!flat && j > i && frames > 0.0) {
                // The new ease starts with the in-between count of the key's present fairing, or 0
                // if it has none.
                Fairing ease(key->inq_fairing() ? key->inq_fairing()->inq_number_between() : 0);
                fill_segment_ease(ease, column_curve, key, i, j, frames, length);
                record(new KeyInterpChngEvt(key, &ease), how.ease_label);
            }
        });
}

// Only a track with a single element is handled, since a curve point carries just one height.
// Control points without a KeyCell yield null and so count as shape points inside a segment. The
// redraw is requested once, after all keys are written.
void DisplayNumericSubColumn::apply_fairing(Fairing* column_curve) {
    NumericSubColumn* track = inq_numeric_sub_column();
    XSheet* xsheet = inq_xsheet();
    if (!column_curve || !track || !xsheet || track->inq_order() != 1) {
        return;
    }
    CurveWriteBack how;
    how.key_of = [](const FairingCP* cp) { return dynamic_cast<KeyCell*>(cp->inq_key_cell()); };
    how.holds = [](KeyCell* key) { return key->inq_mode() == interp_hold; };
    how.stored_value = [track](KeyCell* key) { return track->inq_element(0, key->inq_number()); };
    how.value_event = [](DisplayKeyCell* shown, double stored, double value) -> ChangeEvt* {
        return new NumericValueChangeEvt(shown, stored, value, 0);
    };
    write_curve_back(column_curve, track, xsheet, how);
    set_needs_update();
}
