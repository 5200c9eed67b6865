#pragma once
// DisplaySubColumn: the display of one exposure-sheet sub-column on the
// exposure-sheet canvas, and the root class of the display tree
// (DisplayColumn shows a column and its sub-columns side by side,
// DisplayXSheet the whole sheet). Typed column displays derive from it and
// override its virtual operations.
//
// Coordinates are canvas units, y upward; the top point is the top-left
// corner. Rows are numbered as in the model: header rows 1-H to 0, frames 1
// to the scene length L, footer rows L+1 to L+F. Frames before the sheet's
// first shown row are scrolled out: the first shown frame sits right below
// the header.
//
// A display knows its model sub-column (and is that sub-column's display
// graphic while it lives), its container, and owns one display cell per key
// and header cell of the sub-column. A display outside any container
// answers the geometry queries with fixed values, so it can be queried
// before it is placed. Edits made here (making and removing keys, moving
// cells) go to the sheet's undo history as change events.

#include <functional>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "xsheet/ui/DisplayXSheetSlot.h"

class BaseCell;
class BaseDisplayCell;
class ColumnSelectionList;
class ColumnSubInspector;
class DisplayColumn;
class DisplayKeyCell;
class DisplayXSheet;
class GraphicCanvasPainter_PBC;
class IntArray;
class KeyCellSelectionList;
class SlotList;
class SubColumn;
class XSheet;
class XSheetFont;
class XSheetWindow_PBC;

class DisplaySubColumn : public DisplayGraphic {
  public:
    DisplaySubColumn(SubColumn* sub_column, DisplayColumn* container);
    DisplaySubColumn(const DisplaySubColumn&) = delete;
    DisplaySubColumn& operator=(const DisplaySubColumn&) = delete;
    // Deletes every display cell and clears the sub-column's display graphic.
    ~DisplaySubColumn() override;

    // ---- DisplayGraphic.
    using DisplayGraphic::draw_self;
    // Nothing: the sheet display draws the tree.
    void draw_self(const KRVRectangle& area) override;
    void unselect() override;
    // Bounds from the top point, width and height, then every cell's.
    void set_bounds() override;
    int inq_DG_type() const override;
    bool is_selected() const override;
    // Keeps its own selected state and reports changes to the column
    // selection list; the canvas selection is managed by the callers.
    void set_selected(bool selected) override;

    // ---- Geometry.
    virtual void set_width(double width);
    virtual void set_top_point(const Vector2& point);
    // 0 when hidden or inside contents that are not visible; the collapsed
    // width when collapsed; else the width.
    virtual double inq_width() const;
    virtual double inq_height() const;
    virtual double inq_row_height() const;
    virtual int inq_total_lines() const;
    virtual int inq_first_shown_row() const;
    virtual int inq_vis_scroll_lines() const;
    virtual int inq_header_lines() const;
    virtual int inq_footer_lines() const;
    virtual int inq_scene_length() const;
    virtual int inq_header_lines_to_draw_vert() const;
    // While a scroll lays the sheet out again: the rows whose cells it lays
    // out (every other cell keeps its place until asked, see
    // BaseDisplayCell); false outside a scroll, when every cell is laid out.
    virtual bool inq_scroll_layout_rows(int* from_row, int* to_row) const;
    // The rectangle of row: a scrolled-out frame lies 20 rows above the
    // header; header rows keep their own place.
    virtual KRVRectangle inq_bounds_for_row(int row) const;
    // The row under point: 2 x L below the display, -2 x H above it.
    virtual int inq_row_containing(const Vector2& point) const;
    virtual DisplayXSheetSlot inq_slot_containing(const Vector2& point);
    virtual double calc_minimum_required_width();
    virtual double inq_collapsed_width() const;

    // ---- Cells.
    // Takes cell (owned from then on), puts it on the canvas; a hidden
    // sub-column is shown fully.
    virtual void add_cell(BaseDisplayCell* cell);
    // Hands cell back to the caller, off the canvas and unselected.
    virtual BaseDisplayCell* remove_cell(BaseDisplayCell* cell);
    // Takes each of cells off the canvas as remove_cell does and deletes it,
    // with one pass over this display's cells however many go (a scene
    // shortened by a million frames drops a million frame numbers).
    void remove_and_delete_cells(const std::vector<BaseDisplayCell*>& cells);
    // The first cell at row (by the order cells came in); null when none.
    virtual BaseDisplayCell* inq_cell_at(int row) const;
    virtual BaseDisplayCell* inq_cell_containing(const Vector2& point);
    virtual void install_contents();
    virtual void uninstall_contents();
    virtual BaseDisplayCell* create_new_display_cell(BaseCell* cell);
    virtual void do_bb_select(const KRVRectangle& rect, bool toggle);

    // ---- Drawing passes (painter, draw state, optional x offset). Every
    // pass draws only inside the painter's clip; draw state 1 (dimmed)
    // draws the grid and the highlight in greys.
    virtual void draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Vector2* offset);
    virtual void draw_lower_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                       const Vector2* offset);
    virtual void draw_lower_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Vector2* offset);
    virtual void draw_top_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                               const Vector2* offset);
    virtual void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Vector2* offset);
    virtual void draw_horizontal_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                      const Vector2* offset);
    virtual void draw_vertical_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                    const Vector2* offset);
    // A chosen display's fill: the highlight over its frame rows and the
    // header lines its borders reach, whatever the state of its node.
    virtual void draw_highlight_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                           const Vector2* offset);
    // The colour of horizontal grid line `line` (the lower boundary of that
    // row; -H is the header's top edge): red at the line above frame 1 and
    // at the scene's end, black at the top of the first shown frame and at
    // both outer edges, darker every 8 and 16 frames; grey 0.5 when dimmed.
    virtual const KRVColour& inq_horiz_grid_border_colour(KRVDrawState state, int line) const;
    virtual const KRVColour& inq_vert_grid_border_colour(KRVDrawState state) const;
    virtual const KRVColour& inq_highlight_bg_colour(KRVDrawState state) const;
    // The fill of a column whose node is switched off for now.
    virtual const KRVColour& inq_temp_disabled_bg_colour(KRVDrawState state) const;
    // Blank rows from_row to to_row (rows scrolled out are left out): a cross
    // in the first and the last row, joined by a line over three rows or
    // more. Nothing when the rows miss clip or the display shows no blanks.
    void draw_blanking(GraphicCanvasPainter_PBC* painter, const KRVRectangle& clip, int from_row,
                       int to_row, KRVDrawState state);
    void draw_blank_cross(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect);
    void draw_arrow_line(GraphicCanvasPainter_PBC* painter, const Vector2& from, const Vector2& to);
    void draw_end_line(GraphicCanvasPainter_PBC* painter, const Vector2& from, const Vector2& to);
    virtual bool inq_draw_blanks() const;

    // ---- Editing.
    // Makes a key at row as one undo step "create key" (widening the
    // sub-column when the new cell needs it); false, changing nothing, when
    // the sub-column cannot make a key there.
    virtual bool handle_double_click(int row, const Vector2& point);
    // Sets the width and asks the container to lay the sheet out again.
    virtual void update_width(double width);
    virtual void draw_cells_moved_vertically_by(GraphicCanvasPainter_PBC* painter, int rows,
                                                KRVDrawState state);
    virtual bool can_move_cells_vertically_by(int rows);
    // Moves the selected movable cells by rows, recorded on the sheet; the
    // caller closes the undo step.
    virtual void move_cells_vertically_by(int rows);
    virtual KeyCellSelectionList* inq_key_selection_list();
    virtual ColumnSelectionList* inq_column_selection_list();
    virtual bool inq_contiguous_key_selection_list(KRVLinkedList& out);
    virtual DisplaySubColumn* find_first_selected_sub_column();
    virtual bool inq_can_scribble() const;
    // The sub-columns' shared font (sans-serif, size 8), made on first use.
    virtual XSheetFont* inq_font() const;
    virtual DisplayKeyCell* inq_chose_hold_control(const Vector2& point);
    virtual ColumnSubInspector* inq_column_sub_inspector();
    virtual void about_to_change_length(int new_length);
    virtual void have_changed_length();
    virtual bool inq_contents_visible() const;
    virtual void unselect_contents();
    virtual void set_collapsed();
    virtual void set_hidden();
    virtual void set_fully_shown();
    // Adds the bounds to the canvas's pending redraw once and flags every
    // container.
    virtual void set_needs_update();
    virtual void set_contents_need_update();
    virtual void did_update();
    virtual void match_selection(bool selected);
    // which: -1 all, 1 selected, 0 unselected; how: -1 show, 0 hide,
    // 1 collapse.
    virtual void perform_show_and_hide(int which, int how);
    virtual bool inq_can_hide() const;
    // ---- Retiming. Each builds the old and new frames of the keys it moves
    // and records one step "Column Timing" through generate_time_change_event.
    // Automatic timing is refused here with an alert (typed displays that can
    // auto-time override it). The selection forms need one unbroken run of
    // selected keys of one track; a track without keys is left alone.
    virtual void time_col_auto();
    virtual void time_col_by_number(int step);
    virtual void time_col_reverse();
    virtual void time_selecion_auto();
    virtual void time_selecion_by_number(int step);
    virtual void time_selection_reverse();
    // Shuffles the frames of every key (whole_column) or of the selected keys
    // of this track (nothing when a selected key lies in another track) by
    // 10 x n swaps of entries drawn from the random source.
    virtual void randomize_drawings(bool whole_column);
    // Moves target's keys from old_rows to new_rows (both taken) as one step
    // "Column Timing". A last new row past the scene asks to lengthen the
    // scene first ("Change length", a step of its own); "Cancel", or a length
    // that cannot be set, changes nothing.
    void generate_time_change_event(IntArray* old_rows, IntArray* new_rows,
                                    DisplaySubColumn* target);
    // The numbers the shuffle draws (krvrandom unless replaced); answers the
    // source it replaces. An empty source restores krvrandom.
    using RandomSource = std::function<unsigned int()>;
    static RandomSource set_random_source(RandomSource source);
    virtual bool inq_is_printing() const;
    // The display of the key at row, making the key (recorded, no step
    // closed) when the row holds none; null when no key can be had there.
    virtual DisplayKeyCell* get_key_at(int row);
    // Takes the key at row out, recorded; the caller closes the step. False
    // when the row holds no key.
    virtual bool remove_key_at(int row);
    // Called before every edit event this class builds.
    virtual void about_to_change();
    virtual void unit_offset_changed(double offset);

    // ---- Plain accessors and helpers.
    void set_container(DisplayColumn* container) { m_container = container; }
    DisplayColumn* inq_container() const { return m_container; }
    Vector2 inq_top_point() const { return m_top_point; }
    KRVLinkedList inq_display_cells() const { return m_cells; }
    int inq_cell_count() const { return m_cells.count(); }
    SubColumn* inq_sub_column() const { return m_sub_column; }
    bool inq_needs_update() const { return (m_update_flags & 1) != 0; }
    bool inq_contents_need_update() const { return (m_update_flags & 2) != 0; }
    bool inq_is_hidden() const;
    bool inq_is_collapsed() const;
    int inq_anchor_row() const { return m_anchor_row; }
    void update_cell_rows();
    // A cell's row changed: the cells are sorted by row again when next
    // looked up.
    void cell_row_changed() { m_by_row_valid = false; }
    void do_command_select_from_cell(BaseDisplayCell* cell);
    void do_alt_select_from_cell(BaseDisplayCell* cell);
    void cell_selected(BaseDisplayCell* cell);
    void cell_unselected(BaseDisplayCell* cell);
    double inq_a_peg_offset() const;
    XSheet* inq_xsheet() const;
    // The sheet display at the top of the tree; null outside a sheet.
    DisplayXSheet* inq_display_xsheet() const;
    // The exposure-sheet window of the canvas; null without one.
    XSheetWindow_PBC* inq_xsheet_window() const;
    void set_needs_column_size_recalc();
    // The model sub-column is being destroyed: forget it and every model
    // cell, so the display (now stale) is never read through them.
    void model_gone();

  protected:
    virtual int inq_minimum_width() const;
    void add_selected_cell_rows(SlotList& slots);
    // A border at x from the bottom of the display up to grid line `line`,
    // cut to the painter's clip.
    void draw_vertical_grid_line(GraphicCanvasPainter_PBC* painter, double x, int line);
    // Whether the display's bounds (moved sideways by offset) meet the
    // painter's clip grown by grow.
    bool pass_meets_clip(const GraphicCanvasPainter_PBC* painter, const Vector2* offset,
                         double grow) const;
    // The key at row with its display, made as an undoable insert (no step
    // closed); null when the sub-column refuses. by_user: the user asked
    // (a double click), so the sub-column's can_make_key decides; an edit's
    // own key (a path marker's) needs only a free frame within the scene.
    BaseDisplayCell* make_key_display(int row, bool by_user);
    // The cells sorted by row (equal rows in the order they came), sorted
    // again after cells came, went or moved.
    const std::vector<BaseDisplayCell*>& cells_by_row() const;
    // Lays out the cells of rows from_row to to_row, every header and
    // footer cell, and the cells of the last row before from_row (a key
    // there draws its inbetween line into the rows shown).
    void lay_out_rows(int from_row, int to_row);

    // The values a row's rectangle depends on, held while set_bounds lays
    // out the cells (and only then).
    struct RowGeometry {
        int first;
        int header;
        double rh;
        double width;
    };

    SubColumn* m_sub_column;
    DisplayColumn* m_container;
    const RowGeometry* m_row_geometry = nullptr;
    KRVLinkedList m_cells{false};
    mutable std::vector<BaseDisplayCell*> m_by_row;
    mutable bool m_by_row_valid = false;
    bool m_selected = false;
    unsigned char m_update_flags = 0;
    int m_anchor_row = 0;
    Vector2 m_top_point{0.0, 0.0};
    double m_width = 30.0;
};
