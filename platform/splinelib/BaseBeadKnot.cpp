/*
 * Keeps the label that beads and knots share and hands table registration on to the squidge table,
 * passing the object itself with the set label.
 */
#include "platform/splinelib/BaseBeadKnot.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/SquidgeTable.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(BaseBeadKnot, "KRVObject", -1)

BaseBeadKnot::BaseBeadKnot(KRVIStream& is) : KRVObject(is) {
    is >> m_label;
}

BaseBeadKnot::~BaseBeadKnot() = default;

void BaseBeadKnot::storer(KRVOStream& os) {
    // The base part goes first because the stream constructor reads KRVObject before the label.
    KRVObject::storer(os);
    os << m_label;
}

void BaseBeadKnot::add_to_table(SquidgeTable* table, unsigned long set_label) {
    if (table != nullptr) {
        table->add_bead_knot(this, set_label);
    }
}

void BaseBeadKnot::remove_from_table(SquidgeTable* table, unsigned long set_label,
                                     bool /*with_contents*/) {
    if (table != nullptr) {
        table->remove_bead_knot(this, set_label);
    }
}
