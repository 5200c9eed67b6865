#pragma once
// NumericTSubColumn: a numeric track of a position as one pair, east-west
// in element 0 and north-south in element 1 (the combined mode of a move
// column). Limits -1e10 and 1e10, blank values (0, 0), the unit and
// precision of the numeric track. Its keys are of the T kind
// (NumericTKeyCell).
//
// Stream form: the NumericSubColumn part only.

#include "xsheet/model/NumericSubColumn.h"

class NumericTSubColumn : public NumericSubColumn {
  public:
    NumericTSubColumn();
    NumericTSubColumn(const NumericTSubColumn* source, bool copy_cells);
    explicit NumericTSubColumn(KRVIStream& is);
    ~NumericTSubColumn() override;

    KRV_DECLARE_PERSISTENT(NumericTSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 21, the T kind.
    unsigned long inq_type() const override;
    // A new unplaced NumericTKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // True.
    bool is_t_column() const override;
};
