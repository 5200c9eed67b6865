/*
 * Supplies what numeric cell data has in common: finding the track behind a cell, holding a key's
 * values within that track's limits and working out the values of inbetweens. A key leads to its
 * track directly, an inbetween through its parent key. Values of an inbetween come from the
 * parent's ratio if it has one, else from the track's policy.
 */
#include "xsheet/model/BaseNumericCellData.h"

#include <algorithm>

#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericColumnPolicy.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(BaseNumericCellData, "CellData", -1)

BaseNumericCellData::BaseNumericCellData(BaseCell* cell) : CellData(cell) {}

BaseNumericCellData::BaseNumericCellData(const BaseNumericCellData* source) : CellData(source) {}

BaseNumericCellData::BaseNumericCellData(KRVIStream& is) : CellData(is) {}

BaseNumericCellData::~BaseNumericCellData() = default;

void BaseNumericCellData::storer(KRVOStream& os) {
    CellData::storer(os);
}

const KRVString* BaseNumericCellData::inq_string() const {
    return nullptr;
}

void BaseNumericCellData::set_string(const KRVString&) {}

void BaseNumericCellData::set_value(const Vector& v) {
    // The shorter length wins: three values given to data of order 1 set only element 0, and a
    // vector that is too short leaves the remaining elements as they were.
    int n = std::min(v.inq_n_elements(), inq_order());
    for (int i = 0; i < n; ++i) {
        set_element(i, v.inq_element(i));
    }
    data_changed();
}

// Clamps *v in place and answers false when it had to. With limits 0 and 10, 12 becomes 10 and -3
// becomes 0. Where no limits apply, such as for a cell that is not a key, the value passes
// untouched.
bool BaseNumericCellData::check_number_in_limits(double* v, int i) const {
    BaseCell* cell = inq_cell();
    if (v == nullptr || cell == nullptr || !cell->is_a_key() || i < 0 || i >= inq_order()) {
        return true;
    }
    auto* sub = dynamic_cast<NumericSubColumn*>(static_cast<KeyCell*>(cell)->inq_sub_column());
    if (sub == nullptr) {
        return true;
    }
    double minimum = sub->inq_minimum_values().inq_element(i);
    double maximum = sub->inq_maximum_values().inq_element(i);
    // Written as a negation so that NaN, which fails every comparison, is also replaced by the
    // minimum.
    if (!(*v >= minimum)) {
        *v = minimum;
        return false;
    }
    if (*v > maximum) {
        *v = maximum;
        return false;
    }
    return true;
}

NumericSubColumn* BaseNumericCellData::inq_numeric_sub_column() const {
    BaseCell* cell = inq_cell();
    if (cell == nullptr) {
        return nullptr;
    }
    KeyCell* key = nullptr;
    if (cell->is_a_key()) {
        key = static_cast<KeyCell*>(cell);
    } else if (cell->is_an_inbetween()) {
        key = static_cast<InbetweenCell*>(cell)->inq_parent_key();
    }
    // Null for cells that are neither keys nor inbetweens, and for keys whose track is not
    // numeric.
    return key != nullptr ? dynamic_cast<NumericSubColumn*>(key->inq_sub_column()) : nullptr;
}

Vector BaseNumericCellData::construct_elements(NumericInbetweenCell* cell) {
    KeyCell* parent = cell != nullptr ? cell->inq_parent_key() : nullptr;
    auto* sub =
        parent != nullptr ? dynamic_cast<NumericSubColumn*>(parent->inq_sub_column()) : nullptr;
    // The track's own order sets the length; without a numeric track the call below returns an
    // empty vector.
    return construct_elements(cell, sub != nullptr ? sub->inq_order() : 0);
}

Vector BaseNumericCellData::construct_elements(NumericInbetweenCell* cell, int n) {
    KeyCell* parent = cell != nullptr ? cell->inq_parent_key() : nullptr;
    auto* sub =
        parent != nullptr ? dynamic_cast<NumericSubColumn*>(parent->inq_sub_column()) : nullptr;
    if (sub == nullptr) {
        return Vector();
    }
    auto* numeric_parent = dynamic_cast<NumericKeyCell*>(parent);
    RatioKeyCellData* ratio =
        numeric_parent != nullptr ? numeric_parent->inq_ratio_data() : nullptr;
    Vector values;
    // A ratio on the parent key takes precedence, and the policy is then not asked.
    if (ratio != nullptr) {
        values = ratio->inq_value(cell);
    } else if (sub->inq_policy() != nullptr) {
        values = sub->inq_policy()->update_inbetween_value(cell);
    }
    // Whatever the source, even none, the result is brought to n elements, so callers can count on
    // that length once a numeric track was found.
    values.set_n_elements(n);
    return values;
}
