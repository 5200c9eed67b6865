/*
 * Links a curve to the set that holds it and to one cargo. The Squidge hooks overridden here pass
 * on what the base class does: new elements and bead changes go to the set, while shape changes
 * and selection go to the cargo. Both links are plain pointers that may be null, and then the news
 * goes nowhere.
 */
#include "platform/splinelib/SetSquidge.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SquidgeCargo.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"

KRV_DEFINE_PERSISTENT(SetSquidge, "Squidge", -1)

SetSquidge::SetSquidge(unsigned long label) : m_label(label) {}

SetSquidge::SetSquidge(KRVIStream& is) : Squidge(is) {
    is >> m_label;
}

SetSquidge::SetSquidge(const SetSquidge& other)
    : Squidge(other), m_label(other.m_label), m_visible(other.m_visible) {}

SetSquidge::~SetSquidge() {
    // Clears the cargo's pointer back to this segment, which would otherwise outlive it.
    set_cargo(nullptr);
}

void SetSquidge::storer(KRVOStream& os) {
    Squidge::storer(os);
    os << m_label;
}

KRVObject* SetSquidge::clone() const {
    return duplicate_make_base();
}

SetSquidge* SetSquidge::duplicate_make_base() const {
    return new SetSquidge(*this);
}

void SetSquidge::set_cargo(SquidgeCargo* cargo) {
    if (cargo == m_cargo) {
        return;
    }
    if (m_cargo != nullptr) {
        m_cargo->m_squidge = nullptr;
    }
    // The segment the cargo leaves must drop its pointer too; otherwise two segments would tell
    // the same cargo.
    if (cargo != nullptr && cargo->m_squidge != nullptr) {
        cargo->m_squidge->m_cargo = nullptr;
    }
    m_cargo = cargo;
    if (cargo != nullptr) {
        cargo->m_squidge = this;
    }
}

void SetSquidge::set_selected(bool selected) {
    if (selected == m_selected) {
        return;
    }
    // Set before the cargo is told, so a handler reads the new state, and setting the same value
    // again from there returns early.
    m_selected = selected;
    if (m_cargo == nullptr) {
        return;
    }
    if (selected) {
        m_cargo->segment_selected(this);
    } else {
        m_cargo->segment_unselected(this);
    }
}

void SetSquidge::add_to_table(SquidgeTable* table, unsigned long set_label) {
    if (table == nullptr) {
        return;
    }
    table->add_squidge(this, set_label);
    for (int i = 0; i < inq_number_of_knots(); ++i) {
        inq_knot(i)->add_to_table(table, set_label);
    }
    for (int i = 0; i < inq_number_of_beads(); ++i) {
        inq_bead(i)->add_to_table(table, set_label);
    }
}

void SetSquidge::remove_from_table(SquidgeTable* table, unsigned long set_label,
                                   bool with_contents) {
    if (table == nullptr) {
        return;
    }
    table->remove_squidge(this, set_label);
    if (!with_contents) {
        return;
    }
    for (int i = 0; i < inq_number_of_knots(); ++i) {
        inq_knot(i)->remove_from_table(table, set_label, true);
    }
    for (int i = 0; i < inq_number_of_beads(); ++i) {
        inq_bead(i)->remove_from_table(table, set_label, true);
    }
}

void SetSquidge::changed() {
    if (m_cargo != nullptr) {
        m_cargo->segment_changed(this);
    }
}

void SetSquidge::element_added(BaseBeadKnot* element) {
    // Outside a set the element keeps the label it came with.
    if (m_set != nullptr) {
        m_set->take_label(element);
    }
}

void SetSquidge::bead_added(Bead* bead) {
    if (m_set != nullptr) {
        m_set->tell_marker_added(bead);
    }
}

// Runs while the bead is still on its knot, so the set's watchers can read its place.
void SetSquidge::bead_being_removed(Bead* bead) {
    if (m_set != nullptr) {
        m_set->tell_marker_being_removed(bead);
    }
}
