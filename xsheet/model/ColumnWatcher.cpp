/*
 * Keeps one watcher per sub-column of a watched column, all under a shared label, which is how a
 * track's watcher is found again. Two lists hold them: m_watchers owns its entries, while
 * m_children only records who names this object as parent. Notices about added and removed
 * sub-columns create and destroy entries, and setup and clear replay those notices over the
 * column's present list.
 */
#include "xsheet/model/ColumnWatcher.h"

#include <algorithm>

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/Column.h"

ColumnWatcher::ColumnWatcher(Column* column, unsigned long label, ColumnWatcher* parent)
    : SubColumnWatcher(column, label, parent) {}

ColumnWatcher::~ColumnWatcher() {
    // Swapping empties m_watchers before any watcher is touched, and every parent pointer is
    // cleared before the first delete, so no watcher dies while still naming this object as its
    // parent.
    std::vector<SubColumnWatcher*> owned;
    owned.swap(m_watchers);
    for (SubColumnWatcher* w : owned) {
        w->set_column_watcher(nullptr);
    }
    // Watchers that name this one as parent without being in the list are
    // left without a parent.
    while (!m_children.empty()) {
        SubColumnWatcher* w = m_children.back();
        m_children.pop_back();
        w->m_column_watcher = nullptr;
    }
    for (SubColumnWatcher* w : owned) {
        delete w;
    }
}

SubColumnWatcher* ColumnWatcher::create_new_watcher(SubColumn* sub, unsigned long label,
                                                    ColumnWatcher* parent) {
    return new SubColumnWatcher(sub, label, parent);
}

Column* ColumnWatcher::inq_column() const {
    SubColumn* sub = inq_sub_column();
    return sub != nullptr && sub->is_column() ? static_cast<Column*>(sub) : nullptr;
}

void ColumnWatcher::setup_watch_sub_columns() {
    // The flag must be set before the loop, since sub_column_added returns null while it is off.
    m_watch_sub_columns = true;
    Column* column = inq_column();
    if (column == nullptr) {
        return;
    }
    const KRVLinkedList* subs = column->inq_sub_column_list();
    for (int i = 0; i < subs->count(); ++i) {
        sub_column_added(static_cast<SubColumn*>(subs->inq_at(i)));
    }
}

void ColumnWatcher::clear_watch_sub_columns() {
    m_watch_sub_columns = false;
    Column* column = inq_column();
    if (column == nullptr) {
        return;
    }
    const KRVLinkedList* subs = column->inq_sub_column_list();
    for (int i = 0; i < subs->count(); ++i) {
        // Works with the flag already off because sub_column_removed does not test it; only tracks
        // still in the column are visited.
        sub_column_removed(static_cast<SubColumn*>(subs->inq_at(i)));
    }
}

SubColumnWatcher* ColumnWatcher::sub_column_added(SubColumn* sub) {
    if (!m_watch_sub_columns || sub == nullptr) {
        return nullptr;
    }
    // A repeated notice makes no second watcher. The one found may belong to another owner with
    // the same label, and is then returned without being taken into the list.
    if (SubColumnWatcher* existing = sub->inq_watcher(inq_label())) {
        return existing;
    }
    SubColumnWatcher* w = create_new_watcher(sub, inq_label(), this);
    if (w == nullptr) {
        return nullptr;
    }
    sub->add_watcher(w);
    add_sub_column_watcher(w);
    return w;
}

void ColumnWatcher::sub_column_removed(SubColumn* sub) {
    if (sub == nullptr) {
        return;
    }
    SubColumnWatcher* w = sub->inq_watcher(inq_label());
    // Only a watcher this one made is destroyed; one that merely shares the
    // label belongs to somebody else.
    if (w == nullptr || !owns_watcher(w)) {
        return;
    }
    // Off the track first, then out of the list, then deleted, so neither keeps a dangling
    // pointer.
    sub->remove_watcher(w);
    remove_sub_column_watcher(w);
    delete w;
}

void ColumnWatcher::add_sub_column_watcher(SubColumnWatcher* w) {
    if (w == nullptr || w == this || owns_watcher(w)) {
        return;
    }
    // One owner at a time.
    ColumnWatcher* old = w->inq_column_watcher();
    // Without this hand-over both owners would hold w and both destructors would delete it.
    if (old != nullptr && old != this) {
        old->remove_sub_column_watcher(w);
    }
    m_watchers.push_back(w);
    w->set_column_watcher(this);
    // sub_column_removed looks watchers up by this label, so one under a different label would not
    // be found there.
    w->set_label(inq_label());
}

SubColumnWatcher* ColumnWatcher::remove_sub_column_watcher(SubColumnWatcher* w) {
    auto it = std::find(m_watchers.begin(), m_watchers.end(), w);
    // The parent is cleared even when w is not in the list; the null result then tells the caller
    // that no ownership was handed over.
    if (w != nullptr && w->inq_column_watcher() == this) {
        w->set_column_watcher(nullptr);
    }
    if (it == m_watchers.end()) {
        return nullptr;
    }
    m_watchers.erase(it);
    return w;
}

void ColumnWatcher::clear_frame(int frame) {
    for (SubColumnWatcher* w : m_watchers) {
        w->clear_frame(frame);
    }
}

void ColumnWatcher::clear_frame_range(int first, int last) {
    for (SubColumnWatcher* w : m_watchers) {
        w->clear_frame_range(first, last);
    }
}

bool ColumnWatcher::owns_watcher(const SubColumnWatcher* w) const {
    return std::find(m_watchers.begin(), m_watchers.end(), w) != m_watchers.end();
}

void ColumnWatcher::link_child(SubColumnWatcher* w) {
    if (std::find(m_children.begin(), m_children.end(), w) == m_children.end()) {
        m_children.push_back(w);
    }
}

void ColumnWatcher::unlink_child(SubColumnWatcher* w) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), w), m_children.end());
}
