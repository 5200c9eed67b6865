/*
 * Supplies the colour versions of a numeric key's data, inbetweens and copy, and leaves all state
 * and streaming to NumericKeyCell.
 */
#include "xsheet/model/ColourKeyCell.h"

#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourInbetweenCell.h"

KRV_DEFINE_PERSISTENT(ColourKeyCell, "NumericKeyCell", -1)

ColourKeyCell::ColourKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

ColourKeyCell::ColourKeyCell(const ColourKeyCell* source) : NumericKeyCell(source) {}

ColourKeyCell::ColourKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

ColourKeyCell::~ColourKeyCell() = default;

void ColourKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

BaseCell* ColourKeyCell::duplicate() const {
    return new ColourKeyCell(this);
}

CellData* ColourKeyCell::create_data() {
    // This key converts to NumericKeyCell, which picks the constructor for a key's data and not
    // the one that blends.
    return new ColourCellData(this);
}

unsigned long ColourKeyCell::inq_type() const {
    // The same number as ColourSubColumn::inq_type.
    return 8;
}

InbetweenCell* ColourKeyCell::create_inbetween(int offset) {
    return new ColourInbetweenCell(this, offset);
}
