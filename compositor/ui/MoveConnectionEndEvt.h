#pragma once
// MoveConnectionEndEvt: an undoable move of one end of a connection from a
// channel (at an index) to another channel or index on the same side. Both
// directions do the same and then swap from and to, so the next toggle
// moves the end back. Within one channel, moving to a later index counts
// the connection as already taken out (1 to 3 lands at 2). The graph's
// stored data types are checked again after each move.

#include "platform/krvlib/ChangeEvt.h"

class CNodeChannel;
class SceneGraphContext;

class MoveConnectionEndEvt : public ChangeEvt {
  public:
    MoveConnectionEndEvt(SceneGraphContext* context, CNodeChannel* from, int from_index,
                         CNodeChannel* to, int to_index, bool notify);

  protected:
    void do_action() override;
    void do_opp_action() override { do_action(); }

  private:
    SceneGraphContext* m_context;
    CNodeChannel* m_from;
    int m_from_index;
    CNodeChannel* m_to;
    int m_to_index;
    bool m_notify;
};
