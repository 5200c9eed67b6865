/*
 * Keeps menu entries in the order they were added and runs them by position or by title.
 * perform_at asks enabled_at first, while perform goes straight to the action, so an action
 * reached by title has to make its own checks.
 */
#include "pigmora/app/PGActionTable.h"

void PGActionTable::add(const std::string& title, Action action, Enable enable) {
    m_entries.push_back({title, std::move(action), std::move(enable)});
}

void PGActionTable::set_first_menu(int count, const std::string& title) {
    // A negative m_first_count means that no split was set and the first menu holds everything, so
    // a negative argument is turned into 0.
    m_first_count = count < 0 ? 0 : count;
    m_first_title = title;
}

bool PGActionTable::enabled_at(int index, PGBrowserWindow_PBC* window) const {
    if (index < 0 || index >= inq_size()) {
        return false;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    // An entry without a rule counts as enabled.
    return !entry.enable || entry.enable(window);
}

bool PGActionTable::perform_at(int index, PGBrowserWindow_PBC* window,
                               const KRVEvent* event) const {
    if (!enabled_at(index, window)) {
        return false;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    return entry.action ? entry.action(window, event) : false;
}

std::vector<std::string> PGActionTable::inq_titles() const {
    std::vector<std::string> titles;
    titles.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        titles.push_back(entry.title);
    }
    return titles;
}

bool PGActionTable::includes(const std::string& title) const {
    for (const Entry& entry : m_entries) {
        if (entry.title == title) {
            return true;
        }
    }
    return false;
}

bool PGActionTable::perform(const std::string& title, PGBrowserWindow_PBC* window,
                            const KRVEvent* event) const {
    for (const Entry& entry : m_entries) {
        // With equal titles the first entry added is the one that runs.
        if (entry.title == title) {
            return entry.action ? entry.action(window, event) : false;
        }
    }
    return false;
}
