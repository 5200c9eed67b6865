#include "pigmora/app/PGActionTable.h"

void PGActionTable::add(const std::string& title, Action action) {
    m_entries.push_back({title, std::move(action)});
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
        if (entry.title == title) {
            return entry.action ? entry.action(window, event) : false;
        }
    }
    return false;
}
