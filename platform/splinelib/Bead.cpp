/*
 * Maintains the two-way link between a bead and its cargo and passes change notices outward; place
 * and point are worked out from the knot on demand.
 */
#include "platform/splinelib/Bead.h"

#include "platform/splinelib/BeadCargo.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/Squidge.h"

KRV_DEFINE_PERSISTENT(Bead, "BaseBeadKnot", -1)

Bead::Bead(unsigned long label) : BaseBeadKnot(label) {}

Bead::Bead(KRVIStream& is) : BaseBeadKnot(is) {}

Bead::~Bead() {
    set_cargo(nullptr);
}

CurvePosition Bead::inq_curve_position() const {
    return CurvePosition(m_knot, m_param);
}

Vector2 Bead::calc_position() const {
    return m_knot ? m_knot->calc_at_param(m_param) : Vector2();
}

void Bead::set_cargo(BeadCargo* cargo) {
    if (cargo == m_cargo) {
        return;
    }
    if (m_cargo != nullptr) {
        m_cargo->m_bead = nullptr;
    }
    // The bead that held this cargo must forget it, or its destructor would later clear the link
    // the cargo now has to this bead.
    if (cargo != nullptr && cargo->m_bead != nullptr) {
        cargo->m_bead->m_cargo = nullptr;
    }
    m_cargo = cargo;
    if (cargo != nullptr) {
        cargo->m_bead = this;
    }
}

void Bead::announce_change() {
    if (m_cargo != nullptr) {
        m_cargo->bead_changed(this);
    }
    if (m_squidge != nullptr) {
        m_squidge->changed();
    }
}
