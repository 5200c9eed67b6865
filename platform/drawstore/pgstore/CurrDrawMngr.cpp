/*
 * Holds the current drawing id with its neighbours and passes each change of the current id on to
 * the installed watchers.
 */
#include "platform/drawstore/pgstore/CurrDrawMngr.h"

#include <algorithm>

#include "platform/drawstore/pgstore/CurrDrawWatcher.h"

CurrDrawWatcher::~CurrDrawWatcher() = default;

CurrDrawMngr* CurrDrawMngr::inq_sysmngr() {
    static CurrDrawMngr the_manager;
    return &the_manager;
}

void CurrDrawMngr::set_curr_prev_next(int curr, int prev, int next) {
    // Saved before the overwrite, because watchers are told the old id after the members have
    // changed.
    const int left = m_curr;
    m_curr = curr;
    m_prev = prev;
    m_next = next;
    if (left == curr) {
        return;
    }
    // A copy: a watcher may remove itself (or another) while being told.
    const std::vector<CurrDrawWatcher*> watchers = m_watchers;
    for (CurrDrawWatcher* w : watchers) {
        // A removed watcher may already be destroyed, so its address is looked up before it is
        // called.
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->curr_changed(left, curr);
        }
    }
}

void CurrDrawMngr::add_watcher(CurrDrawWatcher* w) {
    if (w && std::find(m_watchers.begin(), m_watchers.end(), w) == m_watchers.end()) {
        m_watchers.push_back(w);
    }
}

void CurrDrawMngr::remove_watcher(CurrDrawWatcher* w) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), w), m_watchers.end());
}
