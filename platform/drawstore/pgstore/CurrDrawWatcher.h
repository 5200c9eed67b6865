#pragma once
// CurrDrawWatcher: told by CurrDrawMngr when the current drawing changes.
// Not owned by the manager; a watcher removes itself before it is
// destroyed.

class CurrDrawWatcher {
  public:
    virtual ~CurrDrawWatcher();
    // left_id is the drawing that was current (-1 for none), entered_id the
    // one that now is (-1 for none); they always differ. A program that
    // saves on leaving a drawing saves by left_id.
    virtual void curr_changed(int left_id, int entered_id) = 0;
};
