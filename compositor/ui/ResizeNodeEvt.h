#pragma once
// ResizeNodeEvt: an undoable change of a node's width (and the position
// that keeps its fixed edge in place). Each toggle exchanges the node's
// width and position with the stored ones.

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/Vector2.h"

class DisplayCNode;

class ResizeNodeEvt : public ChangeEvt {
  public:
    // position: where the node goes; old_width: its user width before.
    ResizeNodeEvt(DisplayCNode* display, const Vector2& position, double old_width);

  protected:
    void do_action() override;
    void do_opp_action() override { do_action(); }

  private:
    DisplayCNode* m_display;
    Vector2 m_position;
    double m_width_a;
    double m_width_b;
};
