/*
 * Supplies a one-number track that can never hold a width of zero and that shows its own blank
 * value where it has no key. The lower limit is set both on a new track and on one read from a
 * stream, while a copy goes through the numeric copy constructor.
 */
#include "xsheet/model/WidthSubColumn.h"

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/WidthKeyCell.h"

KRV_DEFINE_PERSISTENT(WidthSubColumn, "NumericSubColumn", -1)

namespace {

// A camera of width 0 would see nothing and divide by zero.
constexpr double smallest_width = 1e-9;

}  // namespace

WidthSubColumn::WidthSubColumn() : NumericSubColumn(1) {
    set_unit_type(KRVDefaults::inq_default("WidthUnitType", krv_unit_inches));
    // The fallback is the precision that the base constructor has already set.
    set_precision(KRVDefaults::inq_default("WidthPrecision", NumericSubColumn::inq_precision()));
    set_minimum_values(Vector{smallest_width, smallest_width});
}

WidthSubColumn::WidthSubColumn(const WidthSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells), m_blank(source->m_blank) {}

WidthSubColumn::WidthSubColumn(KRVIStream& is) : NumericSubColumn(is) {
    is >> m_blank;
    // Set after the numeric part is read, so this limit holds whatever the stream carried.
    set_minimum_values(Vector{smallest_width, smallest_width});
}

WidthSubColumn::~WidthSubColumn() = default;

void WidthSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
    os << m_blank;
}

SubColumn* WidthSubColumn::duplicate() const {
    return new WidthSubColumn(this, true);
}

unsigned long WidthSubColumn::inq_type() const {
    return 13;
}

KeyCell* WidthSubColumn::create_new_key_with_label(unsigned long label) {
    return new WidthKeyCell(this, -1, label);
}

double WidthSubColumn::inq_blank_value(int) const {
    return m_blank;
}
