#pragma once
// XSheetScribbleTool: the notes scribble tool of the exposure-sheet canvas
// (tool 3 of its toolkit). A drag in a notes track draws a scribble in the
// shared colour panel's colour, kept inside the track's body (never over
// the header), as one undo step "add scribble"; a press without a drag
// adds nothing. With Alt (modifier 8) the drag erases the scribble parts
// under the pointer; with Control (modifier 4) it drags a rubber band and
// erases the parts inside it; both together erase under the pointer. An
// erase cuts scribbles into the pieces left outside and is one step "erase
// scribble"; a pointer erase that touches nothing records nothing. Cursors:
// 9 drawing, 45 rectangle erase, 46 pointer erase.
//
// The tool works on the sheet display of the event's canvas (the
// exposure-sheet window's, or the DisplayXSheet on the canvas's list).

#include <memory>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/GraphicTool.h"

class DisplayNotesSubColumn;
class DisplayScribbleLine;
class DisplayXSheet;
class NotesSubColumn;
class ScribbleLine;
class Toolkit_PBC;
class VBoundingBox;
class XSheet;

class XSheetScribbleTool : public GraphicTool {
  public:
    static constexpr int kId = 3;
    static constexpr int cursor_draw = 9;
    static constexpr int cursor_rect_erase = 45;
    static constexpr int cursor_point_erase = 46;
    // Half the side of the square erased around the pointer.
    static constexpr double erase_reach = 3.1;

    explicit XSheetScribbleTool(Toolkit_PBC* toolkit, XSheet* xsheet = nullptr);
    ~XSheetScribbleTool() override;

    bool inq_perform_constrain() const override { return false; }
    void draw_self(GraphicCanvasPainter_PBC*) override {}
    void draw_self_overlay(GraphicCanvasPainter_PBC* painter) override;
    bool wants_overlay() const override;
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void tool_selected() override;
    void tool_unselected() override;
    void modifiers_changed(const KRVKeyEvent* event) override;

    // The cursor for a set of modifier flags.
    static int cursor_for(int modifiers);

  private:
    void forget_gesture();
    // The point inside the current track's body, relative to its origin.
    Vector2 body_point(const Vector2& p) const;
    // Erases the scribble parts inside r (canvas units), recorded; the
    // caller closes the step.
    void erase_inside(const BoundingBox& r);
    void redraw_overlay() const;
    DisplayXSheet* sheet_display(GraphicCanvas_PBC* canvas) const;

    XSheet* m_xsheet;
    GraphicCanvas_PBC* m_canvas = nullptr;
    Vector2 m_last;
    ScribbleLine* m_scribble = nullptr;
    DisplayScribbleLine* m_graphic = nullptr;
    DisplayNotesSubColumn* m_notes_display = nullptr;
    NotesSubColumn* m_notes = nullptr;
    BoundingBox m_erase_area;
    bool m_erasing = false;
    bool m_rect_erasing = false;
    std::unique_ptr<VBoundingBox> m_band;
};
