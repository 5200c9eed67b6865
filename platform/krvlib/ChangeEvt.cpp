#include "platform/krvlib/ChangeEvt.h"

#include "platform/krvlib/ChangeUnion.h"

ChangeEvt::ChangeEvt(ChangeUnion* change_union, bool starts_undone)
    : m_union(change_union), m_undone(starts_undone) {}

ChangeEvt::~ChangeEvt() = default;

void ChangeEvt::toggle() {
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
