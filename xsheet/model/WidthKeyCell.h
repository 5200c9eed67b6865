#pragma once
// WidthKeyCell: a key of a width track (a camera width in scene units). It adds nothing to a
// numeric key but its kind.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class WidthKeyCell : public NumericKeyCell {
  public:
    WidthKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit WidthKeyCell(const WidthKeyCell* source);
    explicit WidthKeyCell(KRVIStream& is);
    ~WidthKeyCell() override;

    KRV_DECLARE_PERSISTENT(WidthKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // 13, the width kind.
    unsigned long inq_type() const override;
};
