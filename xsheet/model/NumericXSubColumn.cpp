/*
 * Keeps a one-element horizontal track whose stream is the numeric part followed by one object
 * slot, read and written in that order.
 */
#include "xsheet/model/NumericXSubColumn.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericXYKeyCell.h"

KRV_DEFINE_PERSISTENT(NumericXSubColumn, "NumericSubColumn", 113)

NumericXSubColumn::NumericXSubColumn() : NumericSubColumn(1) {}

NumericXSubColumn::NumericXSubColumn(const NumericXSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

NumericXSubColumn::NumericXSubColumn(KRVIStream& is) : NumericSubColumn(is) {
    // Version 112 has no slot, so reading one there would consume the data that follows; 113 is
    // the first to have it.
    if (is.inq_version() > spare_slot_after_version) {
        m_spare.reset(is.read_owned_object(nullptr));
    }
}

NumericXSubColumn::~NumericXSubColumn() = default;

void NumericXSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
    // Null is written even when m_spare holds an object, but the slot must stay because the reader
    // expects it.
    os.insert_with_class_hdr(nullptr);
}

SubColumn* NumericXSubColumn::duplicate() const {
    return new NumericXSubColumn(this, true);
}

unsigned long NumericXSubColumn::inq_type() const {
    return 22;
}

KeyCell* NumericXSubColumn::create_new_key_with_label(unsigned long label) {
    return new NumericXYKeyCell(this, -1, label);
}

bool NumericXSubColumn::is_x_column() const {
    return true;
}
