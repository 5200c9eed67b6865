#pragma once
// NumericXYKeyCell: a key of an east-west (X) or north-south (Y) position track. It adds nothing to
// a numeric key but its kind.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class NumericXYKeyCell : public NumericKeyCell {
  public:
    NumericXYKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit NumericXYKeyCell(const NumericXYKeyCell* source);
    explicit NumericXYKeyCell(KRVIStream& is);
    ~NumericXYKeyCell() override;

    KRV_DECLARE_PERSISTENT(NumericXYKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 22, the X and Y kind.
    unsigned long inq_type() const override;
};
