#pragma once
// ChangeEvt: one undoable change, the unit that undo and redo replay.
//
// An edit builds an event and either performs it by toggling it once (built
// with starts_undone true) or records with it a change it has already made
// (built with false, not toggled). It then hands the event to a
// ChangeRecorder, which owns it from then on, and the caller closes the undo
// step with a label. Undo toggles the events of a step newest first, redo
// oldest first; callers never call do_action or do_opp_action themselves.
//
// The event keeps its own done/undone state; destructors consult it
// (inq_undone) to delete what the event owns while its change stands reversed.

#include <memory>

class ChangeUnion;

class ChangeEvt {
  public:
    // change_union: the area to redraw after the change, undo and redo, owned
    // by the event; null when the event redraws its views itself.
    // starts_undone: true when the first toggle performs the change
    // (do_action), false when the change is already made and the first toggle
    // reverses it (do_opp_action).
    ChangeEvt(ChangeUnion* change_union, bool starts_undone);
    ChangeEvt(const ChangeEvt&) = delete;
    ChangeEvt& operator=(const ChangeEvt&) = delete;

    // Runs do_action when the change stands undone, else do_opp_action, then
    // flips the state (during the action inq_undone still gives the old one).
    // An event that may take long (inq_may_take_long) runs with the busy
    // cursor held until the program's next idle pass.
    void toggle();
    // Whether the next toggle may keep the program from answering for long
    // enough to show the busy cursor (half a second or more). Asked before
    // every toggle, so it must be cheap: the event judges by its size (how
    // many things it makes or drops). Here: false.
    virtual bool inq_may_take_long() const;
    // True while the change stands reversed (or was never performed).
    bool inq_undone() const { return m_undone; }

    // The area touched by the change; null when there is none.
    ChangeUnion* inq_change_union() const { return m_union.get(); }
    // Replaces the area (the old one is deleted); for events that learn their
    // area only when they run. The event owns the new one.
    void set_change_union(ChangeUnion* change_union);

  protected:
    // Virtual operations in this order: reverse the change, apply it, destroy.
    virtual void do_opp_action() = 0;
    virtual void do_action() = 0;

  public:
    virtual ~ChangeEvt();

  private:
    std::unique_ptr<ChangeUnion> m_union;
    bool m_undone;
};
