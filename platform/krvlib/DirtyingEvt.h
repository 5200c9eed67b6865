#pragma once
// DirtyingEvt: records a change of an object's "needs saving" flag, so that
// undo and redo put the flag back with the edit that changed it.
//
// Made after the flag has changed (typically from dirty_changed_to) and handed
// to a recorder without a toggle. Undo restores the opposite state, redo the
// new one, both without reporting (set_dirty_no_inform), so replaying never
// records further events. The object must outlive the event; a document
// makes sure of that by recording through a ChangeRecorder it destroys with
// itself, which takes the event out of the history.

#include "platform/krvlib/ChangeEvt.h"

class DirtyableOb;

class DirtyingEvt : public ChangeEvt {
  public:
    // ob: the object whose flag changed (not owned); dirty: its new state.
    DirtyingEvt(DirtyableOb* ob, bool dirty);
    ~DirtyingEvt() override;

    bool inq_new_state() const { return m_dirty; }

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    DirtyableOb* m_ob;
    bool m_dirty;
};
