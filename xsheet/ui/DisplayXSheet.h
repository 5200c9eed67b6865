#pragma once
// DisplayXSheet: the display of a whole exposure sheet, the root of the
// exposure-sheet window's display tree. The tree comes later; these are
// the operations the menus and the open scene call, doing nothing yet.

class DisplayXSheet {
  public:
    DisplayXSheet() = default;
    DisplayXSheet(const DisplayXSheet&) = delete;
    DisplayXSheet& operator=(const DisplayXSheet&) = delete;
    virtual ~DisplayXSheet();

    virtual void set_current_row(int frame, bool scroll_into_view);
    virtual void set_needs_update();
    // Puts the columns in the order their nodes ask for (auto column order
    // was switched on).
    virtual void check_column_order();
    virtual void hide_empty_sub_columns(bool selected);
    virtual void show_empty_sub_columns();
    virtual void remove_contents();
    virtual void ring_unring_selected_cells();
    virtual void set_selected_cells_blank();
    virtual void set_selected_cells_hold();
    virtual void set_selected_cells_inbetween();
};
