/*
 * Holds a three-element cell value as x, y and z for elements 0, 1 and 2. A key may sit in a track
 * with fewer elements, and its blank values are then stretched to fill all three. Inbetweens are
 * filled from construct_elements, and set_element checks, stores and announces each edit.
 */
#include "xsheet/model/Numeric3CellData.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(Numeric3CellData, "BaseNumericCellData", -1)

Numeric3CellData::Numeric3CellData(NumericKeyCell* key) : BaseNumericCellData(key) {
    NumericSubColumn* sub =
        key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
    if (sub == nullptr) {
        return;
    }
    // Elements beyond the track's count take the blank value of its last
    // element.
    int last = sub->inq_order() - 1;
    // The inner max keeps the index from going below 0 when the track's order is 0. For order 1,
    // last is 0 and all three take blank value 0; for order 2, last is 1 and the indexes are 0, 1,
    // 1; from order 3 up they are 0, 1, 2.
    m_value.x = sub->inq_blank_value(std::min(0, std::max(last, 0)));
    m_value.y = sub->inq_blank_value(std::min(1, std::max(last, 0)));
    m_value.z = sub->inq_blank_value(std::min(2, std::max(last, 0)));
}

Numeric3CellData::Numeric3CellData(NumericInbetweenCell* cell) : BaseNumericCellData(cell) {
    Vector values = construct_elements(cell);
    m_value.x = values.inq_element(0);
    m_value.y = values.inq_element(1);
    m_value.z = values.inq_element(2);
}

Numeric3CellData::Numeric3CellData(const Numeric3CellData* source)
    : BaseNumericCellData(source), m_value(source->m_value) {}

Numeric3CellData::Numeric3CellData(KRVIStream& is) : BaseNumericCellData(is), m_value(is) {}

Numeric3CellData::~Numeric3CellData() = default;

void Numeric3CellData::storer(KRVOStream& os) {
    BaseNumericCellData::storer(os);
    os.insert_without_class_hdr(&m_value);
}

CellData* Numeric3CellData::duplicate() const {
    return new Numeric3CellData(this);
}

Vector Numeric3CellData::inq_value() const {
    return Vector{m_value.x, m_value.y, m_value.z};
}

double Numeric3CellData::inq_element(int i) const {
    switch (i) {
        case 0:
            return m_value.x;
        case 1:
            return m_value.y;
        case 2:
            return m_value.z;
        default:
            return 0.0;
    }
}

void Numeric3CellData::set_element(int i, double v) {
    if (i < 0 || i >= 3) {
        return;
    }
    // The limits are those of element i, so the range test above has to come first. v is passed by
    // address and stored only afterwards, so that an adjusted value is the one kept.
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
        default:
            break;
    }
    data_changed();
}

int Numeric3CellData::inq_order() const {
    return 3;
}
