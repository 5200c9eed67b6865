/*
 * Gives the keys of T tracks their own stream class, copy and type code, and forwards the rest to
 * NumericKeyCell.
 */
#include "xsheet/model/NumericTKeyCell.h"

KRV_DEFINE_PERSISTENT(NumericTKeyCell, "NumericKeyCell", -1)

NumericTKeyCell::NumericTKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

NumericTKeyCell::NumericTKeyCell(const NumericTKeyCell* source) : NumericKeyCell(source) {}

NumericTKeyCell::NumericTKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

NumericTKeyCell::~NumericTKeyCell() = default;

void NumericTKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

// Goes through the T copy constructor, so the copy still reports type 21.
BaseCell* NumericTKeyCell::duplicate() const {
    return new NumericTKeyCell(this);
}

unsigned long NumericTKeyCell::inq_type() const {
    return 21;
}
