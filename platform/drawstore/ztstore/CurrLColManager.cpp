/*
 * Keeps one process-wide colour state and passes its changes on to registered watchers. A colour
 * change and an unselect both walk a copy of the watcher list and check each pointer against the
 * live list before calling it. Deleting a template replaces the current colour through the
 * ordinary setter, so watchers hear of it like any other change.
 */
#include "platform/drawstore/ztstore/CurrLColManager.h"

#include <algorithm>

#include "platform/drawstore/ztstore/CurrLColWatcher.h"
#include "platform/drawstore/ztstore/SysTempCol.h"

CurrLColWatcher::~CurrLColWatcher() = default;

namespace {
// The process's manager while it lives: templates deleted at exit, after
// it, must not reach it.
CurrLColManager* live_sysmanager = nullptr;
}  // namespace

CurrLColManager* CurrLColManager::inq_sysmanager() {
    static CurrLColManager the_manager;
    live_sysmanager = &the_manager;
    return &the_manager;
}

CurrLColManager::~CurrLColManager() {
    if (live_sysmanager == this) {
        live_sysmanager = nullptr;
    }
}

void CurrLColManager::template_deleted(const PalTemplate* t) {
    if (t == nullptr) {
        return;
    }
    if (m_default.inq_template() == t) {
        m_default = SysTempCol::inq_system_colour(1);
    }
    if (m_recorded == t) {
        m_recorded = nullptr;
    }
    if (m_current.inq_template() == t) {
        // Comes last, so a watcher called from here already finds the default colour and the
        // recorded template free of t.
        set_currlcol(SysTempCol::inq_system_colour(1));
    }
}

void CurrLColManager::template_deleted_everywhere(const PalTemplate* t) {
    if (live_sysmanager != nullptr) {
        live_sysmanager->template_deleted(t);
    }
}

CurrLColManager::CurrLColManager()
    : m_current(SysTempCol::inq_system_colour(1)), m_default(SysTempCol::inq_system_colour(1)) {}

void CurrLColManager::set_currlcol(const TemplateColour& c) {
    if (c == m_current) {
        return;
    }
    // Stored before the callbacks, so a watcher that sets the same colour again returns at the
    // check above.
    m_current = c;
    // A copy: a watcher may remove itself while being told.
    std::vector<CurrLColWatcher*> watchers = m_watchers;
    for (CurrLColWatcher* w : watchers) {
        // A watcher removed by an earlier callback may already be destroyed; one added during the
        // round waits for the next change.
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->curr_lcol_changed(c);
        }
    }
}

void CurrLColManager::unselect() {
    ++m_unselects;
    std::vector<CurrLColWatcher*> watchers = m_watchers;
    for (CurrLColWatcher* w : watchers) {
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->selection_cleared();
        }
    }
}

void CurrLColManager::add_watcher(CurrLColWatcher* w) {
    if (w && std::find(m_watchers.begin(), m_watchers.end(), w) == m_watchers.end()) {
        m_watchers.push_back(w);
    }
}

void CurrLColManager::remove_watcher(CurrLColWatcher* w) {
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), w), m_watchers.end());
}
