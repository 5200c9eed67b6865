/*
 * Narrows the numeric track to a single angle whose new keys are AngleKeyCell objects. Only a
 * brand new track consults the settings for unit and precision; copies and tracks read from a
 * stream go through the numeric constructors alone.
 */
#include "xsheet/model/AngleSubColumn.h"

#include "platform/krvlib/KRVDefaults.h"
#include "xsheet/model/AngleKeyCell.h"

KRV_DEFINE_PERSISTENT(AngleSubColumn, "NumericSubColumn", -1)

AngleSubColumn::AngleSubColumn() : NumericSubColumn(1) {
    set_unit_type(KRVDefaults::inq_default("AngleUnitType", krv_unit_degrees));
    // The fallback is read from the numeric part, which is already constructed when this body
    // runs.
    set_precision(KRVDefaults::inq_default("AnglePrecision", NumericSubColumn::inq_precision()));
}

AngleSubColumn::AngleSubColumn(const AngleSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

AngleSubColumn::AngleSubColumn(KRVIStream& is) : NumericSubColumn(is) {}

AngleSubColumn::~AngleSubColumn() = default;

void AngleSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
}

SubColumn* AngleSubColumn::duplicate() const {
    return new AngleSubColumn(this, true);
}

unsigned long AngleSubColumn::inq_type() const {
    return 12;
}

// Frame -1 means not placed yet.
KeyCell* AngleSubColumn::create_new_key_with_label(unsigned long label) {
    return new AngleKeyCell(this, -1, label);
}

bool AngleSubColumn::is_angle_column() const {
    return true;
}

KRVUnitType AngleSubColumn::inq_unit_type() const {
    return NumericSubColumn::inq_unit_type();
}
