/*
 * Sets a path key's distance to the new value when done and to the old one when undone, both
 * through apply.
 */
#include "xsheet/ui/columns/DistanceAlongPathEvt.h"

#include "xsheet/model/PathKeyCell.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

DistanceAlongPathEvt::DistanceAlongPathEvt(DisplayKeyCell* key, double old_distance,
                                           double new_distance)
    : ChangeEvt(nullptr, true), m_key(key), m_old(old_distance), m_new(new_distance) {}

void DistanceAlongPathEvt::do_action() {
    apply(m_new);
}

void DistanceAlongPathEvt::do_opp_action() {
    apply(m_old);
    if (m_key && m_key->inq_disp_sub_column()) {
        m_key->inq_disp_sub_column()->set_needs_update();
    }
}

// Does nothing when the shown key is not a path key. key_changed must follow the new distance, and
// the slot is refitted last so that it measures the updated value.
void DistanceAlongPathEvt::apply(double distance) {
    auto* key = m_key ? dynamic_cast<PathKeyCell*>(m_key->inq_key()) : nullptr;
    if (!key) {
        return;
    }
    key->set_distance_along_path(distance);
    key->key_changed();
    if (auto* display = dynamic_cast<DisplayNumericSubColumn*>(m_key->inq_disp_sub_column())) {
        display->update_value_width();
    }
}
