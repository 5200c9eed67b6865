/*
 * Copies the selected cells into a list of its own, so later changes of the selection don't affect
 * which rings undo and redo toggle.
 */
#include "xsheet/ui/RingCellsEvt.h"

#include "xsheet/model/BaseCell.h"
#include "xsheet/ui/BaseXSheetSelectionList.h"
#include "xsheet/ui/DisplayXSheet.h"

RingCellsEvt::RingCellsEvt(DisplayXSheet* display, BaseXSheetSelectionList* selection)
    : ChangeEvt(nullptr, false), m_display(display) {
    if (selection) {
        for (KRVObject* o : selection->inq_list()) {
            m_cells.add(o);
        }
    }
}

RingCellsEvt::~RingCellsEvt() = default;

void RingCellsEvt::do_action() {
    ring();
}

void RingCellsEvt::do_opp_action() {
    ring();
}

void RingCellsEvt::ring() {
    for (KRVObject* o : m_cells) {
        // The cast is unchecked: the selection given to the constructor must hold only BaseCell
        // objects.
        static_cast<BaseCell*>(o)->ring_unring();
    }
    if (m_display) {
        m_display->set_needs_update();
    }
}
