/*
 * Keeps an element vector sized by the caller's count and filled from the track's blank values or
 * from the neighbouring keys. Writes pass through set_element, which applies limits and reports
 * the change, while inq_order prefers the track's count over the vector's.
 */
#include "xsheet/model/NumericNCellData.h"

#include <algorithm>

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(NumericNCellData, "BaseNumericCellData", -1)

NumericNCellData::NumericNCellData(NumericKeyCell* key, int count)
    : BaseNumericCellData(key), m_value(std::max(count, 0)) {
    NumericSubColumn* sub =
        key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
    if (sub == nullptr) {
        return;
    }
    for (int i = 0; i < m_value.inq_n_elements(); ++i) {
        m_value.set_element(i, sub->inq_blank_value(i));
    }
}

NumericNCellData::NumericNCellData(NumericInbetweenCell* cell, int count)
    : BaseNumericCellData(cell), m_value(construct_elements(cell)) {
    // The computed vector may differ in length from count, so it is resized afterwards; a negative
    // count gives length 0.
    m_value.set_n_elements(std::max(count, 0));
}

NumericNCellData::NumericNCellData(const NumericNCellData* source)
    : BaseNumericCellData(source), m_value(source->m_value) {}

NumericNCellData::NumericNCellData(KRVIStream& is) : BaseNumericCellData(is), m_value(is) {}

NumericNCellData::~NumericNCellData() = default;

void NumericNCellData::storer(KRVOStream& os) {
    BaseNumericCellData::storer(os);
    os.insert_without_class_hdr(&m_value);
}

CellData* NumericNCellData::duplicate() const {
    return new NumericNCellData(this);
}

Vector NumericNCellData::inq_value() const {
    return m_value;
}

double NumericNCellData::inq_element(int i) const {
    return m_value.inq_element(i);
}

void NumericNCellData::set_element(int i, double v) {
    // Out-of-range writes change nothing and report nothing. The limit check below gets v by
    // address and so can alter it before it is stored.
    if (i < 0 || i >= m_value.inq_n_elements()) {
        return;
    }
    check_number_in_limits(&v, i);
    m_value.set_element(i, v);
    data_changed();
}

int NumericNCellData::inq_order() const {
    // A vector of 5 elements on a track of order 7 answers 7.
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? sub->inq_order() : m_value.inq_n_elements();
}
