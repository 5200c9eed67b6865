#pragma once
// DisplayColumn: the display of a Column: a display sub-column with one
// child display per sub-column of the model column, laid out side by side
// from its left edge. It passes drawing, hit tests, selection, moves and
// length changes on to its children, keeps its width at least that of its
// header text, carries the display order of its children into the model
// (match_column_lists) and rebuilds its children from the model
// (update_display_columns). It owns its children.

#include "platform/krvlib/KRVString.h"
#include "xsheet/ui/DisplaySubColumn.h"

class Column;

class DisplayColumn : public DisplaySubColumn {
  public:
    DisplayColumn(Column* column, DisplayColumn* container);
    // Deletes every child.
    ~DisplayColumn() override;

    void set_bounds() override;
    int inq_DG_type() const override;
    void set_selected(bool selected) override;
    void draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    void draw_lower_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                               const Vector2* offset) override;
    void draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    void draw_top_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                       const Vector2* offset) override;
    void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    const KRVColour& inq_vert_grid_border_colour(KRVDrawState state) const override;
    const KRVColour& inq_highlight_bg_colour(KRVDrawState state) const override;
    BaseDisplayCell* inq_cell_containing(const Vector2& point) override;
    DisplayXSheetSlot inq_slot_containing(const Vector2& point) override;
    void install_contents() override;
    void uninstall_contents() override;
    void do_bb_select(const KRVRectangle& rect, bool toggle) override;
    // The children's minimum widths (4 when they sum to 0) or the column's
    // own, raised to the width of the header text.
    double calc_minimum_required_width() override;
    void draw_cells_moved_vertically_by(GraphicCanvasPainter_PBC* painter, int rows,
                                        KRVDrawState state) override;
    bool can_move_cells_vertically_by(int rows) override;
    void move_cells_vertically_by(int rows) override;
    DisplaySubColumn* find_first_selected_sub_column() override;
    DisplayKeyCell* inq_chose_hold_control(const Vector2& point) override;
    ColumnSubInspector* inq_column_sub_inspector() override;
    void about_to_change_length(int new_length) override;
    void have_changed_length() override;
    double inq_collapsed_width() const override { return m_collapsed_width; }
    void unselect_contents() override;
    void did_update() override;
    void perform_show_and_hide(int which, int how) override;
    void unit_offset_changed(double offset) override;

    // Inserts child after after (appended without), puts it on the canvas,
    // installs and sizes it; recalc asks the window for a new layout.
    virtual void add_sub_column(DisplaySubColumn* child, bool recalc, DisplaySubColumn* after);
    // Inserts child where its sub-column stands in the model column's list
    // (after the nearest earlier sibling shown here, first without one), so
    // a sub-column put back in its old place shows there too. Appended when
    // its sub-column is not in the model column.
    void add_sub_column_in_model_place(DisplaySubColumn* child);
    // A new child for sub_column; null without a model column or a display
    // for the sub-column's class.
    virtual DisplaySubColumn* add_sub_column(SubColumn* sub_column, DisplaySubColumn* after);
    // Deletes sub_column's display and takes sub_column out of the model
    // column, handing it back (null when it was not there).
    virtual SubColumn* remove_sub_column(SubColumn* sub_column);
    // Takes child out (off the canvas, uninstalled) and hands it back.
    virtual DisplaySubColumn* remove_sub_column(DisplaySubColumn* child);
    virtual void recalc_column_positions_and_width();
    virtual DisplaySubColumn* create_new_display_sub_column(SubColumn* sub_column);
    virtual void update_width();
    using DisplaySubColumn::update_width;
    // Moves the block of adjacent selected children holding child towards
    // point; false, changing nothing, when point lies within the block.
    virtual bool move_sub_column_to(DisplaySubColumn* child, const Vector2& point);
    // Rebuilds the children from the model's sub-columns. Displays whose
    // sub-column left the model are unselected, taken off and deleted.
    virtual bool update_display_columns();
    virtual double inq_min_row_height();

    Column* inq_column() const;
    const KRVLinkedList& inq_sub_column_list() const { return m_children; }
    void set_collapsed_width(double width) { m_collapsed_width = width; }
    void match_column_lists();
    void hide_empty_sub_columns(bool selected);
    void show_hidden_sub_columns();
    void save_preferences();
    // The children in display order (the list a column-order event saves).
    void set_sub_column_list(const KRVLinkedList& children);

  protected:
    DisplaySubColumn* child_at(int index) const;

    KRVLinkedList m_children{false};
    double m_collapsed_width = 4.0;
    KRVString m_cached_header_text;
    double m_cached_header_width = 0.0;
};
