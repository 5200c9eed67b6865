#pragma once
// GraphicTool: what the user does with the mouse on a canvas: one tool of a
// toolkit receives the canvas's mouse and key events while it is current.
//
// Events arrive with canvas locations, the click count and the modifier
// flags (KRVMouseEvent). A tool may draw over the canvas (draw_self, called
// each time the canvas paints while the tool is active). The cursor a tool
// sets is shown when its canvas next refreshes its cursor
// (GraphicCanvas_PBC::change_cursor). Every operation does nothing in the
// base, and key operations answer false (not handled).

#include "platform/krvlib/KRVObject.h"

class GraphicCanvas_PBC;
class GraphicCanvasPainter_PBC;
class KRVCursor;
class KRVKeyEvent;
class KRVMouseEvent;
class Toolkit_PBC;

class GraphicTool : public KRVObject {
  public:
    explicit GraphicTool(int id = 0, Toolkit_PBC* toolkit = nullptr);
    GraphicTool(const GraphicTool&) = delete;
    GraphicTool& operator=(const GraphicTool&) = delete;
    ~GraphicTool() override;

    virtual void mouse_down(const KRVMouseEvent* event);
    virtual void mouse_dragged(const KRVMouseEvent* event);
    virtual void mouse_up(const KRVMouseEvent* event);
    virtual void mouse_moved(const KRVMouseEvent* event);
    // The pointer left the view with no button held; nothing in the base.
    virtual void mouse_left();
    virtual bool key_down(const KRVKeyEvent* event);
    virtual bool key_up(const KRVKeyEvent* event);
    // The modifier keys held changed (the event carries the new flags).
    virtual void modifiers_changed(const KRVKeyEvent* event);
    // Draws the tool's feedback over the canvas.
    virtual void draw_self(GraphicCanvasPainter_PBC* painter);
    // Drawn by the canvas after draw_self, over everything, whenever
    // wants_overlay answers true (false here).
    virtual void draw_self_overlay(GraphicCanvasPainter_PBC* painter);
    virtual bool wants_overlay() const;
    // The tool became, or stopped being, its toolkit's active tool.
    virtual void tool_selected();
    virtual void tool_unselected();
    // Whether dragging with the tool is constrained (to axes, say); false here.
    virtual bool inq_perform_constrain() const;
    virtual int inq_id() const;

    // The cursor the tool shows (the arrow until set).
    void set_cursor(const KRVCursor* cursor);
    const KRVCursor* inq_cursor() const;

    void set_toolkit(Toolkit_PBC* toolkit) { m_toolkit = toolkit; }
    Toolkit_PBC* inq_toolkit() const { return m_toolkit; }
    // The toolkit's canvas; null without a toolkit or canvas.
    GraphicCanvas_PBC* inq_canvas() const;

  private:
    int m_id;
    Toolkit_PBC* m_toolkit;
    const KRVCursor* m_cursor = nullptr;
};
