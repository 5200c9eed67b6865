/*
 * Shifts the keys at a set of rows through the track's move_key_cells_by, in either direction,
 * then refreshes the display.
 */
#include "xsheet/ui/MoveCellsEvt.h"

#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/DisplaySubColumn.h"

MoveCellsEvt::MoveCellsEvt(DisplaySubColumn* display, SlotList* rows, int offset)
    : ChangeEvt(nullptr, true), m_display(display), m_rows(rows), m_offset(offset) {}

MoveCellsEvt::~MoveCellsEvt() = default;

void MoveCellsEvt::do_action() {
    if (!m_display || !m_display->inq_sub_column() || !m_rows) {
        return;
    }
    m_display->inq_sub_column()->move_key_cells_by(*m_rows, m_offset);
    refresh();
}

void MoveCellsEvt::do_opp_action() {
    if (!m_display || !m_display->inq_sub_column() || !m_rows) {
        return;
    }
    // Undoing must name the rows where the keys are now, not where they started: with an offset of
    // 3, rows 5 to 8 were moved to 8 to 11, so those are shifted by -3.
    SlotList shifted;
    for (const auto& range : m_rows->inq_ranges()) {
        shifted.add_range(range.first + m_offset, range.second + m_offset);
    }
    m_display->inq_sub_column()->move_key_cells_by(shifted, -m_offset);
    refresh();
}

void MoveCellsEvt::refresh() {
    m_display->set_needs_update();
    m_display->update_cell_rows();
}
