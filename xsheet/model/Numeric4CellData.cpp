/*
 * Holds a four-element cell value as x, y, z and w for elements 0 to 3. The value starts from the
 * track's blank values for a key or from construct_elements for an inbetween, and is then read and
 * edited one element at a time or read whole as a Vector. The same element order is used in every
 * direction, so a value read out and set back element by element lands in the same places.
 */
#include "xsheet/model/Numeric4CellData.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(Numeric4CellData, "BaseNumericCellData", -1)

Numeric4CellData::Numeric4CellData(NumericKeyCell* key) : BaseNumericCellData(key) {
    NumericSubColumn* sub =
        key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
    if (sub == nullptr) {
        return;
    }
    // Blank values 0 to 3 are asked for directly, whatever the track's own order is.
    m_value.x = sub->inq_blank_value(0);
    m_value.y = sub->inq_blank_value(1);
    m_value.z = sub->inq_blank_value(2);
    m_value.w = sub->inq_blank_value(3);
}

Numeric4CellData::Numeric4CellData(NumericInbetweenCell* cell) : BaseNumericCellData(cell) {
    // The blend is computed once and then split up, so all four elements come from the same
    // calculation.
    Vector values = construct_elements(cell);
    m_value.x = values.inq_element(0);
    m_value.y = values.inq_element(1);
    m_value.z = values.inq_element(2);
    m_value.w = values.inq_element(3);
}

Numeric4CellData::Numeric4CellData(const Numeric4CellData* source)
    : BaseNumericCellData(source), m_value(source->m_value) {}

Numeric4CellData::Numeric4CellData(KRVIStream& is) : BaseNumericCellData(is), m_value(is) {}

Numeric4CellData::~Numeric4CellData() = default;

void Numeric4CellData::storer(KRVOStream& os) {
    BaseNumericCellData::storer(os);
    // The base part goes first and the vector follows without a class header, which is the form
    // the stream constructor reads back.
    os.insert_without_class_hdr(&m_value);
}

CellData* Numeric4CellData::duplicate() const {
    return new Numeric4CellData(this);
}

Vector Numeric4CellData::inq_value() const {
    return Vector{m_value.x, m_value.y, m_value.z, m_value.w};
}

double Numeric4CellData::inq_element(int i) const {
    switch (i) {
        case 0:
            return m_value.x;
        case 1:
            return m_value.y;
        case 2:
            return m_value.z;
        case 3:
            return m_value.w;
        default:
            return 0.0;
    }
}

void Numeric4CellData::set_element(int i, double v) {
    if (i < 0 || i >= 4) {
        return;
    }
    check_number_in_limits(&v, i);
    switch (i) {
        case 0:
            m_value.x = v;
            break;
        case 1:
            m_value.y = v;
            break;
        case 2:
            m_value.z = v;
            break;
        case 3:
            m_value.w = v;
            break;
        default:
            break;
    }
    // Comes after the store, so that anything reading the cell in response sees the new value.
    data_changed();
}

int Numeric4CellData::inq_order() const {
    return 4;
}
