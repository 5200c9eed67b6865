#pragma once
// PathChangeEvt: one curve of a motion path replaced, added or taken out,
// with undo. Doing and undoing are the same swap: the curve the event holds
// goes into the path (table and set) in place of the path's curve with the
// same label, and the event then holds the one it took out. The event owns
// the curve it holds and deletes it with itself.

#include "platform/krvlib/ChangeEvt.h"

class PathSubColumn;
class SetSquidge;

class PathChangeEvt : public ChangeEvt {
  public:
    // Not removing: the event holds a base copy of curve (the caller keeps
    // curve) and the first toggle puts it in. Removing: the event holds
    // nothing and the first toggle takes the path's curve with curve's label
    // out. A null curve makes an event that changes nothing.
    PathChangeEvt(PathSubColumn* column, const SetSquidge* curve, bool removing);
    ~PathChangeEvt() override;
    PathChangeEvt(const PathChangeEvt&) = delete;
    PathChangeEvt& operator=(const PathChangeEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void swap();

    PathSubColumn* m_column;
    unsigned long m_label;
    SetSquidge* m_curve;
};
