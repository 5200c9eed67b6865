/*
 * Exchanges a path key's bead label with the one held here, keeping the column policy informed of
 * the key on both sides of the change.
 */
#include "xsheet/ui/columns/PathBeadChangeEvt.h"

#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"

PathBeadChangeEvt::PathBeadChangeEvt(PathSubColumn* column, PathKeyCell* key,
                                     unsigned long bead_label, bool adding)
    : ChangeEvt(nullptr, adding), m_column(column), m_key(key), m_label(adding ? bead_label : 0) {}

void PathBeadChangeEvt::do_action() {
    swap();
}

void PathBeadChangeEvt::do_opp_action() {
    swap();
}

void PathBeadChangeEvt::swap() {
    if (!m_key) {
        return;
    }
    auto* policy =
        m_column ? dynamic_cast<PathNumericColumnPolicy*>(m_column->inq_policy()) : nullptr;
    const unsigned long former = m_key->inq_bead_label();
    // The policy hears of the removal while the key still carries its old label, and of the
    // addition below once it has the new one.
    if (former != 0 && policy) {
        policy->removed_key(m_key);
    }
    m_key->set_bead_label(m_label);
    if (m_label != 0 && policy) {
        policy->added_key(m_key);
    }
    // Tying an untied key to bead 7 leaves 0 here; the next swap unties the key and holds 7 again.
    m_label = former;
    m_key->key_changed();
    if (m_column) {
        if (DisplaySubColumn* display = m_column->inq_display_graphic()) {
            display->set_needs_update();
        }
    }
}
