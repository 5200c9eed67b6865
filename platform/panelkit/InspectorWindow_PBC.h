#pragma once
// InspectorWindow_PBC: the portable part of the one inspector window: a row
// of tabs, each showing one inspector's page, or a blank view.
//
// add_tab puts the new tab in front of the others (index 0), so tabs handed
// over from the last to the first end up in their given order. While no tab
// was chosen by the user, the front tab is the current one; otherwise the
// current tab stays current as tabs are added in front of it. reset_tabs
// removes every tab. Choosing a tab programmatically (set_current_tab) tells
// no watcher; the user's choice (tab_chosen_by_user) tells every watcher.
//
// The window is made on first use (inq_inspector_window) by the factory the
// windowed application installs; without one it is a window without a
// frame. It keeps pointers to its inspectors and watchers, which leave it
// when they are deleted. It is registered for automatic updates: during an
// idle pass, when it or the current inspector needs an update, the current
// inspector's update_when_selection_changed runs.

#include <functional>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_qt.h"

class DataInspector_PBC;
class InspectorTabWatcher;

class InspectorWindow_PBC : public KRVWindow {
  public:
    struct Tab {
        KRVString name;
        int kind = 1;
        DataInspector_PBC* inspector = nullptr;
    };

    InspectorWindow_PBC();
    ~InspectorWindow_PBC() override;

    static InspectorWindow_PBC* inq_inspector_window();
    static bool inq_exists();
    // The function that makes the window; the windowed application installs
    // one that makes an on-screen window.
    static void set_factory(std::function<InspectorWindow_PBC*()> factory);
    // Deletes the window (the next inq_inspector_window makes a new one).
    static void destroy_inspector_window();

    void reset_tabs();
    void add_tab(const KRVString& name, int kind, DataInspector_PBC* inspector);
    int inq_tab_count() const { return static_cast<int>(m_tabs.size()); }
    const Tab& inq_tab(int index) const { return m_tabs.at(static_cast<std::size_t>(index)); }
    // The current tab's index, -1 when there are none.
    int inq_current_tab() const { return m_current; }
    DataInspector_PBC* inq_current_inspector() const;
    // Makes the tab at index current (nothing for an index out of range).
    void set_current_tab(int index);
    // Makes the first tab of inspector current; false when it has none.
    bool make_tab_current(DataInspector_PBC* inspector);
    // The user chose the tab at index.
    void tab_chosen_by_user(int index);

    // The blank view: no page is shown until a tab is current again.
    void show_blank_view();
    bool inq_showing_blank_view() const { return m_blank; }

    void add_watcher(InspectorTabWatcher* watcher);
    void del_watcher(InspectorTabWatcher* watcher);

    void set_need_update(bool need = true) { m_need_update = need; }
    bool inq_need_update() const { return m_need_update; }
    void update() override;

    // The inspector whose page is active (inspector_activated), or null.
    DataInspector_PBC* inq_active_inspector() const { return m_active; }
    void set_active_inspector(DataInspector_PBC* inspector) { m_active = inspector; }
    // The active page lost its place; no inspector is active.
    void clear_active_view() { m_active = nullptr; }

    // An inspector being deleted leaves every tab.
    void forget_inspector(DataInspector_PBC* inspector);

  protected:
    // For the windowed part: the tabs, the current tab or the blank view
    // changed. Nothing here.
    virtual void tabs_changed();

  private:
    void change_current(int index);
    // The same, with the inspector shown before the change given.
    void change_current(int index, DataInspector_PBC* before);

    std::vector<Tab> m_tabs;
    int m_current = -1;
    bool m_user_chose = false;
    bool m_blank = true;
    bool m_need_update = false;
    DataInspector_PBC* m_active = nullptr;
    std::vector<InspectorTabWatcher*> m_watchers;
};
