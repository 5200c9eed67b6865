/*
 * Keeps a one-element vertical track, with the same stream layout and key class as the X track;
 * is_y_column sets it apart.
 */
#include "xsheet/model/NumericYSubColumn.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericXYKeyCell.h"

KRV_DEFINE_PERSISTENT(NumericYSubColumn, "NumericSubColumn", 113)

NumericYSubColumn::NumericYSubColumn() : NumericSubColumn(1) {}

NumericYSubColumn::NumericYSubColumn(const NumericYSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

NumericYSubColumn::NumericYSubColumn(KRVIStream& is) : NumericSubColumn(is) {
    // The numeric part must be read first, since the slot comes after it.
    if (is.inq_version() > spare_slot_after_version) {
        m_spare.reset(is.read_owned_object(nullptr));
    }
}

NumericYSubColumn::~NumericYSubColumn() = default;

void NumericYSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
    os.insert_with_class_hdr(nullptr);
}

SubColumn* NumericYSubColumn::duplicate() const {
    return new NumericYSubColumn(this, true);
}

unsigned long NumericYSubColumn::inq_type() const {
    return 22;
}

KeyCell* NumericYSubColumn::create_new_key_with_label(unsigned long label) {
    return new NumericXYKeyCell(this, -1, label);
}

// Ignores the index: the base accepts just element 1, while this track's only element is 0.
bool NumericYSubColumn::is_y_column(int) const {
    return true;
}
