/*
 * Gives a set watcher handlers that do nothing, so a subclass overrides just the events it needs.
 */
#include "platform/splinelib/SetCargo.h"

#include "platform/splinelib/SquidgeSet.h"

SetCargo::~SetCargo() {
    // Leaves the set first, which would otherwise keep a pointer to a deleted cargo.
    if (m_set != nullptr) {
        m_set->remove_cargo(this);
    }
}

void SetCargo::segment_added(SetSquidge* /*segment*/) {}

void SetCargo::segment_removed(SetSquidge* /*segment*/) {}

void SetCargo::edit_started(const char* /*label*/) {}

void SetCargo::edit_finished(const char* /*label*/) {}

void SetCargo::marker_added(Bead* /*bead*/) {}

void SetCargo::marker_being_removed(Bead* /*bead*/) {}

SetCargo* SetCargo::replicate(SquidgeSet* /*copy*/) {
    return nullptr;
}
