/*
 * Computes an inbetween's value by linear interpolation between the keys on either side of it. The
 * keys' values are fetched through key_value, blended element by element and returned as a new
 * Vector. The class adds no data of its own, so copying, reading and storing pass straight to
 * NumericColumnPolicy.
 */
#include "xsheet/model/NormalNumericColumnPolicy.h"

#include <algorithm>

#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericSubColumn.h"

KRV_DEFINE_PERSISTENT(NormalNumericColumnPolicy, "NumericColumnPolicy", -1)

namespace {

// A null key, or a key whose data is not numeric, gives an empty Vector instead of failing.
Vector key_value(KeyCell* key) {
    auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    return data != nullptr ? data->inq_value() : Vector();
}

}  // namespace

NormalNumericColumnPolicy::NormalNumericColumnPolicy(NumericSubColumn* sub)
    : NumericColumnPolicy(sub) {}

NormalNumericColumnPolicy::NormalNumericColumnPolicy(const NormalNumericColumnPolicy* source,
                                                     NumericSubColumn* owner)
    : NumericColumnPolicy(source, owner) {}

NormalNumericColumnPolicy::NormalNumericColumnPolicy(KRVIStream& is) : NumericColumnPolicy(is) {}

NormalNumericColumnPolicy::~NormalNumericColumnPolicy() = default;

void NormalNumericColumnPolicy::storer(KRVOStream& os) {
    NumericColumnPolicy::storer(os);
}

Vector NormalNumericColumnPolicy::update_inbetween_value(NumericInbetweenCell* cell) {
    if (cell == nullptr) {
        return Vector();
    }
    Vector from = key_value(cell->inq_prev_key());
    KeyCell* next_key = cell->inq_next_key();
    // Without a next key (an inbetween at the key's own frame) the key's
    // value stands.
    Vector to = next_key != nullptr ? key_value(next_key) : from;
    double f = cell->inq_ifactor();
    int n = std::max(from.inq_n_elements(), to.inq_n_elements());
    Vector result(n);
    for (int i = 0; i < n; ++i) {
        // With values 10 and 20 and a factor of 0.25 this gives 0.75 x 10 + 0.25 x 20 = 12.5. A
        // factor of 0 gives the first key's value, and 1 the next key's.
        result.set_element(i, (1.0 - f) * from.inq_element(i) + f * to.inq_element(i));
    }
    return result;
}

Vector NormalNumericColumnPolicy::update_key_value(NumericKeyCell*) {
    return Vector();
}

NumericColumnPolicy* NormalNumericColumnPolicy::duplicate(NumericSubColumn* owner) const {
    return new NormalNumericColumnPolicy(this, owner);
}
