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

    // The node's exposure-sheet column is owned by an event of its own (an
    // AddColumnEvt recorded with this one): deleting the node leaves it.
    void set_column_owned_elsewhere() { m_column_elsewhere = true; }

  protected:
    void do_action() override;
    void do_opp_action() override;

  private:
    void after_change();

    SceneGraphContext* m_context;
    CNode* m_node;
    bool m_owns;
    bool m_column_elsewhere = false;
};
