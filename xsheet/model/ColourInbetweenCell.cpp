/*
 * Gives the inbetweens of a colour track their colour data; the blending itself happens in the
 * ColourCellData constructor that create_data calls.
 */
#include "xsheet/model/ColourInbetweenCell.h"

#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourKeyCell.h"

ColourInbetweenCell::ColourInbetweenCell(ColourKeyCell* parent, int offset)
    : NumericInbetweenCell(parent, offset) {}

ColourInbetweenCell::~ColourInbetweenCell() = default;

CellData* ColourInbetweenCell::create_data() {
    return new ColourCellData(this);
}
