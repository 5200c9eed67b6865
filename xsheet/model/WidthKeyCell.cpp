/*
 * Supplies the numeric key of kind 13, the same number as the track that makes it, WidthSubColumn.
 * Values and stream form are left wholly to NumericKeyCell.
 */
#include "xsheet/model/WidthKeyCell.h"

KRV_DEFINE_PERSISTENT(WidthKeyCell, "NumericKeyCell", -1)

WidthKeyCell::WidthKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

WidthKeyCell::WidthKeyCell(const WidthKeyCell* source) : NumericKeyCell(source) {}

WidthKeyCell::WidthKeyCell(KRVIStream& is) : NumericKeyCell(is) {}

WidthKeyCell::~WidthKeyCell() = default;

void WidthKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
}

BaseCell* WidthKeyCell::duplicate() const {
    return new WidthKeyCell(this);
}

unsigned long WidthKeyCell::inq_type() const {
    return 13;
}
