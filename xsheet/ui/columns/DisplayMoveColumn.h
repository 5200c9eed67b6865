#pragma once
// DisplayMoveColumn: the display of a move column (a moving node's
// position). It applies a two-value move to whichever value tracks the
// column's mode has, switches the column between its modes with undo, and
// draws a line under the header's first lines.

#include "platform/krvlib/Vector2.h"
#include "xsheet/ui/DisplayColumn.h"

class MoveColumn;

class DisplayMoveColumn : public DisplayColumn {
  public:
    DisplayMoveColumn(Column* column, DisplayColumn* container);
    ~DisplayMoveColumn() override;

    void draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    // A track's border colour, not a column's.
    const KRVColour& inq_vert_grid_border_colour(KRVDrawState state) const override;
    // The move columns' mode inspector.
    ColumnSubInspector* inq_column_sub_inspector() override;

    // ---- New virtual operations.
    // Moves the position at frame from old_value to new_value: in the
    // combined mode elements 0 and 1 of one key, in the separate mode
    // element 0 of the E/W and of the N/S key. Keys missing at frame are
    // made. With record the change is one step "Move"; without it nothing
    // reaches the history. In path mode nothing changes.
    virtual void set_move(int frame, const Vector2& old_value, const Vector2& new_value,
                          bool record);
    // set_move from the position the keys hold at frame.
    virtual void move_to(int frame, const Vector2& new_value, bool record);

    // Switches the column to mode (MoveColumn's PATH_MODE, COMBINED_MODE or
    // SEPARATE_MODE) as one step "change path mode". A column with keys
    // asks first ("OK" goes on; anything else changes nothing). Keys carry
    // over to the value modes at the frames they had, holding the position
    // there; a switch to path mode keeps none. The same mode does nothing.
    void set_mode(int mode);

  private:
    MoveColumn* move_column() const;
    DisplaySubColumn* track_display(unsigned long label) const;
};
