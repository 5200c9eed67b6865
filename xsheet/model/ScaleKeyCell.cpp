/*
 * Gives the key of a scale track its own kind number, 11, which insert_key compares with the
 * track's, and leaves value, storage and copying to the numeric key it derives from.
 */
#include "xsheet/model/ScaleKeyCell.h"

KRV_DEFINE_PERSISTENT(ScaleKeyCell, "NumericKeyCell", -1)

ScaleKeyCell::ScaleKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

ScaleKeyCell::ScaleKeyCell(const ScaleKeyCell* source) : NumericKeyCell(source) {}

ScaleKeyCell::ScaleKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

ScaleKeyCell::~ScaleKeyCell() = default;

void ScaleKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

BaseCell* ScaleKeyCell::duplicate() const {
    return new ScaleKeyCell(this);
}

unsigned long ScaleKeyCell::inq_type() const {
    return 11;
}
