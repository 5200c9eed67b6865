#pragma once
// AngleKeyCell: a key of an angle track (rotation in degrees). It adds nothing to a numeric key but
// its kind.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class AngleKeyCell : public NumericKeyCell {
  public:
    AngleKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit AngleKeyCell(const AngleKeyCell* source);
    explicit AngleKeyCell(KRVIStream& is);
    ~AngleKeyCell() override;

    KRV_DECLARE_PERSISTENT(AngleKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 12, the angle kind.
    unsigned long inq_type() const override;
};
