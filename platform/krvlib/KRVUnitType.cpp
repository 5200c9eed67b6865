/*
 * Answers whether a number is a unit, what the unit is called and what it measures. The name comes
 * from a table guarded by the validity test, the dimension from a separate switch, so a new unit
 * has to be entered in both.
 */
#include "platform/krvlib/KRVUnitType.h"

namespace {

const char* const unit_names[krv_unit_count] = {
    "Fields", "Inches",      "Hundredths", "Centimeters", "Millimeters", "No Units",
    "Pixels", "5000 Center", "Percent",    "Degrees",     "Radians"};

}  // namespace

bool inq_is_valid_unit(KRVUnitType unit) {
    return unit >= 1 && unit <= krv_unit_count;
}

KRVString inq_name_for_unit(KRVUnitType unit) {
    // Units count from 1, the table from 0: unit 4 reads entry 3, "Centimeters".
    return inq_is_valid_unit(unit) ? KRVString(unit_names[unit - 1]) : KRVString();
}

KRVDimensionType inq_dimension_type_for_unit(KRVUnitType unit) {
    switch (unit) {
        case krv_unit_fields:
        case krv_unit_inches:
        case krv_unit_hundredths:
        case krv_unit_centimeters:
        case krv_unit_millimeters:
        case krv_unit_pixels:
        case krv_unit_5000_center:
            return krv_dimension_length;
        case krv_unit_no_units:
            return krv_dimension_number;
        case krv_unit_percent:
            return krv_dimension_ratio;
        case krv_unit_degrees:
        case krv_unit_radians:
            return krv_dimension_angle;
        default:
            return krv_dimension_unknown;
    }
}
