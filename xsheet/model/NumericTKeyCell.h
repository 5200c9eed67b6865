#pragma once
// NumericTKeyCell: a key of a T track (an east-west and north-south pair). It adds nothing to a
// numeric key but its kind.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class NumericTKeyCell : public NumericKeyCell {
  public:
    NumericTKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit NumericTKeyCell(const NumericTKeyCell* source);
    explicit NumericTKeyCell(KRVIStream& is);
    ~NumericTKeyCell() override;

    KRV_DECLARE_PERSISTENT(NumericTKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 21, the T kind.
    unsigned long inq_type() const override;
};
