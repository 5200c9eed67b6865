#pragma once
// ResizeNodeEvt: an undoable change of a node's width (and the position
// that keeps its fixed edge in place). Each toggle exchanges the node's
// width and position with the stored ones. The event holds the node and
// reaches its display (when it has one) at each toggle.

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class DisplayCNode;

class ResizeNodeEvt : public ChangeEvt {
  public:
    // position: where the node goes; old_width: its user width before.
    ResizeNodeEvt(DisplayCNode* display, const Vector2& position, double old_width);

  protected:
    void do_action() override;
    void do_opp_action() override { do_action(); }

  private:
    CNode* m_node;
    Vector2 m_position;
    double m_width_a;
    double m_width_b;
};
