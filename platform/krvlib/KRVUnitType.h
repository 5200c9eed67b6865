#pragma once
// KRVUnitType: the units in which values are shown to and typed by the user
// (docs/units.md). The numbers are stored in scenes and settings and never
// change.

#include "platform/krvlib/KRVString.h"

using KRVUnitType = int;

constexpr KRVUnitType krv_unit_fields = 1;
constexpr KRVUnitType krv_unit_inches = 2;
constexpr KRVUnitType krv_unit_hundredths = 3;
constexpr KRVUnitType krv_unit_centimeters = 4;
constexpr KRVUnitType krv_unit_millimeters = 5;
constexpr KRVUnitType krv_unit_no_units = 6;
constexpr KRVUnitType krv_unit_pixels = 7;
constexpr KRVUnitType krv_unit_5000_center = 8;
constexpr KRVUnitType krv_unit_percent = 9;
constexpr KRVUnitType krv_unit_degrees = 10;
constexpr KRVUnitType krv_unit_radians = 11;
constexpr int krv_unit_count = 11;

// What a unit measures. Values in units of different dimensions cannot stand
// for one another.
enum KRVDimensionType {
    krv_dimension_unknown = 0,  // not a unit
    krv_dimension_length = 1,   // fields, inches, hundredths, cm, mm, pixels, 5000 center
    krv_dimension_number = 2,   // no units
    krv_dimension_ratio = 3,    // percent
    krv_dimension_angle = 4,    // degrees, radians
};

// True for 1 to 11.
bool inq_is_valid_unit(KRVUnitType unit);
// "Fields", "Inches", "Hundredths", "Centimeters", "Millimeters", "No Units",
// "Pixels", "5000 Center", "Percent", "Degrees", "Radians" for 1 to 11; empty
// for anything else.
KRVString inq_name_for_unit(KRVUnitType unit);
KRVDimensionType inq_dimension_type_for_unit(KRVUnitType unit);
