// Units: every unit's conversions both ways, typed text that fails, the text
// format, unit names and dimensions, and camera ratios.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/krvlib/CameraType.h"
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVUnitType.h"

namespace {

// Checks the unit handler and its unit and camera lookup functions against fixed expected values.
// A table-driven test sends scene values out to text and back through two small dispatch helpers,
// which turn a row's data into a call on the handler. The other tests call the handler directly
// for exact numbers, rejected text, formatting, limits and defaults. Most handlers are local to a
// test, but one test changes the handler shared by the whole process and must put its ratio back.
enum class Call { x, y, delta_x, delta_y, length };

// One row serves both directions: internal must print as text, and text must parse back to roughly
// internal. The text relies on a new handler's defaults of 2 decimals and field width 0, since the
// table test sets neither.
struct Conversion {
    KRVUnitType unit;
    Call call;
    // Chooses between two scales in fields. An x value of 720 is 12.00 as a size (720 / 60), but
    // would be 24 as a position (720 / 30). Length rows carry the flag only to fill the column,
    // because the length calls take no such argument.
    bool position;
    double internal;   // scene units, degrees or a factor
    const char* text;  // with 2 decimals, no padding
};

KRVString to_text(const KRVDefaultUnitHandler& h, Call call, double v, bool position) {
    switch (call) {
        case Call::x:
            return h.x_to_units(v, position);
        case Call::y:
            return h.y_to_units(v, position);
        case Call::delta_x:
            return h.delta_x_to_units(v, position);
        case Call::delta_y:
            return h.delta_y_to_units(v, position);
        case Call::length:
            return h.length_to_units(v);
    }
    // Reached only if call holds a value outside the enumerators. Without a return here, control
    // would run off the end of a non-void function.
    return KRVString();
}

// The reverse of to_text. The result reports whether the text was accepted, and the number itself
// comes back through v, so a caller has to check the result before using v.
bool from_text(const KRVDefaultUnitHandler& h, Call call, const char* text, double& v,
               bool position) {
    switch (call) {
        case Call::x:
            return h.x_to_internal(KRVString(text), v, position);
        case Call::y:
            return h.y_to_internal(KRVString(text), v, position);
        case Call::delta_x:
            return h.delta_x_to_internal(KRVString(text), v, position);
        case Call::delta_y:
            return h.delta_y_to_internal(KRVString(text), v, position);
        case Call::length:
            return h.length_to_internal(KRVString(text), v);
    }
    return false;
}

}  // namespace

TEST(Units, EveryUnitConvertsBothWays) {
    // Field chart 4:3, unit offset 5000, scene units 60 to the inch.
    const Conversion table[] = {
        // Fields: positions count half-inch steps, vertical ones shrunk by
        // the aspect ratio; sizes count whole inches (a 12 field).
        {krv_unit_fields, Call::x, true, 90.0, "3.00"},
        {krv_unit_fields, Call::y, true, 67.5, "3.00"},
        {krv_unit_fields, Call::x, false, 720.0, "12.00"},
        {krv_unit_fields, Call::y, false, 540.0, "12.00"},
        {krv_unit_fields, Call::delta_x, true, -30.0, "-1.00"},
        {krv_unit_fields, Call::delta_y, true, 22.5, "1.00"},
        {krv_unit_fields, Call::delta_x, false, 60.0, "1.00"},
        {krv_unit_fields, Call::length, false, 720.0, "12.00"},
        {krv_unit_inches, Call::x, true, 90.0, "1.50"},
        {krv_unit_inches, Call::y, true, 90.0, "1.50"},
        {krv_unit_inches, Call::length, false, 720.0, "12.00"},
        {krv_unit_hundredths, Call::x, true, 90.0, "150.00"},
        {krv_unit_hundredths, Call::delta_y, true, -6.0, "-10.00"},
        {krv_unit_centimeters, Call::x, true, 60.0, "2.54"},
        {krv_unit_centimeters, Call::y, false, 600.0, "25.40"},
        {krv_unit_millimeters, Call::x, true, 60.0, "25.40"},
        {krv_unit_millimeters, Call::length, false, 6.0, "2.54"},
        {krv_unit_no_units, Call::x, true, 12.5, "12.50"},
        {krv_unit_no_units, Call::y, true, -3.25, "-3.25"},
        {krv_unit_pixels, Call::x, true, 720.0, "720.00"},
        {krv_unit_pixels, Call::y, true, 540.0, "540.00"},
        // 5000 Center: hundredths of an inch, positions counted from the
        // unit offset at the centre.
        {krv_unit_5000_center, Call::x, true, 60.0, "5100.00"},
        {krv_unit_5000_center, Call::y, true, -60.0, "4900.00"},
        {krv_unit_5000_center, Call::x, false, 60.0, "100.00"},
        {krv_unit_5000_center, Call::delta_x, true, 60.0, "100.00"},
        {krv_unit_5000_center, Call::length, false, 720.0, "1200.00"},
        {krv_unit_percent, Call::x, true, 1.0, "100.00"},
        {krv_unit_percent, Call::x, false, 0.5, "50.00"},
        {krv_unit_degrees, Call::x, true, 45.0, "45.00"},
        {krv_unit_degrees, Call::delta_x, true, -90.0, "-90.00"},
        {krv_unit_radians, Call::x, true, 90.0, "1.57"},
        {krv_unit_radians, Call::y, true, 180.0, "3.14"},
        // Not a unit: values pass through.
        {0, Call::x, true, 7.0, "7.00"},
        {12, Call::y, true, 7.0, "7.00"},
    };
    for (const Conversion& c : table) {
        // A new handler per row keeps settings from carrying over. The 4:3 ratio matters to the
        // vertical field rows: 67.5 * 4/3 / 30 gives 3.00.
        KRVDefaultUnitHandler h(c.unit, 4.0 / 3.0);
        SCOPED_TRACE(std::string(inq_name_for_unit(c.unit).str()) + " " + c.text);
        EXPECT_EQ(to_text(h, c.call, c.internal, c.position), c.text);
        // No row expects a value near this one, so a conversion that returned true without writing
        // its result would still fail the comparison below.
        double back = -12345.0;
        // A failed parse ends the whole test here, so the rows after it are not run.
        ASSERT_TRUE(from_text(h, c.call, c.text, back, c.position));
        // The text is rounded to 2 decimals, so the way back can't be exact. 90 degrees prints as
        // 1.57, which parses to about 89.95; the tolerance for that row is 0.45. The small
        // constant keeps the tolerance above zero even for an internal value of 0.
        EXPECT_NEAR(back, c.internal, std::abs(c.internal) * 5e-3 + 1e-9);
    }
}

// Uses the numeric calls, which skip text and its rounding, so results are compared as doubles
// without the table's wide tolerance.
TEST(Units, NumbersConvertExactlyBothWays) {
    KRVDefaultUnitHandler h(krv_unit_radians, 1.5);
    EXPECT_DOUBLE_EQ(h.inq_val_x_to_units(180.0, true), std::numbers::pi);
    EXPECT_DOUBLE_EQ(h.inq_val_x_to_internal(std::numbers::pi, true), 180.0);
    // Changing the unit keeps the ratio of 1.5 given at construction. One vertical field is then
    // 30 / 1.5 = 20 scene units, and two are 40.
    h.set_default_unit(krv_unit_fields);
    EXPECT_DOUBLE_EQ(h.inq_val_y_to_units(20.0, true), 1.0);
    EXPECT_DOUBLE_EQ(h.inq_val_y_to_internal(1.0, true), 20.0);
    EXPECT_DOUBLE_EQ(h.inq_val_delta_y_to_internal(2.0, true), 40.0);
    EXPECT_DOUBLE_EQ(h.inq_val_delta_x_to_units(60.0, false), 1.0);
    EXPECT_DOUBLE_EQ(h.inq_val_length_to_internal(12.0), 720.0);
    EXPECT_DOUBLE_EQ(h.inq_val_length_to_units(720.0), 12.0);
    h.set_default_unit(krv_unit_5000_center);
    // The offset applies to positions only. 4100 is 100 hundredths past 4000, so one inch or 60
    // scene units, while a delta of 60 gives plain 100.
    h.set_unit_offset(4000.0);
    EXPECT_DOUBLE_EQ(h.inq_val_x_to_units(0.0, true), 4000.0);
    EXPECT_DOUBLE_EQ(h.inq_val_y_to_internal(4100.0, true), 60.0);
    EXPECT_DOUBLE_EQ(h.inq_val_delta_y_to_units(60.0, true), 100.0);
}

TEST(Units, TextThatIsNotOneNumberFailsAndLeavesTheValue) {
    KRVDefaultUnitHandler h(krv_unit_inches, 4.0 / 3.0);
    // The whole text has to be one finite decimal number. Trailing words, a comma, doubled signs
    // and hex are refused, as are nan, inf and 1e999, which is too large for a double.
    for (const char* bad : {"abc", "", "   ", "12 fields", "1,5", "3.0.1", "nan", "inf", "+-3",
                            "0x10", "--1", "1e999"}) {
        double v = 42.0;
        EXPECT_FALSE(h.x_to_internal(KRVString(bad), v, true)) << bad;
        EXPECT_FALSE(h.y_to_internal(KRVString(bad), v, true)) << bad;
        EXPECT_FALSE(h.delta_x_to_internal(KRVString(bad), v, true)) << bad;
        EXPECT_FALSE(h.delta_y_to_internal(KRVString(bad), v, false)) << bad;
        EXPECT_FALSE(h.length_to_internal(KRVString(bad), v)) << bad;
        // All five calls share v, so one check after them shows that none of the failures wrote to
        // it.
        EXPECT_EQ(v, 42.0) << bad;
    }
    // Blanks around the number, a leading plus, a missing leading zero and an exponent are
    // accepted. Each expected value is the inches times 60.
    for (const auto& [good, expected] : {std::pair<const char*, double>{" +2.5\t", 150.0},
                                         {"-1", -60.0},
                                         {".5", 30.0},
                                         {"1e1", 600.0}}) {
        double v = 0.0;
        EXPECT_TRUE(h.x_to_internal(KRVString(good), v, true)) << good;
        EXPECT_DOUBLE_EQ(v, expected) << good;
    }
}

TEST(Units, TextFollowsTheFieldWidthAndDecimals) {
    KRVDefaultUnitHandler h(krv_unit_inches, 4.0 / 3.0);
    h.set_field_width(10);
    h.set_decimals(2);
    EXPECT_EQ(h.x_to_units(90.0, true), "      1.50");
    h.set_decimals(0);
    // The width counts the whole text, so with no decimals 1.5 becomes 2 behind nine spaces.
    EXPECT_EQ(h.x_to_units(90.0, true), "         2");
    h.set_field_width(0);
    h.set_decimals(3);
    EXPECT_EQ(h.x_to_units(-0.01, true), "0.000");  // no "-0.000"
    // -0.06 / 60 is -0.001, which survives rounding to 3 decimals and so keeps its sign; -0.01 /
    // 60 rounds to zero and loses it.
    EXPECT_EQ(h.x_to_units(-0.06, true), "-0.001");
    // Out-of-range settings are clamped rather than refused: decimals to 0 through 15, and the
    // field width to at most 64.
    h.set_decimals(-4);
    EXPECT_EQ(h.inq_decimals(), 0);
    h.set_decimals(99);
    EXPECT_EQ(h.inq_decimals(), 15);
    h.set_field_width(1000);
    EXPECT_EQ(h.inq_field_width(), 64);
}

TEST(Units, HandlerSettingsAndTheProcessHandler) {
    KRVDefaultUnitHandler h;
    EXPECT_EQ(h.inq_default_unit(), krv_unit_fields);
    EXPECT_DOUBLE_EQ(h.inq_aspect_ratio(), 48.0 / 35.0);
    EXPECT_EQ(h.inq_unit_offset(), 5000.0);
    EXPECT_EQ(h.inq_decimals(), 2);
    EXPECT_EQ(h.inq_field_width(), 0);
    // A ratio that would divide by zero (or worse) is ignored.
    h.set_aspect_ratio(0.0);
    h.set_aspect_ratio(-1.0);
    h.set_aspect_ratio(std::nan(""));
    EXPECT_DOUBLE_EQ(h.inq_aspect_ratio(), 48.0 / 35.0);
    // The constructor applies the same rule, falling back to the default ratio when given 0.
    EXPECT_DOUBLE_EQ(KRVDefaultUnitHandler(krv_unit_inches, 0.0).inq_aspect_ratio(), 48.0 / 35.0);

    KRVDefaultUnitHandler* global = inq_default_unit_handler();
    ASSERT_EQ(global, inq_default_unit_handler());
    global->set_aspect_ratio(16.0 / 9.0);
    // Reads through a second call to show that the change was made on the shared handler and not
    // on a copy.
    EXPECT_DOUBLE_EQ(inq_default_unit_handler()->inq_aspect_ratio(), 16.0 / 9.0);
    // The shared handler outlives this test, so leaving 16:9 in it would affect later tests in the
    // same process that read its ratio.
    global->set_aspect_ratio(48.0 / 35.0);
}

TEST(Units, NamesAndDimensionsInTheirFixedOrder) {
    const char* names[] = {"Fields",      "Inches",   "Hundredths", "Centimeters",
                           "Millimeters", "No Units", "Pixels",     "5000 Center",
                           "Percent",     "Degrees",  "Radians"};
    const KRVDimensionType dims[] = {
        krv_dimension_length, krv_dimension_length, krv_dimension_length, krv_dimension_length,
        krv_dimension_length, krv_dimension_number, krv_dimension_length, krv_dimension_length,
        krv_dimension_ratio,  krv_dimension_angle,  krv_dimension_angle};
    // Unit numbers start at 1 and the arrays at 0, hence i + 1. Both arrays need an entry for each
    // unit up to krv_unit_count, in the same order, or the loop reads past their ends.
    for (int i = 0; i < krv_unit_count; ++i) {
        EXPECT_EQ(inq_name_for_unit(i + 1), names[i]);
        EXPECT_EQ(inq_dimension_type_for_unit(i + 1), dims[i]);
        EXPECT_TRUE(inq_is_valid_unit(i + 1));
    }
    // 0 and 12 sit just outside the valid range of 1 to 11. Adding a twelfth unit means changing
    // this list and the pass-through row for 12 in the conversion table.
    for (int bad : {0, 12, -1}) {
        EXPECT_TRUE(inq_name_for_unit(bad).is_null());
        EXPECT_EQ(inq_dimension_type_for_unit(bad), krv_dimension_unknown);
        EXPECT_FALSE(inq_is_valid_unit(bad));
    }
}

TEST(Units, CameraRatios) {
    // Equal to 48 / 35, the ratio a default-constructed handler starts with.
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(krv_camera_academy_35mm), 1.3714285714285714);
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(krv_camera_tv), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(krv_camera_hdtv), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(krv_camera_us_widescreen), 1.85);
    // A plausibility check over types 1 to 13, bounds included; only the ratios named above are
    // pinned to exact values.
    for (int type = 1; type <= 13; ++type) {
        EXPECT_GE(inq_ratio_for_camera(type), 1.3) << type;
        EXPECT_LE(inq_ratio_for_camera(type), 2.8) << type;
    }
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(krv_camera_user_defined), 4.0 / 3.0);
    // A type number that isn't known gets the same 4:3 fallback as the user-defined camera, so
    // callers receive a usable ratio and not zero.
    EXPECT_DOUBLE_EQ(inq_ratio_for_camera(99), 4.0 / 3.0);
}
