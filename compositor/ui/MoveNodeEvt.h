#pragma once
// MoveNodeEvt: an undoable move of one node. Both directions swap the
// node's stored position with the one the event holds and refresh the
// node's display and wires. The event holds the node, not the display:
// the node's display may be made anew (a removal undone) while the event
// waits in the history.

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/Vector2.h"

class CNode;
class DisplayCNode;

class MoveNodeEvt : public ChangeEvt {
  public:
    MoveNodeEvt(DisplayCNode* display, const Vector2& position);

  protected:
    void do_action() override;
    void do_opp_action() override { do_action(); }

  private:
    CNode* m_node;
    Vector2 m_position;
};
