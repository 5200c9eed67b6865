/*
 * Stands for one frame between two keys, placed by its offset from the parent key. Neighbour and
 * frame queries go through the parent, so they follow it when it moves.
 */
#include "xsheet/model/InbetweenCell.h"

#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"

// The parent is dereferenced here and kept as a plain pointer, so it must be non-null and outlive
// the cell.
InbetweenCell::InbetweenCell(KeyCell* parent, int offset)
    : BaseCell(offset, 0), m_parent(parent), m_ifactor(parent->inq_ifactor(offset)) {}

InbetweenCell::~InbetweenCell() = default;

CellData* InbetweenCell::inq_data() {
    CellData* data = inq_data_if_any();
    if (data == nullptr) {
        set_data(create_data());
        data = inq_data_if_any();
    }
    return data;
}

CellData* InbetweenCell::create_data() {
    return new CellData(this);
}

KeyCell* InbetweenCell::inq_next_key() const {
    return m_parent->inq_next_key();
}

KeyCell* InbetweenCell::inq_prev_key() const {
    return m_parent;
}

bool InbetweenCell::is_an_inbetween() const {
    return true;
}

void InbetweenCell::reinbetween() {}

int InbetweenCell::inq_frame_number() const {
    return m_parent->inq_number() + inq_number();
}
