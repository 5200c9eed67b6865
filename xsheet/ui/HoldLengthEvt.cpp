/*
 * Applies one of two hold lengths to the key behind a display cell, looking the key up on each
 * toggle and doing nothing without one.
 */
#include "xsheet/ui/HoldLengthEvt.h"

#include "xsheet/model/KeyCell.h"
#include "xsheet/ui/DisplayKeyCell.h"

HoldLengthEvt::HoldLengthEvt(DisplayKeyCell* cell, int old_length, int new_length)
    : ChangeEvt(nullptr, true), m_cell(cell), m_old_length(old_length), m_new_length(new_length) {}

HoldLengthEvt::~HoldLengthEvt() = default;

void HoldLengthEvt::do_action() {
    apply(m_new_length);
}

void HoldLengthEvt::do_opp_action() {
    apply(m_old_length);
}

void HoldLengthEvt::apply(int length) {
    if (!m_cell || !m_cell->inq_key()) {
        return;
    }
    // The length goes in first so that the bounds are laid out from it.
    m_cell->inq_key()->set_target_interp_len(length);
    m_cell->set_bounds();
}
