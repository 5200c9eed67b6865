/*
 * Runs a change forwards or backwards, each toggle taking its direction from a flag that it flips
 * afterwards.
 */
#include "platform/krvlib/ChangeEvt.h"

#include "platform/krvlib/ChangeUnion.h"
#include "platform/krvlib/KRVUIServices.h"

ChangeEvt::ChangeEvt(ChangeUnion* change_union, bool starts_undone)
    : m_union(change_union), m_undone(starts_undone) {}

// Defined here, where ChangeUnion is a complete type, because destroying the owned area needs its
// full definition.
ChangeEvt::~ChangeEvt() = default;

bool ChangeEvt::inq_may_take_long() const {
    return false;
}

void ChangeEvt::toggle() {
    if (inq_may_take_long()) {
        KRVUIServices::inq_ui_services()->hold_busy_cursor_until_idle();
    }
    if (m_undone) {
        do_action();
    } else {
        do_opp_action();
    }
    m_undone = !m_undone;
}

void ChangeEvt::set_change_union(ChangeUnion* change_union) {
    m_union.reset(change_union);
}
