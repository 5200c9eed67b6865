/*
 * Keeps a track whose keys come with beads and turns it into a timing graph. The editing hooks
 * refuse to make, remove or insert keys. For the graph, the range of distances is worked out over
 * the keys first; the base class's builder then gets that range with two callbacks, one giving a
 * key's distance and one telling whether it eases. Distances are asked of the cells, and the keys
 * pass the question on to the policy.
 */
#include "xsheet/model/PathSubColumn.h"

#include <algorithm>

#include "platform/splinelib/Fairing.h"
#include "xsheet/model/PathInbetweenCell.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"

KRV_DEFINE_PERSISTENT(PathSubColumn, "NumericSubColumn", -1)

PathSubColumn::PathSubColumn() : NumericSubColumn(2) {
    set_policy(new PathNumericColumnPolicy(this));
}

PathSubColumn::PathSubColumn(const NumericSubColumn* old) : NumericSubColumn(old, true) {}

PathSubColumn::PathSubColumn(const PathSubColumn* source, bool copy_cells)
    : NumericSubColumn(source, copy_cells) {}

PathSubColumn::PathSubColumn(KRVIStream& is) : NumericSubColumn(is) {}

PathSubColumn::~PathSubColumn() = default;

void PathSubColumn::storer(KRVOStream& os) {
    NumericSubColumn::storer(os);
}

SubColumn* PathSubColumn::duplicate() const {
    return new PathSubColumn(this, true);
}

bool PathSubColumn::can_make_key(int) {
    return false;
}

KeyCell* PathSubColumn::create_new_key_with_label(unsigned long label) {
    // Frame -1 marks the key as not placed. The label goes to the base key, so the bead label
    // stays 0 until set_bead_label is called.
    return new PathKeyCell(this, -1, label);
}

bool PathSubColumn::can_remove_key(KeyCell*) {
    return false;
}

bool PathSubColumn::can_insert_key_type(KeyCell*) const {
    return false;
}

bool PathSubColumn::is_path_column() const {
    return true;
}

void PathSubColumn::calc_min_and_max_values(double* min, double* max) {
    // Starting at 0 keeps the maximum from falling below the fixed minimum when distances on a
    // closed curve are negative.
    double hi = 0.0;
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (auto* key = dynamic_cast<PathKeyCell*>(k)) {
            // The curve's length counts too, so the range covers the whole path even if the beads
            // stop short: a lone bead at 40 on a curve of length 100 gives 100.
            hi = std::max({hi, key->inq_distance_along_path(), key->inq_path_length()});
        }
    }
    if (min != nullptr) {
        *min = 0.0;
    }
    if (max != nullptr) {
        *max = hi;
    }
}

namespace {

double distance_of(KeyCell* k) {
    auto* key = dynamic_cast<PathKeyCell*>(k);
    return key != nullptr ? key->inq_distance_along_path() : 0.0;
}

// Whether a key contributes an eased run of its own ease curve to the timing
// graph; otherwise a flat step of two points. A key in inbetween mode
// without a usable ease curve holds its bead's position, so it steps too.
bool is_eased(KeyCell* k) {
    auto* key = dynamic_cast<PathKeyCell*>(k);
    return key != nullptr && k->inq_mode() == interp_inbetween && !key->diff_path_as_next_key() &&
           k->inq_fairing() != nullptr && k->inq_fairing()->inq_number_of_cps() >= 2;
}

}  // namespace

Fairing* PathSubColumn::extract_column_fairing() {
    double lo = 0.0;
    double hi = 0.0;
    calc_min_and_max_values(&lo, &hi);
    // Distances are normalised by this range, so it must not be close to zero. A track without
    // keys gives 0 to 0, which becomes -1 to 1.
    if (hi - lo < 1e-6) {
        lo -= 1.0;
        hi += 1.0;
    }
    // Stored after the widening, so the last minimum and maximum match the range the graph is
    // built with.
    set_last_min(lo);
    set_last_max(hi);
    return build_column_fairing(lo, hi, distance_of, is_eased);
}

double PathSubColumn::inq_distance_along_path(int frame) {
    BaseCell* cell = inq_cell(frame);
    if (cell == nullptr || cell->inq_data() == nullptr) {
        return 0.0;
    }
    if (auto* key = dynamic_cast<PathKeyCell*>(cell)) {
        return key->inq_distance_along_path();
    }
    if (auto* inbetween = dynamic_cast<PathInbetweenCell*>(cell)) {
        return inbetween->inq_distance_along_path();
    }
    return 0.0;
}

PathNumericColumnPolicy* PathSubColumn::inq_path_policy() const {
    return dynamic_cast<PathNumericColumnPolicy*>(inq_policy());
}
