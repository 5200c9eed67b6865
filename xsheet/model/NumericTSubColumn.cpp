/*
 * Sets up a numeric track of two elements whose new keys are NumericTKeyCell objects, and leaves
 * values and storage to NumericSubColumn.
 */
#include "xsheet/model/NumericTSubColumn.h"

#include "xsheet/model/NumericTKeyCell.h"

KRV_DEFINE_PERSISTENT(NumericTSubColumn, "NumericSubColumn", -1)

NumericTSubColumn::NumericTSubColumn() : NumericSubColumn(2) {}

NumericTSubColumn::NumericTSubColumn(const NumericTSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

NumericTSubColumn::NumericTSubColumn(KRVIStream& is) : NumericSubColumn(is) {}

NumericTSubColumn::~NumericTSubColumn() = default;

void NumericTSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
}

SubColumn* NumericTSubColumn::duplicate() const {
    return new NumericTSubColumn(this, true);
}

// Matches the code of its keys and is among those inq_valid_for_ratioing accepts.
unsigned long NumericTSubColumn::inq_type() const {
    return 21;
}

// Frame -1 stands for unplaced; insert_key puts the key on a frame.
KeyCell* NumericTSubColumn::create_new_key_with_label(unsigned long label) {
    return new NumericTKeyCell(this, -1, label);
}

bool NumericTSubColumn::is_t_column() const {
    return true;
}
