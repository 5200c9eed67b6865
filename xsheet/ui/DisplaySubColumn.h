#pragma once
// DisplaySubColumn: the display of one exposure-sheet sub-column, with the
// operations every typed column display overrides. The displays come
// later; these are the retiming operations the Timing menu calls, which do
// nothing in this base.

class DisplaySubColumn {
  public:
    DisplaySubColumn() = default;
    DisplaySubColumn(const DisplaySubColumn&) = delete;
    DisplaySubColumn& operator=(const DisplaySubColumn&) = delete;
    virtual ~DisplaySubColumn();

    // The whole sub-column.
    virtual void time_col_auto();
    virtual void time_col_by_number(int step);
    virtual void time_col_reverse();
    virtual void randomize_drawings(bool whole_column);
    // The selected cells of the sub-column.
    virtual void time_selecion_auto();
    virtual void time_selecion_by_number(int step);
    virtual void time_selection_reverse();
};
