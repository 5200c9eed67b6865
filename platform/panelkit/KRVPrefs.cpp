/*
 * Reads and writes the checkpoint frequency and the default unit, and keeps a second copy of both
 * as last read or stored. requires_save compares the two pairs, so a value changed and then
 * changed back needs no save.
 */
#include "platform/panelkit/KRVPrefs.h"

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/panelkit/KRVWindow_PBC.h"

KRV_DEFINE_PERSISTENT(KRVPrefs, "KRVObject", 1)

KRVPrefs::KRVPrefs() = default;

KRVPrefs::KRVPrefs(KRVIStream& is) : KRVObject(is) {
    int freq = 0;
    int unit = krv_unit_fields;
    is >> freq >> unit;
    m_checkpoint_freq = freq < 0 ? 0 : freq;
    // A damaged stream must not leave a unit the handlers cannot show.
    m_default_unit = inq_is_valid_unit(unit) ? unit : krv_unit_fields;
    // Copies the corrected values: a stream holding -5 loads as 0 and does not ask for a save
    // because of it.
    m_saved_checkpoint_freq = m_checkpoint_freq;
    m_saved_default_unit = m_default_unit;
}

KRVPrefs::~KRVPrefs() = default;

void KRVPrefs::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // The order must match the reading constructor.
    os << m_checkpoint_freq << m_default_unit;
    m_saved_checkpoint_freq = m_checkpoint_freq;
    m_saved_default_unit = m_default_unit;
}

void KRVPrefs::change_default_unit(KRVUnitType unit) {
    set_default_unit(unit);
    // Passes m_default_unit, not unit: a refused unit leaves the earlier one in force.
    inq_default_unit_handler()->set_default_unit(m_default_unit);
}

void KRVPrefs::set_default_unit(KRVUnitType unit) {
    if (inq_is_valid_unit(unit)) {
        m_default_unit = unit;
    }
}

void KRVPrefs::propogate_state() {}

bool KRVPrefs::requires_save() const {
    return m_checkpoint_freq != m_saved_checkpoint_freq || m_default_unit != m_saved_default_unit;
}

void KRVPrefs::show_panel() {
    if (m_panel != nullptr) {
        m_panel->make_key_and_order_to_front();
    }
}
