/*
 * Couples the preference list with layer names and a current layer, and reports changes to a
 * single listener after the state is complete.
 */
#include "zteditdrawui/tools/InkPrefListView.h"

InkPrefListView::InkPrefListView(std::unique_ptr<InkPrefList> list)
    : m_list(list ? std::move(list) : std::make_unique<InkPrefList>(0)) {}

InkPrefListView::~InkPrefListView() = default;

void InkPrefListView::set_layers(int n, const KRVString* names) {
    if (n < 0) {
        n = 0;
    }
    m_list->reset(n);
    m_names.assign(static_cast<std::size_t>(n), KRVString());
    if (names != nullptr) {
        for (int i = 0; i < n; ++i) {
            m_names[i] = names[i];
        }
    }
    if (n > 0) {
        // The line layer is drawn in its own colours.
        InkPref line = m_list->inq_pref_at(0);
        line.shown = false;
        // Needed after each reset, which makes every layer in use shown again.
        m_list->set_pref_at(0, line);
    }
    // Set before the listener runs, since the listener may read the current layer.
    m_current = 0;
    if (m_listener) {
        m_listener(-1);
    }
}

bool InkPrefListView::set_current_layer(int n) {
    if (n < 0 || n >= m_list->inq_num_prefs()) {
        return false;
    }
    const int previous = m_current;
    m_current = n;
    if (m_listener) {
        m_listener(previous);
    }
    return true;
}

KRVString InkPrefListView::inq_name(int i) const {
    // Both bounds are checked because the list can be reset through inq_list without the names
    // following.
    if (i < 0 || i >= static_cast<int>(m_names.size()) || i >= m_list->inq_num_prefs()) {
        return KRVString();
    }
    return m_names[i];
}
