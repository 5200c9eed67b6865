#pragma once
// BaseDisplayCell: the display of one model cell in its display sub-column:
// its rectangle comes from the row it shows, it draws its selection
// background, text and ring, opens the in-place text editor and turns a
// finished text edit into an undoable change.
//
// The model cell points back at its display while the display lives. A
// cell on a frame above the sheet's first shown row is off screen: it draws
// nothing and contains no point; header rows stay on screen. Cells draw through their sub-column's
// background and foreground passes, never through draw_self.
//
// A scroll lays out only the cells near the view (see
// DisplaySubColumn::set_bounds); a cell left behind lays itself out again
// when its bounds, its on-screen state or its drawing are asked for, so
// every answer is the one a full layout would give.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/DisplayGraphic.h"

class BaseCell;
class DisplaySubColumn;
class GraphicCanvasPainter_PBC;
class XSheet;
class XSheetCellEditor;
class XSheetFont;

class BaseDisplayCell : public DisplayGraphic {
  public:
    BaseDisplayCell(BaseCell* cell, DisplaySubColumn* display, int row);
    BaseDisplayCell(const BaseDisplayCell&) = delete;
    BaseDisplayCell& operator=(const BaseDisplayCell&) = delete;
    // Unselects a selected cell, then clears the model cell's display.
    ~BaseDisplayCell() override;

    // ---- DisplayGraphic.
    using DisplayGraphic::draw_self;
    void draw_self(const KRVRectangle& area) override;
    void unselect() override;
    void set_bounds() override;
    // The bounds at the sheet's present scroll (see the class comment).
    BoundingBox inq_bounds() const override;
    int inq_DG_type() const override;
    bool is_selected() const override;
    // Stores the flag and tells the display sub-column; the canvas
    // selection is managed by the callers.
    void set_selected(bool selected) override;
    bool do_double_click() override;

    // ---- Drawing.
    virtual void draw_cell_foreground(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                                      KRVDrawState state, const Vector2* offset);
    virtual void draw_text(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                           const KRVString& text, KRVDrawState state, const Vector2* offset);
    virtual void draw_text(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                           KRVDrawState state, const Vector2* offset);
    virtual void draw_ring(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect,
                           const Vector2* offset);
    virtual bool inq_cell_data_is_void() const;
    // The selection fill, for an on-screen selected cell meeting the
    // painter's clip.
    virtual void draw_background(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Vector2* offset);
    virtual void draw_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state);
    virtual void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                                 const Vector2* offset);

    // ---- Behaviour.
    // False for cells of a hidden sub-column.
    virtual bool is_selectable() const;
    virtual bool is_editable() const;
    virtual bool is_movable() const;
    virtual bool inq_only_move_horiz() const;
    virtual bool inq_only_move_vert() const;
    virtual bool do_double_click(const Vector2& point);
    // Opens the canvas's cell editor on text (the cell's own text when
    // null); answers whether the cell is being edited afterwards.
    virtual bool start_text_edit(const KRVString* text);
    // The editor's text arrived: applies it as one undo step "edit cell
    // text" (widening or narrowing the sub-column as the text needs). An
    // unchanged text records nothing.
    virtual void have_finished_text_edit(const KRVString& new_text);
    virtual bool move_to_editing_next_cell(int direction);
    virtual double calc_minimum_required_width();
    virtual XSheetFont* inq_font() const;
    virtual int inq_text_alignment() const;
    virtual KRVRectangle inq_text_edit_rectangle() const;
    virtual void display_default_panels();

    // ---- Accessors and helpers.
    BaseCell* inq_cell() const { return m_cell; }
    int inq_row() const { return m_row; }
    // Tells the display sub-column, which keeps its cells sorted by row.
    void set_row(int row);
    DisplaySubColumn* inq_disp_sub_column() const { return m_display; }
    void set_display_sub_column(DisplaySubColumn* display) { m_display = display; }
    bool inq_is_on_screen() const {
        ensure_laid_out();
        return m_on_screen;
    }
    void set_is_on_screen(bool on) { m_on_screen = on; }
    bool inq_is_editing_text() const { return m_editing; }
    void set_is_editing_text(bool editing) { m_editing = editing; }
    bool contains(const Vector2& point) const;
    void do_bb_select(const KRVRectangle& rect, bool toggle);
    void finish_text_edit();
    bool move_to_editing_cell(BaseCell* cell);
    void check_node_update();
    XSheet* inq_xsheet() const;
    // The cell editor of the sheet this cell is shown in; null without one.
    XSheetCellEditor* inq_cell_editor() const;
    // The model cell is going away with its sub-column.
    void forget_cell() { m_cell = nullptr; }
    // Lays the cell out again when the sheet scrolled since its last
    // layout; nothing for a cell never laid out or outside a sub-column.
    void ensure_laid_out() const {
        if (m_laid_first != kNotLaidOut && m_display != nullptr && stale()) {
            const_cast<BaseDisplayCell*>(this)->set_bounds();
        }
    }

  protected:
    // The text's width in the cell's font, through the cache.
    double text_width(const KRVString& text);
    // Whether the first shown row moved since the last layout.
    bool stale() const;

    static constexpr int kNotLaidOut = -0x7fffffff;

    KRVString m_cached_text;
    float m_cached_width = 0.0F;
    BaseCell* m_cell;
    DisplaySubColumn* m_display;
    int m_row;
    bool m_selected = false;
    bool m_on_screen = true;
    bool m_editing = false;
    // The first shown row of the last layout.
    int m_laid_first = kNotLaidOut;
};
