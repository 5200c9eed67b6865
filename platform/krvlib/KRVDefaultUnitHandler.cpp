/*
 * Converts between scene values and numbers or text in the chosen unit. The public conversions
 * only fix the axis and the kind, then meet in two inverse functions that divide or multiply by
 * one scale and, where it applies, add or subtract the offset. Text output formats the converted
 * number; text input is checked as a whole before it is converted and stored. The conversions read
 * the unit, aspect and offset at each call, so a setter affects later results only.
 */
#include "platform/krvlib/KRVDefaultUnitHandler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace {

constexpr double scene_units_per_inch = 60.0;
constexpr double default_aspect = 48.0 / 35.0;

}  // namespace

KRVDefaultUnitHandler::KRVDefaultUnitHandler()
    : m_unit(krv_unit_fields), m_aspect(default_aspect) {}

KRVDefaultUnitHandler::KRVDefaultUnitHandler(KRVUnitType unit, double aspect_ratio)
    : m_unit(unit), m_aspect(default_aspect) {
    // The default is already in place, so a ratio the setter rejects leaves 48/35.
    set_aspect_ratio(aspect_ratio);
}

void KRVDefaultUnitHandler::set_aspect_ratio(double ratio) {
    // Vertical field scales divide by this ratio, so a zero or NaN would spoil each vertical
    // result in fields.
    if (std::isfinite(ratio) && ratio > 0.0) {
        m_aspect = ratio;
    }
}

void KRVDefaultUnitHandler::set_unit_offset(double offset) {
    if (std::isfinite(offset)) {
        m_offset = offset;
    }
}

void KRVDefaultUnitHandler::set_decimals(int decimals) {
    m_decimals = std::clamp(decimals, 0, 15);
}

void KRVDefaultUnitHandler::set_field_width(int width) {
    m_width = std::clamp(width, 0, 64);
}

// Gives the internal size of one displayed unit; to_units divides by it and to_internal
// multiplies, so both directions stay in step when a case changes. The arguments matter only in
// fields.
double KRVDefaultUnitHandler::scale(bool vertical, Kind kind, bool position) const {
    switch (m_unit) {
        case krv_unit_fields: {
            // The field chart is labelled every half inch from the centre
            // across, and every half inch divided by the aspect ratio up; a
            // field size is the chart's whole width in inches.
            bool step = kind != Kind::length && position;
            // A position step is 60 / 2 = 30 units and a size step 60, so 90 units across read as
            // 3 fields from the centre but as a size of 1.5.
            double across = step ? scene_units_per_inch / 2.0 : scene_units_per_inch;
            // With the default aspect, one vertical position step is 30 / (48/35) = 21.875 units.
            return vertical ? across / m_aspect : across;
        }
        case krv_unit_inches:
            return scene_units_per_inch;
        case krv_unit_hundredths:
            return scene_units_per_inch / 100.0;
        case krv_unit_centimeters:
            return scene_units_per_inch / 2.54;
        case krv_unit_millimeters:
            return scene_units_per_inch / 25.4;
        case krv_unit_pixels:
            return 1.0;
        case krv_unit_5000_center:
            return scene_units_per_inch / 100.0;
        case krv_unit_percent:
            // Internal factors are fractions, so 0.5 / 0.01 shows as 50.
            return 0.01;
        case krv_unit_degrees:
            return 1.0;
        case krv_unit_radians:
            // Internal angles are degrees, so 180 divided by this shows as pi.
            return 180.0 / std::numbers::pi;
        default:
            return 1.0;
    }
}

bool KRVDefaultUnitHandler::uses_offset(Kind kind, bool position) const {
    // A delta is the difference of two positions, so the offset cancels: 5100 less 5000 is 100.
    return m_unit == krv_unit_5000_center && kind == Kind::absolute && position;
}

double KRVDefaultUnitHandler::to_units(double value, bool vertical, Kind kind,
                                       bool position) const {
    // The offset is in displayed units, so it is added after the division. In 5000 Center an x of
    // 60 gives 60 / 0.6 = 100, then 5100.
    double units = value / scale(vertical, kind, position);
    return uses_offset(kind, position) ? units + m_offset : units;
}

double KRVDefaultUnitHandler::to_internal(double value, bool vertical, Kind kind,
                                          bool position) const {
    // Undoes to_units in reverse order: 5100 - 5000 = 100, and 100 * 0.6 is 60 again.
    if (uses_offset(kind, position)) {
        value -= m_offset;
    }
    return value * scale(vertical, kind, position);
}

KRVString KRVDefaultUnitHandler::format(double value) const {
    char text[512];
    // %f writes large values in full: up to 309 digits before the point, plus sign, point and 15
    // decimals, is 326 characters. The clamps on decimals and width keep that within the buffer.
    std::snprintf(text, sizeof text, "%*.*f", m_width, m_decimals, value);
    // A value that rounds to zero is shown without a minus sign.
    std::string_view t(text);
    // Tests the printed text because the number of decimals decides what rounds to zero: -0.004
    // prints as "-0.00" with two decimals but as "-0.004" with three. Printing 0.0 afresh, instead
    // of cutting the sign, keeps the field width.
    if (t.find('-') != std::string_view::npos &&
        t.find_first_of("123456789") == std::string_view::npos) {
        std::snprintf(text, sizeof text, "%*.*f", m_width, m_decimals, 0.0);
    }
    return KRVString(text);
}

bool KRVDefaultUnitHandler::parse(const KRVString& text, double& value, bool vertical, Kind kind,
                                  bool position) const {
    std::string_view t(text.str());
    const char* space = " \t\r\n\f\v";
    std::size_t first = t.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return false;
    }
    t = t.substr(first, t.find_last_not_of(space) - first + 1);
    // std::from_chars takes no leading plus, so it is removed here. "+-5" has to be refused by
    // hand, or it would then read as -5.
    if (t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            return false;
        }
    }
    double number = 0.0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
    // The number must fill the trimmed text, so "1.5x" fails with end at the x. from_chars also
    // reads "inf" and "nan", which the finite test turns away.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(number)) {
        return false;
    }
    value = to_internal(number, vertical, kind, position);
    return true;
}

KRVString KRVDefaultUnitHandler::x_to_units(double value, bool position) const {
    return format(to_units(value, false, Kind::absolute, position));
}

KRVString KRVDefaultUnitHandler::y_to_units(double value, bool position) const {
    return format(to_units(value, true, Kind::absolute, position));
}

KRVString KRVDefaultUnitHandler::delta_x_to_units(double value, bool position) const {
    return format(to_units(value, false, Kind::delta, position));
}

KRVString KRVDefaultUnitHandler::delta_y_to_units(double value, bool position) const {
    return format(to_units(value, true, Kind::delta, position));
}

KRVString KRVDefaultUnitHandler::length_to_units(double value) const {
    // A length has no axis, so the length calls pass false for vertical and the aspect ratio
    // leaves it alone.
    return format(to_units(value, false, Kind::length, false));
}

double KRVDefaultUnitHandler::inq_val_x_to_units(double value, bool position) const {
    return to_units(value, false, Kind::absolute, position);
}

double KRVDefaultUnitHandler::inq_val_y_to_units(double value, bool position) const {
    return to_units(value, true, Kind::absolute, position);
}

double KRVDefaultUnitHandler::inq_val_delta_x_to_units(double value, bool position) const {
    return to_units(value, false, Kind::delta, position);
}

double KRVDefaultUnitHandler::inq_val_delta_y_to_units(double value, bool position) const {
    return to_units(value, true, Kind::delta, position);
}

double KRVDefaultUnitHandler::inq_val_length_to_units(double value) const {
    return to_units(value, false, Kind::length, false);
}

double KRVDefaultUnitHandler::inq_val_x_to_internal(double value, bool position) const {
    return to_internal(value, false, Kind::absolute, position);
}

double KRVDefaultUnitHandler::inq_val_y_to_internal(double value, bool position) const {
    return to_internal(value, true, Kind::absolute, position);
}

double KRVDefaultUnitHandler::inq_val_delta_x_to_internal(double value, bool position) const {
    return to_internal(value, false, Kind::delta, position);
}

double KRVDefaultUnitHandler::inq_val_delta_y_to_internal(double value, bool position) const {
    return to_internal(value, true, Kind::delta, position);
}

double KRVDefaultUnitHandler::inq_val_length_to_internal(double value) const {
    return to_internal(value, false, Kind::length, false);
}

// Passes the same axis and kind as inq_val_x_to_internal, so typed text and plain numbers convert
// alike; the other text calls pair up in the same way and must be kept matched.
bool KRVDefaultUnitHandler::x_to_internal(const KRVString& text, double& value,
                                          bool position) const {
    return parse(text, value, false, Kind::absolute, position);
}

bool KRVDefaultUnitHandler::y_to_internal(const KRVString& text, double& value,
                                          bool position) const {
    return parse(text, value, true, Kind::absolute, position);
}

bool KRVDefaultUnitHandler::delta_x_to_internal(const KRVString& text, double& value,
                                                bool position) const {
    return parse(text, value, false, Kind::delta, position);
}

bool KRVDefaultUnitHandler::delta_y_to_internal(const KRVString& text, double& value,
                                                bool position) const {
    return parse(text, value, true, Kind::delta, position);
}

bool KRVDefaultUnitHandler::length_to_internal(const KRVString& text, double& value) const {
    return parse(text, value, false, Kind::length, false);
}

KRVDefaultUnitHandler* inq_default_unit_handler() {
    // Built on the first call and kept for the life of the process. Callers share this one object,
    // so a unit or format set through the pointer affects them all, and none may delete it.
    static KRVDefaultUnitHandler handler;
    return &handler;
}
