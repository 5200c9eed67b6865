#pragma once
// ColourInbetweenCell: an inbetween of a colour track, whose data is the
// colour blended in the track's colour space (ColourCellData). Made on
// demand, never stored.

#include "xsheet/model/NumericInbetweenCell.h"

class ColourKeyCell;

class ColourInbetweenCell : public NumericInbetweenCell {
  public:
    ColourInbetweenCell(ColourKeyCell* parent, int offset);
    ~ColourInbetweenCell() override;

    // A new ColourCellData blended for this inbetween.
    CellData* create_data() override;
};
