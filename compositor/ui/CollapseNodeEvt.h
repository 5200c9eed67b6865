#pragma once
// CollapseNodeEvt: an undoable flip of a group node's collapsed state; both
// directions flip it and refresh the node's display.

#include "platform/krvlib/ChangeEvt.h"

class CNode;

class CollapseNodeEvt : public ChangeEvt {
  public:
    CollapseNodeEvt(CNode* node, bool direction);

  protected:
    void do_action() override;
    void do_opp_action() override { do_action(); }

  private:
    CNode* m_node;
};
