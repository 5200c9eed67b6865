#pragma once
// KRVDefaultUnitHandler: turns internal values into text in the user's unit
// and typed text back into internal values (docs/units.md).
//
// Internal values are scene units for lengths and positions (60 to the
// inch), degrees for angles and plain factors for scales. The handler holds
// the unit, the aspect ratio of the field chart (width / height; vertical
// field positions shrink by it), the unit offset (the value at the centre in
// "5000 Center" units) and the text format (decimals and field width).
//
// The bool of the x and y calls says whether the value is a position (true)
// or a size (false). In fields a position counts half-inch steps from the
// centre, as the field chart is labelled, while a size is a field size (a 12
// field is 12 inches wide); in "5000 Center" a position has the unit offset
// added and a size does not. The other units treat both alike. Deltas (the
// differences between positions) never carry the offset; lengths are sizes.
//
// Text is printf's "%*.*f" with the field width and decimals (so it may start
// with spaces; "-0.00" is written "0.00"). Typed text is read as one decimal
// number in the C locale with white space around it allowed; anything else
// ("abc", "12 fields", "") fails, and the value given is left as it was.

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVUnitType.h"

class KRVDefaultUnitHandler {
  public:
    // Fields, aspect ratio 48/35, unit offset 5000, 2 decimals, no padding.
    KRVDefaultUnitHandler();
    KRVDefaultUnitHandler(KRVUnitType unit, double aspect_ratio);

    // Any number is kept; a number that is not a unit converts as "No Units".
    void set_default_unit(KRVUnitType unit) { m_unit = unit; }
    KRVUnitType inq_default_unit() const { return m_unit; }
    // A ratio that is not a positive finite number is ignored.
    void set_aspect_ratio(double ratio);
    double inq_aspect_ratio() const { return m_aspect; }
    void set_unit_offset(double offset);
    double inq_unit_offset() const { return m_offset; }
    // Digits after the point, 0 to 15 (others are clamped).
    void set_decimals(int decimals);
    int inq_decimals() const { return m_decimals; }
    // The least number of characters of a text, 0 to 64 (others are clamped).
    void set_field_width(int width);
    int inq_field_width() const { return m_width; }

    // Internal value -> text in the unit.
    KRVString x_to_units(double value, bool position) const;
    KRVString y_to_units(double value, bool position) const;
    KRVString delta_x_to_units(double value, bool position) const;
    KRVString delta_y_to_units(double value, bool position) const;
    KRVString length_to_units(double value) const;

    // Internal value -> number in the unit.
    double inq_val_x_to_units(double value, bool position) const;
    double inq_val_y_to_units(double value, bool position) const;
    double inq_val_delta_x_to_units(double value, bool position) const;
    double inq_val_delta_y_to_units(double value, bool position) const;
    double inq_val_length_to_units(double value) const;

    // Number in the unit -> internal value.
    double inq_val_x_to_internal(double value, bool position) const;
    double inq_val_y_to_internal(double value, bool position) const;
    double inq_val_delta_x_to_internal(double value, bool position) const;
    double inq_val_delta_y_to_internal(double value, bool position) const;
    double inq_val_length_to_internal(double value) const;

    // Typed text in the unit -> internal value. True on success; on failure
    // value is left as it was.
    bool x_to_internal(const KRVString& text, double& value, bool position) const;
    bool y_to_internal(const KRVString& text, double& value, bool position) const;
    bool delta_x_to_internal(const KRVString& text, double& value, bool position) const;
    bool delta_y_to_internal(const KRVString& text, double& value, bool position) const;
    bool length_to_internal(const KRVString& text, double& value) const;

  private:
    enum class Kind { absolute, delta, length };

    // Scene units (or degrees, or factor) per one of the unit.
    double scale(bool vertical, Kind kind, bool position) const;
    bool uses_offset(Kind kind, bool position) const;
    double to_units(double value, bool vertical, Kind kind, bool position) const;
    double to_internal(double value, bool vertical, Kind kind, bool position) const;
    KRVString format(double value) const;
    bool parse(const KRVString& text, double& value, bool vertical, Kind kind, bool position) const;

    KRVUnitType m_unit;
    double m_aspect;
    double m_offset = 5000.0;
    int m_decimals = 2;
    int m_width = 0;
};

// The process's own handler, which follows the current scene's field chart.
KRVDefaultUnitHandler* inq_default_unit_handler();
