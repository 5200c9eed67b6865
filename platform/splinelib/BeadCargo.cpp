/*
 * Detaches through the bead's own set_cargo, so both ends of the link are cleared together.
 */
#include "platform/splinelib/BeadCargo.h"

#include "platform/splinelib/Bead.h"

BeadCargo::~BeadCargo() {
    if (m_bead != nullptr) {
        m_bead->set_cargo(nullptr);
    }
}

void BeadCargo::bead_changed(Bead* /*bead*/) {}

BeadCargo* BeadCargo::replicate(Bead* /*copy*/) {
    return nullptr;
}
