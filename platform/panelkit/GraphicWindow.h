#pragma once
// GraphicWindow: a window that shows a canvas: the base of the drawing,
// scene-graph, exposure-sheet and painting windows. It keeps the window's
// toolkit (the tools its canvas uses) and scroll handler, and answers its
// canvas (get_canvas), which subclasses provide.
//
// The toolkit and the scroll handler are not owned here: the subclass that
// makes them deletes them.

#include "platform/panelkit/KRVWindow_qt.h"

class GraphicCanvas_PBC;
class ScrollHandler;
class Toolkit_PBC;

class GraphicWindow : public KRVWindow {
  public:
    GraphicWindow();
    ~GraphicWindow() override;

    // The canvas the window shows; null here. Subclasses answer their own
    // canvas class.
    virtual GraphicCanvas_PBC* get_canvas();

    void set_toolkit(Toolkit_PBC* toolkit) { m_toolkit = toolkit; }
    Toolkit_PBC* inq_toolkit() const override { return m_toolkit; }
    void set_scroll_handler(ScrollHandler* handler) { m_scroll_handler = handler; }
    ScrollHandler* inq_scroll_handler() const { return m_scroll_handler; }

    // Shows the current tool's cursor on the canvas.
    void change_cursor() override;
    // While on, the canvas shows the crosshair whatever the tool; off gives
    // the tool's cursor back.
    void set_crosshair_cursor(bool on) override;
    // Brings the canvas up to date (its pending redraws go to its view).
    void update() override;

  private:
    Toolkit_PBC* m_toolkit = nullptr;
    ScrollHandler* m_scroll_handler = nullptr;
};
