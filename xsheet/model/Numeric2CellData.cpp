/*
 * Holds a two-element cell value as x and y, with element 0 mapped to x and element 1 to y
 * throughout. Keys start from the track's blank values and inbetweens from construct_elements.
 * Edits through set_element are checked against the limits and then announced with data_changed.
 */
#include "xsheet/model/Numeric2CellData.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(Numeric2CellData, "BaseNumericCellData", -1)

Numeric2CellData::Numeric2CellData(NumericKeyCell* key) : BaseNumericCellData(key) {
    NumericSubColumn* sub =
        key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
    // Without a numeric track there are no blank values to ask for, so m_value stays as its
    // default constructor left it.
    if (sub == nullptr) {
        return;
    }
    m_value.x = sub->inq_blank_value(0);
    m_value.y = sub->inq_blank_value(1);
}

Numeric2CellData::Numeric2CellData(NumericInbetweenCell* cell) : BaseNumericCellData(cell) {
    Vector values = construct_elements(cell);
    m_value.x = values.inq_element(0);
    m_value.y = values.inq_element(1);
}

Numeric2CellData::Numeric2CellData(const Numeric2CellData* source)
    : BaseNumericCellData(source), m_value(source->m_value) {}

// Reads the vector without a class header, matching insert_without_class_hdr in storer; the two
// must change together.
Numeric2CellData::Numeric2CellData(KRVIStream& is) : BaseNumericCellData(is), m_value(is) {}

Numeric2CellData::~Numeric2CellData() = default;

void Numeric2CellData::storer(KRVOStream& os) {
    BaseNumericCellData::storer(os);
    os.insert_without_class_hdr(&m_value);
}

CellData* Numeric2CellData::duplicate() const {
    return new Numeric2CellData(this);
}

Vector Numeric2CellData::inq_value() const {
    return Vector{m_value.x, m_value.y};
}

double Numeric2CellData::inq_element(int i) const {
    switch (i) {
        case 0:
            return m_value.x;
        case 1:
            return m_value.y;
        default:
            return 0.0;
    }
}

void Numeric2CellData::set_element(int i, double v) {
    // An index other than 0 or 1 leaves the value alone and announces no change, just as
    // inq_element answers 0.0 for it.
    if (i < 0 || i >= 2) {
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
        default:
            break;
    }
    data_changed();
}

int Numeric2CellData::inq_order() const {
    return 2;
}
