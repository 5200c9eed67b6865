#pragma once
// DisplayXSheetSlot: one place of the exposure sheet for hit testing: a
// display sub-column (may be null), the display cell there (may be null)
// and a frame number.

#include "platform/krvlib/BoundingBox.h"

class BaseDisplayCell;
class DisplaySubColumn;

class DisplayXSheetSlot {
  public:
    DisplayXSheetSlot() = default;
    // The cell is the sub-column's display cell at frame (none without a
    // sub-column).
    DisplayXSheetSlot(DisplaySubColumn* display, int frame);
    // The cell's sub-column and row (null and 0 without a cell).
    explicit DisplayXSheetSlot(BaseDisplayCell* cell);

    DisplaySubColumn* inq_disp_sub_column() const { return m_display; }
    BaseDisplayCell* inq_disp_cell() const { return m_cell; }
    int inq_frame() const { return m_frame; }
    // The box around both slots' row rectangles; a slot without a
    // sub-column is left out.
    BoundingBox inq_box_including(const DisplayXSheetSlot& other) const;

  private:
    DisplaySubColumn* m_display = nullptr;
    BaseDisplayCell* m_cell = nullptr;
    int m_frame = 0;
};
