/*
 * Gives the keys of angle tracks a class and kind number of their own, while construction and
 * storing pass straight through to NumericKeyCell.
 */
#include "xsheet/model/AngleKeyCell.h"

KRV_DEFINE_PERSISTENT(AngleKeyCell, "NumericKeyCell", -1)

AngleKeyCell::AngleKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

AngleKeyCell::AngleKeyCell(const AngleKeyCell* source) : NumericKeyCell(source) {}

AngleKeyCell::AngleKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

AngleKeyCell::~AngleKeyCell() = default;

void AngleKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

// Overridden so that a copy made through a base pointer stays an angle key.
BaseCell* AngleKeyCell::duplicate() const {
    return new AngleKeyCell(this);
}

unsigned long AngleKeyCell::inq_type() const {
    return 12;
}
