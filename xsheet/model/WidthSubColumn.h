#pragma once
// WidthSubColumn: a numeric track of one camera width in scene units.
//
// Where no key is, every element shows the track's own blank value (720.0,
// the nominal camera width, when made), whatever the default values say.
// Keys are kept at 1e-9 or above and below 1e10. Values are shown in the
// unit of the setting "WidthUnitType" (inches, 2, when unset) with the
// precision of "WidthPrecision" (when unset, the precision the numeric track
// took from "NumericPrecision"). Its keys are of the width kind
// (WidthKeyCell).
//
// Stream form: the NumericSubColumn part, then the blank value (double).
// The minimum is (1e-9, 1e-9) after reading.

#include "xsheet/model/NumericSubColumn.h"

class WidthSubColumn : public NumericSubColumn {
  public:
    WidthSubColumn();
    // The numeric copy and the blank value.
    WidthSubColumn(const WidthSubColumn* source, bool copy_cells);
    explicit WidthSubColumn(KRVIStream& is);
    ~WidthSubColumn() override;

    KRV_DECLARE_PERSISTENT(WidthSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 13, the width kind.
    unsigned long inq_type() const override;
    // A new unplaced WidthKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // The track's blank value, for any element.
    double inq_blank_value(int element) const override;

    // Sets the blank value; nobody is told (callers report the frames).
    void set_blank_value(double value) { m_blank = value; }

  private:
    double m_blank = 720.0;
};
