/*
 * Supplies the one key class that both horizontal and vertical position tracks create, with its
 * own stream class, copy and type code.
 */
#include "xsheet/model/NumericXYKeyCell.h"

KRV_DEFINE_PERSISTENT(NumericXYKeyCell, "NumericKeyCell", -1)

NumericXYKeyCell::NumericXYKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

NumericXYKeyCell::NumericXYKeyCell(const NumericXYKeyCell* source) : NumericKeyCell(source) {}

NumericXYKeyCell::NumericXYKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

NumericXYKeyCell::~NumericXYKeyCell() = default;

void NumericXYKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

BaseCell* NumericXYKeyCell::duplicate() const {
    return new NumericXYKeyCell(this);
}

// X and Y tracks return 22 too, so the axis has to be asked of the track.
unsigned long NumericXYKeyCell::inq_type() const {
    return 22;
}
