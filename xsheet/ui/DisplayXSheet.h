#pragma once
// DisplayXSheet: the display of a whole exposure sheet, the root of the
// display tree. Its children are the displays of the sheet's columns. It
// keeps the sheet-wide display state: row height (17, only ever raised),
// the first shown row (vertical scrolling by whole rows), the current row
// and sub-column, printing, and the key and column selection lists. It
// lays out runs of collapsed columns narrowly, keeps the first column
// pinned at the left edge of the visible area, answers the scroll bars,
// searches the sheet and performs the sheet-wide edits (emptying, ringing,
// blank/hold/inbetween, empty sub-columns, column order).

#include <vector>

#include "xsheet/ui/DisplayColumn.h"

class KRVString;
class XSheetCellEditor;
class XSheetPrintInfo;

class DisplayXSheet : public DisplayColumn {
  public:
    explicit DisplayXSheet(XSheet* xsheet);
    // Deletes both selection lists, then the columns' displays.
    ~DisplayXSheet() override;

    using DisplayColumn::draw_self;
    // Runs the drawing passes over the tree, then the first column on top.
    void draw_self(const KRVRectangle& area) override;
    void draw_self(const KRVRectangle& area, GraphicTool* tool, KRVDrawState state) override;
    void set_bounds() override;
    double inq_height() const override;
    double inq_row_height() const override { return m_row_height; }
    int inq_total_lines() const override;
    int inq_first_shown_row() const override { return m_first_shown_row; }
    // Frame rows that fit below the header in the canvas's visible area;
    // while printing, every frame and footer row.
    int inq_vis_scroll_lines() const override;
    int inq_header_lines() const override;
    int inq_footer_lines() const override;
    int inq_scene_length() const override;
    void draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    void draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    KeyCellSelectionList* inq_key_selection_list() override;
    ColumnSelectionList* inq_column_selection_list() override;
    bool inq_contiguous_key_selection_list(KRVLinkedList& out) override;
    void about_to_change_length(int new_length) override;
    void set_collapsed() override;
    void set_hidden() override;
    void set_fully_shown() override;
    void perform_show_and_hide(int which, int how) override;
    bool inq_is_printing() const override { return m_printing; }
    void unit_offset_changed(double offset) override;
    void recalc_column_positions_and_width() override;
    double inq_min_row_height() override;
    bool inq_scroll_layout_rows(int* from_row, int* to_row) const override;

    virtual double inq_total_required_height() const;
    virtual void set_first_shown_row(int row);
    // Raises the row height to h; never lowers it.
    virtual void set_row_height(int h);
    // Searches under XSheetFinderFlags: header mode answers -1 on a match,
    // cell mode the frame found; 0 when nothing matches.
    virtual int find(const KRVString& text, int flags);
    // Rings or unrings the selected keys as one undo step "ring".
    virtual void ring_unring_selected_cells();

    XSheet* inq_xsheet() const;
    int inq_current_row() const { return m_current_row; }
    DisplaySubColumn* inq_current_sub_col() const { return m_current_sub_col; }
    void set_current_row(int row, bool redraw);
    void set_current_column(DisplaySubColumn* column, bool redraw);
    void set_current(int row, DisplaySubColumn* column, bool redraw);
    void set_is_printing(bool printing) { m_printing = printing; }
    // The page layout while printing (not owned; null otherwise). With one,
    // draw_self keeps the page's label strip free and draws the label.
    void set_print_info(XSheetPrintInfo* info) { m_print_info = info; }
    XSheetPrintInfo* inq_print_info() const { return m_print_info; }
    void set_horiz_offset(double offset) { m_horiz_offset = offset; }
    double inq_horiz_offset() const { return m_horiz_offset; }
    void fit_to_canvas();
    void perform_vertical_scroll(double fraction);
    void vertical_scroll_to_line(int line);
    // Scrolls a row that lies above or below the rows shown to the middle
    // of the view, as the current row goes, with the scroll bar; nothing
    // when it is shown or no row fits the view.
    void bring_row_into_view(int row);
    // Told by a cell, while a scroll lays the rows out again, of an area it
    // draws differently at the new first shown row, so that moving the
    // painted rows does not keep its old picture. Ignored outside a scroll.
    void scroll_reshaped(const BoundingBox& area);
    float inq_vert_scroll_bar_width() const;
    // 0 when every row fits (nothing to scroll).
    float inq_vert_scroll_bar_position() const;
    double inq_total_scroll_height() const;
    double inq_vis_scroll_height() const;
    DisplayColumn* find_first_selected_column() const;
    DisplayColumn* inq_first_column() const;
    double inq_first_column_width() const;
    // With "Auto Column Order" on, moves the node columns behind the free
    // ones in the graph's order and makes the model follow. Nothing moves
    // while an undo or redo replays (the step puts back the order it
    // recorded), and an order already right is left unmarked. Records no
    // undo event.
    void check_column_order();
    // check_column_order, with the reorder recorded in the open undo step
    // (the one whose wiring change asked for it), so that undoing the step
    // gives the old order back. Records nothing when nothing moved.
    void check_column_order_in_step();
    void hide_empty_sub_columns(bool selected);
    void show_empty_sub_columns();
    void save_preferences_from_selected_columns();
    // Asks "Remove All KeyCells?"; on "Yes" removes every removable key as
    // one undo step "empty".
    void remove_contents();
    bool inq_insert_edit_mode() const;
    void change_insert_edit_mode(bool on);
    // Gives every selected key interpolation state 2, 1 or 0, as one undo
    // step "interp changed" when a key changed.
    void set_selected_cells_blank();
    void set_selected_cells_hold();
    void set_selected_cells_inbetween();
    // The canvas's in-place cell editor (not owned); null without one.
    void set_cell_editor(XSheetCellEditor* editor) { m_cell_editor = editor; }
    XSheetCellEditor* inq_cell_editor() const { return m_cell_editor; }

  protected:
    // The first shown row that shows row in the middle of vis rows, as far
    // as the sheet's length allows.
    int first_row_showing(int row, int vis) const;
    void perform_set_current(int row, bool set_row, DisplaySubColumn* column, bool set_column,
                             bool redraw);

  private:
    // The passes of draw_self inside area.
    void draw_sheet(GraphicCanvasPainter_PBC* painter, const KRVRectangle& area);
    void draw_trimmed_areas(GraphicCanvasPainter_PBC* painter);
    void set_selected_interp_state(int state);
    // The canvas's visible area height; 0 without a canvas.
    double area_height() const;
    void relayout_and_update();
    // Asks for a redraw of what the bounds held before (was) and hold no
    // longer.
    void clear_uncovered(const BoundingBox& was);
    // The rows below the first shown row a scroll lays out: the view's
    // rows, the part row at its foot and one more.
    int inq_rows_reached() const;
    // After the first shown row changed from old_first: moves the frame rows
    // already painted and asks for what the move cannot carry (the first
    // shown row, and the row that was first). Answers false, asking
    // nothing, when the view must be repainted whole instead.
    bool move_shown_rows(int old_first, const std::vector<KRVRectangle>& reshaped);

    KeyCellSelectionList* m_key_selection = nullptr;
    ColumnSelectionList* m_column_selection = nullptr;
    int m_first_shown_row = 1;
    double m_row_height = 17.0;
    int m_current_row = 0;
    DisplaySubColumn* m_current_sub_col = nullptr;
    bool m_printing = false;
    // Collects, while a scroll lays the rows out again, what scroll_reshaped
    // is told; null otherwise.
    std::vector<KRVRectangle>* m_scroll_reshaped = nullptr;
    // While a scroll lays the rows out again, the rows it lays out; every
    // other cell lies off the view before and after the scroll and keeps
    // its place until asked (see BaseDisplayCell).
    bool m_scroll_layout = false;
    int m_scroll_from_row = 0;
    int m_scroll_to_row = 0;
    // The most rows below the first shown row that a scroll laid out since
    // the last layout of every cell: a later scroll lays them out again, so
    // no cell keeps a place inside a view that has grown meanwhile.
    int m_scroll_reach = 0;
    // The sheet width the scroll bars were last set for.
    double m_bars_width = -1.0;
    double m_horiz_offset = 0.0;
    XSheetPrintInfo* m_print_info = nullptr;
    XSheetCellEditor* m_cell_editor = nullptr;
};
