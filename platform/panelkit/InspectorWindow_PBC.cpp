/*
 * Keeps a row of tabs and works out which inspector's page is current, telling pages when they
 * lose or gain the view. A change of choice goes through change_current, which settles m_current
 * and m_blank, and then tabs_changed, which lets a derived window redraw. Page contents are not
 * filled there: a page is marked and update fills it in a later idle pass. m_current is -1 or a
 * valid index, and it keeps its value while the blank view covers the page.
 */
#include "platform/panelkit/InspectorWindow_PBC.h"

#include <algorithm>
#include <utility>

#include "platform/panelkit/DataInspector_PBC.h"
#include "platform/panelkit/InspectorTabWatcher.h"
#include "platform/panelkit/KRVAutoUpdate.h"

namespace {

InspectorWindow_PBC*& the_window() {
    static InspectorWindow_PBC* window = nullptr;
    return window;
}

std::function<InspectorWindow_PBC*()>& factory() {
    static std::function<InspectorWindow_PBC*()> make;
    return make;
}

}  // namespace

InspectorWindow_PBC::InspectorWindow_PBC() {
    set_title(KRVString("Inspector"));
    set_layout_name(KRVString("Inspector"));
    KRVAutoUpdate::inq_system_auto_update()->add_object_for_update(this);
}

// A window deleted directly, not through destroy_inspector_window, must also clear the shared
// pointer, or inq_inspector_window would hand out a dead object.
InspectorWindow_PBC::~InspectorWindow_PBC() {
    if (the_window() == this) {
        the_window() = nullptr;
    }
}

InspectorWindow_PBC* InspectorWindow_PBC::inq_inspector_window() {
    if (the_window() == nullptr) {
        // The factory is asked just when no window exists, so one installed later takes effect
        // after the present window is gone.
        the_window() = factory() ? factory()() : new InspectorWindow_PBC;
    }
    return the_window();
}

bool InspectorWindow_PBC::inq_exists() {
    return the_window() != nullptr;
}

void InspectorWindow_PBC::set_factory(std::function<InspectorWindow_PBC*()> make) {
    factory() = std::move(make);
}

void InspectorWindow_PBC::destroy_inspector_window() {
    InspectorWindow_PBC* window = the_window();
    the_window() = nullptr;
    delete window;
}

// Ignores m_blank, so code that wants the page actually shown tests m_blank first.
DataInspector_PBC* InspectorWindow_PBC::inq_current_inspector() const {
    return m_current >= 0 ? m_tabs[static_cast<std::size_t>(m_current)].inspector : nullptr;
}

void InspectorWindow_PBC::change_current(int index) {
    change_current(index, m_blank ? nullptr : inq_current_inspector());
}

void InspectorWindow_PBC::change_current(int index, DataInspector_PBC* before) {
    m_current = index;
    m_blank = index < 0;
    DataInspector_PBC* now = m_blank ? nullptr : inq_current_inspector();
    if (before != nullptr && before != now) {
        before->inspector_unselected();
    }
    // Coming back from the blank view counts as newly shown, since before is null then, even for
    // the same tab.
    if (now != nullptr && now != before) {
        // A page newly shown is filled at the next idle pass.
        now->set_need_update();
    }
}

void InspectorWindow_PBC::reset_tabs() {
    // Done while m_tabs still holds the outgoing page, so that its inspector gets
    // inspector_unselected.
    change_current(-1);
    m_tabs.clear();
    m_user_chose = false;
    m_active = nullptr;
    tabs_changed();
}

void InspectorWindow_PBC::add_tab(const KRVString& name, int kind, DataInspector_PBC* inspector) {
    // Read before the insertion, which shifts the tabs and would make m_current name another
    // inspector.
    DataInspector_PBC* before = m_blank ? nullptr : inq_current_inspector();
    m_tabs.insert(m_tabs.begin(), Tab{name, kind, inspector});
    if (m_current < 0 || !m_user_chose) {
        change_current(0, before);
    } else {
        // Follows the chosen page to its new place: with A, B and B current at 1, adding C gives
        // C, A, B and current 2.
        ++m_current;
    }
    tabs_changed();
}

void InspectorWindow_PBC::set_current_tab(int index) {
    if (index < 0 || index >= inq_tab_count()) {
        return;
    }
    change_current(index);
    tabs_changed();
}

bool InspectorWindow_PBC::make_tab_current(DataInspector_PBC* inspector) {
    for (int i = 0; i < inq_tab_count(); ++i) {
        if (m_tabs[static_cast<std::size_t>(i)].inspector == inspector) {
            set_current_tab(i);
            return true;
        }
    }
    return false;
}

void InspectorWindow_PBC::tab_chosen_by_user(int index) {
    if (index < 0 || index >= inq_tab_count()) {
        return;
    }
    m_user_chose = true;
    change_current(index);
    tabs_changed();
    // A watcher may add or remove watchers: walk a copy.
    const std::vector<InspectorTabWatcher*> watchers = m_watchers;
    for (InspectorTabWatcher* w : watchers) {
        // A watcher removed by an earlier one in this walk may be deleted already, so it is
        // skipped. One added during the walk waits for the next choice.
        if (std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end()) {
            w->tab_selected(index);
        }
    }
}

void InspectorWindow_PBC::show_blank_view() {
    if (!m_blank) {
        DataInspector_PBC* before = inq_current_inspector();
        m_blank = true;
        if (before != nullptr) {
            before->inspector_unselected();
        }
    }
    tabs_changed();
}

void InspectorWindow_PBC::add_watcher(InspectorTabWatcher* watcher) {
    if (watcher != nullptr &&
        std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void InspectorWindow_PBC::del_watcher(InspectorTabWatcher* watcher) {
    std::erase(m_watchers, watcher);
}

void InspectorWindow_PBC::update() {
    DataInspector_PBC* current = m_blank ? nullptr : inq_current_inspector();
    const bool needed = m_need_update || (current != nullptr && current->inq_need_update());
    // Cleared before the page runs, so a request made while it refreshes survives to the next
    // pass.
    m_need_update = false;
    if (current != nullptr && needed) {
        current->clear_need_update();
        current->update_when_selection_changed();
    }
}

void InspectorWindow_PBC::forget_inspector(DataInspector_PBC* inspector) {
    if (m_active == inspector) {
        m_active = nullptr;
    }
    bool changed = false;
    // Runs from the end so that an erase moves no tab still to be visited. The inspector is being
    // deleted, so its pointer is compared and never called through.
    for (int i = inq_tab_count() - 1; i >= 0; --i) {
        if (m_tabs[static_cast<std::size_t>(i)].inspector != inspector) {
            continue;
        }
        m_tabs.erase(m_tabs.begin() + i);
        changed = true;
        if (m_current == i) {
            // The right-hand neighbour takes over, or the left one at the end: of A, B, C, losing
            // B at 1 keeps 1 (C), while losing C at 2 gives 1 (B).
            m_current = m_tabs.empty() ? -1 : std::min(i, inq_tab_count() - 1);
            m_blank = m_current < 0 || m_blank;
        } else if (m_current > i) {
            --m_current;
        }
    }
    if (changed) {
        tabs_changed();
    }
}

void InspectorWindow_PBC::tabs_changed() {}
