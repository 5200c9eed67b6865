#pragma once
// CurrLColManager: the process-wide current and default colour, the template
// the browsers last recorded, and the colour selection groups.
//
// Selection groups keep the selections of palette windows apart: each window
// takes a new group (get_next_selection_group, from 1, never reused in a
// run); the active group is the one whose selection the current colour
// belongs to (0: none). Watchers hear of colour and selection changes in the
// order they were added. Everything runs on the user-interface thread.
#include <vector>

#include "platform/drawstore/ztstore/TemplateColour.h"

class CurrLColWatcher;
class PalTemplate;

class CurrLColManager {
  public:
    // The process's manager, made on first use. Its current and default
    // colours start as system colour 1.
    static CurrLColManager* inq_sysmanager();

    CurrLColManager();
    CurrLColManager(const CurrLColManager&) = delete;
    CurrLColManager& operator=(const CurrLColManager&) = delete;

    const TemplateColour& inq_currlcol() const { return m_current; }
    // Watchers are told only when the colour changes.
    void set_currlcol(const TemplateColour& c);
    const TemplateColour& inq_default_tcol() const { return m_default; }
    void set_default_tcol(const TemplateColour& c) { m_default = c; }
    const PalTemplate* inq_recorded_template() const { return m_recorded; }
    void set_recorded_template(const PalTemplate* t) { m_recorded = t; }

    // A group id not handed out before in this run, from 1.
    int get_next_selection_group() { return ++m_last_group; }
    int inq_active_group() const { return m_active_group; }
    void set_active_group(int group) { m_active_group = group; }
    // Clears the selection of every group: watchers hear selection_cleared.
    // Counted, so views can tell a clear happened (inq_unselect_count).
    void unselect();
    int inq_unselect_count() const { return m_unselects; }

    void add_watcher(CurrLColWatcher* w);
    void remove_watcher(CurrLColWatcher* w);

    // Template t is being deleted (its document closed): a current colour of
    // t becomes system colour 1 (watchers are told), a default colour of t
    // too, and a recorded t is forgotten, so nothing reads the template
    // after it is gone.
    void template_deleted(const PalTemplate* t);
    // As template_deleted on the process's manager, when it has been made
    // and not yet destroyed at exit; nothing otherwise.
    static void template_deleted_everywhere(const PalTemplate* t);
    ~CurrLColManager();

  private:
    TemplateColour m_current;
    TemplateColour m_default;
    const PalTemplate* m_recorded = nullptr;
    int m_last_group = 0;
    int m_active_group = 0;
    int m_unselects = 0;
    std::vector<CurrLColWatcher*> m_watchers;
};
