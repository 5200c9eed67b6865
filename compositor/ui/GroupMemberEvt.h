#pragma once
// GroupMemberEvt: an undoable hiding of a node inside its collapsed group
// (the node's display goes; its position becomes relative to the group),
// or, undone, its showing again with a new display. Built with true its
// first toggle hides the member.

#include "platform/krvlib/ChangeEvt.h"

class CNode;
class SceneGraphContext;

class GroupMemberEvt : public ChangeEvt {
  public:
    GroupMemberEvt(SceneGraphContext* context, CNode* member, CNode* group, bool direction);

  protected:
    void do_action() override;
    void do_opp_action() override;

  private:
    SceneGraphContext* m_context;
    CNode* m_member;
    CNode* m_group;
};
