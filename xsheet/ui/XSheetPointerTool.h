#pragma once
// XSheetPointerTool: the selection tool of the exposure-sheet canvas (tool
// 2 of its toolkit). With it the user selects cells (a click; Shift
// unselects a selected cell and adds to the selection; Control selects from
// the cell to the end of its sub-column; Alt selects the rows between the
// sub-column's anchor and the cell), drags a rubber band over whole cells,
// double-clicks to make a key or to edit a cell's text, drags selected keys
// up and down, drags a column header sideways to reorder sub-columns, and
// drags the end of a hold line to change the hold. Holding B while clicking
// a frame ends the hold of the key above just before it; holding H makes
// it automatic. A press and release on one frame row makes that frame the
// scene's current frame. Every change is an undo step of the scene.
//
// Modifier bits are the framework's: Shift 1, Meta 2 (a press that would
// select starts a drag instead), Control 4, Alt 8.
//
// The tool works on the sheet display of the event's canvas: the window's
// (XSheetWindow_PBC::inq_display_xsheet) when the canvas has an
// exposure-sheet window, else the DisplayXSheet on the canvas's display
// list. A press on a canvas with neither does nothing. The scene's current
// frame is set through the UIKRVScene of the sheet's scene, when it has one.
//
// Everything a drag changes is worked out as the pointer moves
// (mouse_dragged); draw_self only draws the feedback, so painting at any
// time shows the same picture.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"
#include "xsheet/ui/DisplayXSheetSlot.h"

class BaseDisplayCell;
class DisplayKeyCell;
class DisplayXSheet;
class GraphicCanvas_PBC;
class Toolkit_PBC;

class XSheetPointerTool : public GraphicTool {
  public:
    static constexpr int kId = 2;
    // Cursor types: at rest, dragging cells, a column header, a hold line.
    static constexpr int cursor_rest = 4;
    static constexpr int cursor_move_cells = 11;
    static constexpr int cursor_move_columns = 12;
    static constexpr int cursor_move_hold = 13;
    // Key codes of the hold keys.
    static constexpr int key_b = 66;
    static constexpr int key_h = 72;

    // The toolkit is the one the tool belongs to (its canvas is used when
    // an event carries none).
    explicit XSheetPointerTool(Toolkit_PBC* toolkit);
    ~XSheetPointerTool() override;

    bool inq_perform_constrain() const override { return false; }
    void draw_self(GraphicCanvasPainter_PBC* painter) override;
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    // B and H without modifiers start holding; their release stops it.
    // Both answer false: the key goes on.
    bool key_down(const KRVKeyEvent* event) override;
    bool key_up(const KRVKeyEvent* event) override;

    bool inq_b_held() const { return m_b_held; }
    bool inq_h_held() const { return m_h_held; }
    bool inq_is_moving() const { return m_moving; }
    bool inq_is_banding() const { return m_band; }
    // The band as it stands (empty when none).
    const BoundingBox& inq_band_box() const { return m_band_box; }
    // The offset a cell drag would move by, the hold length a hold-line
    // drag would set.
    int inq_row_offset() const { return m_row_offset; }
    int inq_hold_length() const { return m_hold_length; }

    // The sheet display the tool works on for canvas (see above).
    static DisplayXSheet* display_xsheet_of(GraphicCanvas_PBC* canvas);

  private:
    void press_with_hold_key(const KRVMouseEvent* event);
    void deselect_all();
    void add_selection_area();
    void set_cursor_type(int type);
    // The frame row under point, wherever it lies sideways.
    int row_at(const Vector2& point) const;
    bool moves_hold() const { return m_hold_cell != nullptr; }
    bool moves_columns() const;
    bool moves_cells() const;
    void drag_hold_line();
    void drag_columns();
    void drag_cells();
    void drag_band();
    void finish_drag();
    void finish_band();
    void withdraw_toggle();
    void draw_band(GraphicCanvasPainter_PBC* painter);

    Vector2 m_press_point;
    Vector2 m_current_point;
    BoundingBox m_redraw_box;
    GraphicCanvas_PBC* m_canvas = nullptr;
    DisplayXSheet* m_sheet = nullptr;
    bool m_moving = false;
    bool m_band = false;
    BaseDisplayCell* m_pressed_cell = nullptr;
    bool m_direct = false;
    DisplayXSheetSlot m_press_slot;
    bool m_not_moved_yet = true;
    BoundingBox m_band_box;
    bool m_press_selected = false;
    bool m_press_toggled = false;
    bool m_toggle_withdrawn = false;
    int m_row_offset = 0;
    DisplayKeyCell* m_hold_cell = nullptr;
    int m_hold_length = 0;
    int m_start_hold_length = 0;
    bool m_b_held = false;
    bool m_h_held = false;
    bool m_dragging = false;
    bool m_shift = false;
    // The column order from before a header drag, recorded at its first
    // change (owned by the sheet's history from then on).
    bool m_order_recorded = false;
    // Rows the sheet scrolled when the last click was let go (its row made
    // current and brought into view), and where the sheet's points of this
    // gesture are taken from: a double-click acts on the row first clicked,
    // wherever that row now stands under the pointer.
    int m_rows_scrolled_by_click = 0;
    Vector2 m_gesture_shift;
};
