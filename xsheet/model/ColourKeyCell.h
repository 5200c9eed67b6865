#pragma once
// ColourKeyCell: a key of a colour track. Its data is a ColourCellData; its
// inbetweens blend colours in the track's colour space.
//
// Stream form: the NumericKeyCell part only.

#include "xsheet/model/NumericKeyCell.h"

class ColourKeyCell : public NumericKeyCell {
  public:
    ColourKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit ColourKeyCell(const ColourKeyCell* source);
    explicit ColourKeyCell(KRVIStream& is);
    ~ColourKeyCell() override;

    KRV_DECLARE_PERSISTENT(ColourKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // A new ColourCellData at the track's blank values.
    CellData* create_data() override;
    // 8, the colour kind.
    unsigned long inq_type() const override;
    // A new ColourInbetweenCell of this key at offset.
    InbetweenCell* create_inbetween(int offset) override;
};
