#pragma once
// AddNodeEvt: an undoable addition of a node to the graph with its display
// (built with true), or its removal (built with false). While the change
// stands reversed (or before the first toggle) the event owns the node and
// deletes it with itself.

#include "platform/krvlib/ChangeEvt.h"

class CNode;
class SceneGraphContext;

class AddNodeEvt : public ChangeEvt {
  public:
    AddNodeEvt(SceneGraphContext* context, CNode* node, bool direction);
    ~AddNodeEvt() override;

  protected:
    void do_action() override;
    void do_opp_action() override;

  private:
    void after_change();

    SceneGraphContext* m_context;
    CNode* m_node;
    bool m_owns;
};
