#pragma once
// CollapseColumnEvt: collapses a sub-column's display. Doing records the
// shown state it replaces (fully shown, hidden or collapsed) and undoing
// restores that state; an event whose first toggle is the undo (built not
// to start undone) shows the sub-column fully.

#include "platform/krvlib/ChangeEvt.h"

class DisplaySubColumn;
class GraphicCanvas_PBC;

class CollapseColumnEvt : public ChangeEvt {
  public:
    // unused is kept for callers that pass it; it changes nothing.
    CollapseColumnEvt(DisplaySubColumn* display, int unused, bool starts_undone);
    ~CollapseColumnEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void replace();

    DisplaySubColumn* m_display;
    int m_unused;
    GraphicCanvas_PBC* m_canvas;
    // The display flags before doing; -1 until the event was done once.
    int m_previous_flags = -1;
};
