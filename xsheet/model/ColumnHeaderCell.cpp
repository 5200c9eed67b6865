/*
 * Adds nothing to the stored state of BaseCell: construction, copying and streaming pass straight
 * to the base, and duplicate keeps the concrete type when a cell is copied through a BaseCell
 * pointer.
 */
#include "xsheet/model/ColumnHeaderCell.h"

KRV_DEFINE_PERSISTENT(ColumnHeaderCell, "BaseCell", -1)

ColumnHeaderCell::ColumnHeaderCell(int row, int label)
    : BaseCell(row, static_cast<unsigned long>(label)) {}

ColumnHeaderCell::ColumnHeaderCell(const ColumnHeaderCell* source) : BaseCell(source) {}

ColumnHeaderCell::ColumnHeaderCell(KRVIStream& is) : BaseCell(is) {}

ColumnHeaderCell::~ColumnHeaderCell() = default;

void ColumnHeaderCell::storer(KRVOStream& os) {
    BaseCell::storer(os);
}

BaseCell* ColumnHeaderCell::duplicate() const {
    return new ColumnHeaderCell(this);
}
