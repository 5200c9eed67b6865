#pragma once
// AddToMacroEvt: an undoable putting of nodes into a macro node; the
// channels of every connection between them are marked as inside the
// macro, and their displays start watching their columns (so that a later
// change marks them modified). Undone, the nodes leave the macro again.

#include <vector>

#include "platform/krvlib/ChangeEvt.h"

class CNode;

class AddToMacroEvt : public ChangeEvt {
  public:
    AddToMacroEvt(CNode* macro, const std::vector<CNode*>& nodes, bool direction);

  protected:
    void do_action() override;
    void do_opp_action() override;

  private:
    void mark_connections(bool in_macro);

    CNode* m_macro;
    std::vector<CNode*> m_nodes;
};
