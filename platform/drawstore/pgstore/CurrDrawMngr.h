#pragma once
// CurrDrawMngr: the process-wide current drawing with its previous and next
// neighbours (drawing ids, -1 for none), as the browser sets them and the
// painting window, canvas and tools follow them.
//
// Watchers hear (drawing left, drawing entered) in the order they were
// installed, and only when the current id changes: a call that keeps the
// current id and moves only the neighbours tells nobody. The new ids are in
// place before the first watcher is told, so a watcher reads the new state.
#include <vector>

class CurrDrawWatcher;

class CurrDrawMngr {
  public:
    // Every id starts as -1. Programs use the process's manager; tests may
    // make their own.
    CurrDrawMngr() = default;
    CurrDrawMngr(const CurrDrawMngr&) = delete;
    CurrDrawMngr& operator=(const CurrDrawMngr&) = delete;

    // The process's manager, made on first use and kept to the end.
    static CurrDrawMngr* inq_sysmngr();

    int inq_curr() const { return m_curr; }
    int inq_prev() const { return m_prev; }
    int inq_next() const { return m_next; }

    // Sets the three ids; when curr differs from the current id, every
    // watcher is then told (old current, curr). A watcher may remove itself
    // or others while being told; one removed before its turn is not told.
    void set_curr_prev_next(int curr, int prev, int next);

    // Watchers are not owned. Adding one already installed, or null, does
    // nothing; removing one not installed does nothing.
    void add_watcher(CurrDrawWatcher* w);
    void remove_watcher(CurrDrawWatcher* w);
    int inq_num_watchers() const { return static_cast<int>(m_watchers.size()); }

  private:
    int m_curr = -1;
    int m_prev = -1;
    int m_next = -1;
    std::vector<CurrDrawWatcher*> m_watchers;
};
