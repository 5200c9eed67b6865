#pragma once
// DisplayColumnHeaderCell: the display of a sub-column's header cell.
// Selecting it selects its display sub-column with it, and dragging it
// drags the sub-column sideways.

#include "xsheet/ui/BaseDisplayCell.h"

class DisplayColumnHeaderCell : public BaseDisplayCell {
  public:
    DisplayColumnHeaderCell(BaseCell* cell, DisplaySubColumn* display, int row);
    ~DisplayColumnHeaderCell() override;

    int inq_DG_type() const override;
    bool inq_only_move_horiz() const override;
    // The cell's bounds and its sub-column's.
    BoundingBox inq_affected_bounds() const override;
    void set_selected(bool selected) override;
    // The headers' shared font (fixed pitch, size 8), made on first use.
    XSheetFont* inq_font() const override;
};
