#pragma once
// XSheetCanvas: the canvas of the exposure-sheet window. It draws the sheet
// (DisplayXSheet) and, over it, the current tool; owns the in-place cell
// editor; keeps an area still to be redrawn (pending_redraw), handed to the
// view at the next update; lays the sheet out again before an update when
// the window says column widths changed; and scrolls as a spreadsheet does
// while a drag is held outside it: by whole rows vertically (the canvas
// never moves up or down), by whole units horizontally with the first
// column pinned at the left edge.
//
// The window installs the sheet (set_display_xsheet) and the scroll handler
// (set_scroll_handler, not owned). Everything that needs a sheet does
// nothing without one.

#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

class DisplayXSheet;
class XSheetCellEditor;
class XSheetScrollHandler;

class XSheetCanvas : public GraphicCanvas_PBC {
  public:
    XSheetCanvas();
    ~XSheetCanvas() override;

    // Keeps the sheet (null clears it) and raises its row height to the
    // tallest font of its columns.
    void set_display_xsheet(DisplayXSheet* sheet);
    DisplayXSheet* inq_display_xsheet() const { return m_display_xsheet; }

    using GraphicCanvas_PBC::set_scroll_handler;
    // Keeps the handler (not owned) and installs it in the base canvas.
    void set_scroll_handler(XSheetScrollHandler* handler);
    XSheetScrollHandler* inq_xsheet_scroll_handler() const { return m_xsheet_scroll_handler; }

    // The in-place text editor, owned; the sheet display is handed it too.
    void set_cell_editor(std::unique_ptr<XSheetCellEditor> editor);
    XSheetCellEditor* inq_cell_editor() const { return m_cell_editor.get(); }
    // Ends the edit of the cell the editor is bound to, if any (before undo,
    // redo and every vertical scroll).
    void finish_text_edit();

    void add_to_pending_redraw(const KRVRectangle& area);
    const BoundingBox& inq_pending_redraw() const { return m_pending_redraw; }

    // Puts the first column back at the left edge of the visible area.
    void pin_first_column();

    // Relayout when the window asked for it, a pending horizontal pan, then
    // the pending redraw, then the base's update.
    void update() override;
    // Draws the sheet; the base draws the tool over it afterwards.
    void display_primitives(const KRVRectangle& area) override;
    // Fits the sheet to the new size and refreshes the window's scroll bars.
    void resize() override;
    // Keeps the view a spreadsheet's whatever moved it (the wheel among
    // others): a vertical move becomes whole rows of the sheet and the
    // canvas goes back to its place, a horizontal one keeps the first
    // column pinned.
    void view_changed() override;

    // The delta form: rounds delta.y to whole rows and scrolls the sheet by
    // them (never past the scene length minus 10), then zeroes delta.y and
    // keeps delta.x within the sheet's width.
    void about_to_autoscroll(Vector2* delta) override;
    // The event form: a pointer outside the live area (the visible area
    // below the header rows) scrolls by whole rows and pans by whole units;
    // answers whether anything moved.
    bool do_autoscroll(const KRVMouseEvent* event) override;

  private:
    // First shown row after a step of delta_y canvas units (0 or the row
    // itself when the step rounds to no row).
    int autoscroll_row(double delta_y) const;
    double clamp_autoscroll_x(double delta_x) const;

    DisplayXSheet* m_display_xsheet = nullptr;
    XSheetScrollHandler* m_xsheet_scroll_handler = nullptr;
    std::unique_ptr<XSheetCellEditor> m_cell_editor;
    BoundingBox m_pending_redraw;
    // Part of a row the view was moved by and not yet scrolled.
    double m_vertical_rest = 0.0;
    bool m_in_view_change = false;
};
