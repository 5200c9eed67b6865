#pragma once
// ScaleSubColumn: a numeric track of one scale factor (1.0 is the original
// size).
//
// A new track shows 1.0 where no key is, keeps its keys at 1e-9 or above
// (a key set to 0.0 or below holds 1e-9) and below 1e10, and shows its
// values in the unit of the setting "ScaleUnitType" (percent, 9, when unset)
// with the precision of "ScalePrecision" (when unset, the precision the
// numeric track took from "NumericPrecision"). Its keys are of the scale kind
// (ScaleKeyCell).
//
// Stream form: the NumericSubColumn part only; writing one asks readers for
// system version 116 or later. Reading a stream older than 116 sets the blank
// value to 1.0 whatever was stored; the minimum is always (1e-9, 1e-9).

#include "xsheet/model/NumericSubColumn.h"

class ScaleSubColumn : public NumericSubColumn {
  public:
    static constexpr int stored_blank_since_version = 116;

    ScaleSubColumn();
    ScaleSubColumn(const ScaleSubColumn* source, bool copy_cells);
    explicit ScaleSubColumn(KRVIStream& is);
    ~ScaleSubColumn() override;

    KRV_DECLARE_PERSISTENT(ScaleSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 11, the scale kind.
    unsigned long inq_type() const override;
    // A new unplaced ScaleKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // True.
    bool is_percentage_column() const override;
    // The stored unit type.
    KRVUnitType inq_unit_type() const override;
};
