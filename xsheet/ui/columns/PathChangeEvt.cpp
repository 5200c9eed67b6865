/*
 * Exchanges one curve of a motion path with the curve held here, matching them by label. The swap
 * looks up the current curve, takes it out of table and set, puts the held one in, tells the tied
 * keys, display and watchers, and keeps the removed curve for the next toggle. Either side may be
 * null, which is how adding and removing use the same path.
 */
#include "xsheet/ui/columns/PathChangeEvt.h"

#include "platform/splinelib/Bead.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"

PathChangeEvt::PathChangeEvt(PathSubColumn* column, const SetSquidge* curve, bool removing)
    : ChangeEvt(nullptr, !removing),
      m_column(column),
      m_label(curve ? curve->inq_label() : 0),
      m_curve(curve && !removing ? curve->duplicate_make_base() : nullptr) {}

PathChangeEvt::~PathChangeEvt() {
    delete m_curve;
}

void PathChangeEvt::do_action() {
    swap();
}

void PathChangeEvt::do_opp_action() {
    swap();
}

void PathChangeEvt::swap() {
    auto* policy =
        m_column ? dynamic_cast<PathNumericColumnPolicy*>(m_column->inq_policy()) : nullptr;
    SquidgeSet* set = policy ? policy->inq_squidges() : nullptr;
    SquidgeTable* table = policy ? policy->inq_squidge_table() : nullptr;
    if (!set || !table) {
        return;
    }
    // Without both set and table nothing is exchanged, and the event keeps the curve it holds.
    const unsigned long set_label = set->get_set_label();
    SetSquidge* current = table->lookup_squidge(m_label, set_label);
    set->edit_started("Path Change Event");
    // The old curve leaves before the new one enters, because both go by the same label in the
    // table.
    if (current) {
        current->remove_from_table(table, set_label, true);
        set->remove_squidge(current);
    }
    if (m_curve) {
        m_curve->add_to_table(table, set_label);
        set->add(m_curve);
    }
    set->edit_finished("Path Change Event");
    if (m_curve) {
        // The keys tied to the curve's beads follow its new shape.
        Bead* first = m_curve->get_bead_after(nullptr);
        // On a closed curve the bead after the last is the first again, so the walk ends there; on
        // an open one it ends at null.
        for (Bead* bead = first; bead;) {
            if (PathKeyCell* key = policy->get_key_with_label(bead->inq_label())) {
                key->key_changed();
            }
            bead = m_curve->get_bead_after(bead);
            if (bead == first) {
                break;
            }
        }
    }
    if (DisplaySubColumn* display = m_column->inq_display_graphic()) {
        display->set_needs_update();
    }
    m_column->tell_watchers_all_frames_changed();
    // Ownership passes here: the path now has the curve that was held, and this event deletes the
    // removed one unless a later swap puts it back.
    m_curve = current;
}
