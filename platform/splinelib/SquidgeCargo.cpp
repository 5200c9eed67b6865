/*
 * Gives every notification an empty default, so a subclass overrides just the ones it needs, and
 * detaches a dying cargo from the segment it rides on.
 */
#include "platform/splinelib/SquidgeCargo.h"

#include "platform/splinelib/SetSquidge.h"

SquidgeCargo::~SquidgeCargo() {
    if (m_squidge != nullptr) {
        m_squidge->set_cargo(nullptr);
    }
}

void SquidgeCargo::segment_changed(SetSquidge* /*segment*/) {}

void SquidgeCargo::segment_removed(SetSquidge* /*segment*/) {}

void SquidgeCargo::segment_selected(SetSquidge* /*segment*/) {}

void SquidgeCargo::segment_unselected(SetSquidge* /*segment*/) {}

SquidgeCargo* SquidgeCargo::replicate(SetSquidge* /*copy*/) {
    return nullptr;
}
