#pragma once
// AngleSubColumn: a numeric track of one rotation angle, held in degrees.
//
// A new track shows its values in the unit of the setting "AngleUnitType"
// (degrees, 10, when unset) with the precision of "AnglePrecision" (when
// unset, the precision the numeric track took from "NumericPrecision").
// Limits -1e10 and 1e10, blank value 0.0. Its keys are of the angle kind
// (AngleKeyCell), and is_increasing of its keys is inverted.
//
// Stream form: the NumericSubColumn part only.

#include "xsheet/model/NumericSubColumn.h"

class AngleSubColumn : public NumericSubColumn {
  public:
    AngleSubColumn();
    AngleSubColumn(const AngleSubColumn* source, bool copy_cells);
    explicit AngleSubColumn(KRVIStream& is);
    ~AngleSubColumn() override;

    KRV_DECLARE_PERSISTENT(AngleSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 12, the angle kind.
    unsigned long inq_type() const override;
    // A new unplaced AngleKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // True.
    bool is_angle_column() const override;
    // The stored unit type.
    KRVUnitType inq_unit_type() const override;
};
