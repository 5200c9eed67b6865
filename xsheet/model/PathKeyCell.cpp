/*
 * Ties a key to a bead by keeping only the bead's label and asking the path policy of the owning
 * sub-column for whatever depends on the bead. When the key is told it changed, the policy
 * supplies the position and the key writes it into its own data before the base class carries on.
 * The distance and length calls take the same route. Each call looks the policy up afresh, so a
 * key outside a path track gets neutral answers.
 */
#include "xsheet/model/PathKeyCell.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathInbetweenCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"

KRV_DEFINE_PERSISTENT(PathKeyCell, "NumericKeyCell", -1)

PathKeyCell::PathKeyCell(NumericSubColumn* sub, int frame, unsigned long label)
    : NumericKeyCell(sub, frame, label) {}

PathKeyCell::PathKeyCell(const PathKeyCell* source)
    : NumericKeyCell(source), m_bead_label(source->m_bead_label) {}

PathKeyCell::PathKeyCell(KRVIStream& is) : NumericKeyCell(is) {
    // Read through a signed long because storer writes one; the base part must come first here as
    // it does there.
    long label = 0;
    is >> label;
    m_bead_label = static_cast<unsigned long>(label);
}

PathKeyCell::~PathKeyCell() = default;

void PathKeyCell::storer(KRVOStream& os) {
    NumericKeyCell::storer(os);
    os << static_cast<long>(m_bead_label);
}

BaseCell* PathKeyCell::duplicate() const {
    return new PathKeyCell(this);
}

InbetweenCell* PathKeyCell::create_inbetween(int offset) {
    return new PathInbetweenCell(this, offset);
}

void PathKeyCell::key_changed() {
    PathNumericColumnPolicy* policy = inq_path_policy();
    auto* data = dynamic_cast<BaseNumericCellData*>(inq_data());
    if (policy != nullptr && data != nullptr) {
        // The position goes into the data before KeyCell::key_changed runs, so the base handles
        // the change with the new values in place.
        Vector position = policy->update_key_value(this);
        data->set_element(0, position.inq_element(0));
        data->set_element(1, position.inq_element(1));
    }
    KeyCell::key_changed();
}

double PathKeyCell::inq_distance_along_path() {
    PathNumericColumnPolicy* policy = inq_path_policy();
    return policy != nullptr ? policy->inq_distance_along_path(this) : 0.0;
}

void PathKeyCell::set_distance_along_path(double d) {
    if (PathNumericColumnPolicy* policy = inq_path_policy()) {
        policy->set_distance_along_path(this, d);
    }
}

double PathKeyCell::inq_path_length() {
    PathNumericColumnPolicy* policy = inq_path_policy();
    return policy != nullptr ? policy->inq_path_length(this) : 0.0;
}

bool PathKeyCell::diff_path_as_next_key() {
    PathNumericColumnPolicy* policy = inq_path_policy();
    // Without a policy the answer is the one a last key gets: no run along a shared curve to a
    // next key.
    return policy != nullptr ? policy->diff_path_as_next_key(this) : true;
}

PathNumericColumnPolicy* PathKeyCell::inq_path_policy() const {
    NumericSubColumn* sub = inq_numeric_sub_column();
    return sub != nullptr ? dynamic_cast<PathNumericColumnPolicy*>(sub->inq_policy()) : nullptr;
}
