/*
 * Sets up a numeric track for one scale factor: neutral value, lower limit, unit and precision are
 * set here, and storage and editing stay with the numeric track. New keys come from
 * create_new_key_with_label with kind 11, the number the track itself reports, so that insert_key
 * accepts them.
 */
#include "xsheet/model/ScaleSubColumn.h"

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/ScaleKeyCell.h"

KRV_DEFINE_PERSISTENT(ScaleSubColumn, "NumericSubColumn", -1)

namespace {

// A scale of 0 would make a picture vanish and its inverse infinite.
constexpr double smallest_scale = 1e-9;

}  // namespace

ScaleSubColumn::ScaleSubColumn() : NumericSubColumn(1) {
    set_unit_type(KRVDefaults::inq_default("ScaleUnitType", krv_unit_percent));
    set_precision(KRVDefaults::inq_default("ScalePrecision", NumericSubColumn::inq_precision()));
    set_default_values(Vector{1.0});
    set_minimum_values(Vector{smallest_scale, smallest_scale});
}

ScaleSubColumn::ScaleSubColumn(const ScaleSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

ScaleSubColumn::ScaleSubColumn(KRVIStream& is) : NumericSubColumn(is) {
    // Element 0 alone is replaced; the vector is read back first so that its other elements stay
    // as they were read.
    if (is.inq_version() < stored_blank_since_version) {
        Vector blank = inq_default_values();
        blank.set_element(0, 1.0);
        set_default_values(blank);
    }
    // Set again after reading, so the limit does not depend on the stream.
    set_minimum_values(Vector{smallest_scale, smallest_scale});
}

ScaleSubColumn::~ScaleSubColumn() = default;

void ScaleSubColumn::storer(KRVOStream& os) {
    // Older readers would take the stored blank value for 0.
    os.set_sys_vsn_required_for_restore(stored_blank_since_version);
    NumericSubColumn::storer(os);
}

SubColumn* ScaleSubColumn::duplicate() const {
    return new ScaleSubColumn(this, true);
}

unsigned long ScaleSubColumn::inq_type() const {
    return 11;
}

KeyCell* ScaleSubColumn::create_new_key_with_label(unsigned long label) {
    // Frame -1 stands until insert_key gives the key its place.
    return new ScaleKeyCell(this, -1, label);
}

bool ScaleSubColumn::is_percentage_column() const {
    return true;
}

KRVUnitType ScaleSubColumn::inq_unit_type() const {
    return NumericSubColumn::inq_unit_type();
}
