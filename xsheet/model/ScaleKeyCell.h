#pragma once
// ScaleKeyCell: a key of a scale track (a factor, never below 1e-9). It adds nothing to a numeric
// key but its kind.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class ScaleKeyCell : public NumericKeyCell {
  public:
    ScaleKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit ScaleKeyCell(const ScaleKeyCell* source);
    explicit ScaleKeyCell(KRVIStream& is);
    ~ScaleKeyCell() override;

    KRV_DECLARE_PERSISTENT(ScaleKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 11, the scale kind.
    unsigned long inq_type() const override;
};
