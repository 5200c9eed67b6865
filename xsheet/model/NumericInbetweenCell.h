#pragma once
// NumericInbetweenCell: an inbetween of a numeric track. Its data, made on
// first use, holds the values its track's policy computes from the
// neighbouring keys. Never stored.

#include "xsheet/model/InbetweenCell.h"

class NumericKeyCell;

class NumericInbetweenCell : public InbetweenCell {
  public:
    NumericInbetweenCell(NumericKeyCell* parent, int offset);
    ~NumericInbetweenCell() override;

    // Numeric data of the parent track's element count.
    CellData* create_data() override;
};
