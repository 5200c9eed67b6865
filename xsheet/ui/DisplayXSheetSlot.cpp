/*
 * Ties a sub-column and frame to the display cell found there, starting from either side, and
 * joins two such places into one box through their sub-columns' row rectangles.
 */
#include "xsheet/ui/DisplayXSheetSlot.h"

#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"

// The frame is kept even when there is no sub-column.
DisplayXSheetSlot::DisplayXSheetSlot(DisplaySubColumn* display, int frame)
    : m_display(display), m_cell(display ? display->inq_cell_at(frame) : nullptr), m_frame(frame) {}

DisplayXSheetSlot::DisplayXSheetSlot(BaseDisplayCell* cell)
    : m_display(cell ? cell->inq_disp_sub_column() : nullptr),
      m_cell(cell),
      m_frame(cell ? cell->inq_row() : 0) {}

BoundingBox DisplayXSheetSlot::inq_box_including(const DisplayXSheetSlot& other) const {
    BoundingBox box;
    if (m_display) {
        box.add(m_display->inq_bounds_for_row(m_frame));
    }
    if (other.m_display) {
        box.add(other.m_display->inq_bounds_for_row(other.m_frame));
    }
    return box;
}
