/*
 * Undo needs no stored old value: a flag that changed to m_dirty must have held the opposite
 * before.
 */
#include "platform/krvlib/DirtyingEvt.h"

#include "platform/krvlib/DirtyableOb.h"

DirtyingEvt::DirtyingEvt(DirtyableOb* ob, bool dirty)
    : ChangeEvt(nullptr, false), m_ob(ob), m_dirty(dirty) {}

DirtyingEvt::~DirtyingEvt() = default;

void DirtyingEvt::do_opp_action() {
    if (m_ob) {
        m_ob->set_dirty_no_inform(!m_dirty);
    }
}

void DirtyingEvt::do_action() {
    if (m_ob) {
        m_ob->set_dirty_no_inform(m_dirty);
    }
}
