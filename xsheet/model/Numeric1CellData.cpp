/*
 * Holds a one-element cell value as a plain double. A key starts at its track's blank value, an
 * inbetween takes the result of construct_elements, and later changes go through set_element.
 */
#include "xsheet/model/Numeric1CellData.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(Numeric1CellData, "BaseNumericCellData", -1)

Numeric1CellData::Numeric1CellData(NumericKeyCell* key) : BaseNumericCellData(key) {
    NumericSubColumn* sub =
        key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
    // A null key, or a key whose track is not numeric, starts at 0.0.
    m_value = sub != nullptr ? sub->inq_blank_value(0) : 0.0;
}

Numeric1CellData::Numeric1CellData(NumericInbetweenCell* cell) : BaseNumericCellData(cell) {
    m_value = construct_elements(cell).inq_element(0);
}

Numeric1CellData::Numeric1CellData(const Numeric1CellData* source)
    : BaseNumericCellData(source), m_value(source->m_value) {}

Numeric1CellData::Numeric1CellData(KRVIStream& is) : BaseNumericCellData(is) {
    is >> m_value;
}

Numeric1CellData::~Numeric1CellData() = default;

void Numeric1CellData::storer(KRVOStream& os) {
    BaseNumericCellData::storer(os);
    os << m_value;
}

CellData* Numeric1CellData::duplicate() const {
    return new Numeric1CellData(this);
}

Vector Numeric1CellData::inq_value() const {
    return Vector{m_value};
}

double Numeric1CellData::inq_element(int i) const {
    return i == 0 ? m_value : 0.0;
}

void Numeric1CellData::set_element(int, double v) {
    // The index is not used: the one element is checked and written whatever i is. The check gets
    // v by address, so it has to run before v is stored for an adjustment to count.
    check_number_in_limits(&v, 0);
    m_value = v;
    data_changed();
}

int Numeric1CellData::inq_order() const {
    return 1;
}
