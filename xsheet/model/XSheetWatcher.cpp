/*
 * Keeps one watcher on each column of a sheet, under this watcher's own label, and can have those
 * column watchers watch their tracks in turn. setup_watch_columns passes the columns already
 * present through sub_column_added, where the lookup by label keeps a second pass from making
 * duplicates. sub_column_removed undoes that work and destroys the watcher.
 */
#include "xsheet/model/XSheetWatcher.h"

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/XSheet.h"

XSheetWatcher::XSheetWatcher(XSheet* sheet, unsigned long label)
    : ColumnWatcher(sheet, label, nullptr) {}

XSheetWatcher::~XSheetWatcher() = default;

SubColumnWatcher* XSheetWatcher::create_new_watcher(SubColumn* sub, unsigned long label,
                                                    ColumnWatcher* parent) {
    if (sub != nullptr && sub->is_column()) {
        return new ColumnWatcher(static_cast<Column*>(sub), label, parent);
    }
    return new SubColumnWatcher(sub, label, parent);
}

void XSheetWatcher::setup_watch_sub_columns() {
    // Set before the base class runs, because sub_column_added answers null while the flag is
    // false.
    m_watch_columns = true;
    ColumnWatcher::setup_watch_sub_columns();
    // Copied: a column watcher's set-up does not change this list, but a
    // user's hook might.
    std::vector<SubColumnWatcher*> watchers = inq_watcher_list();
    for (SubColumnWatcher* w : watchers) {
        if (owns_watcher(w)) {
            if (auto* cw = dynamic_cast<ColumnWatcher*>(w)) {
                cw->setup_watch_sub_columns();
            }
        }
    }
}

SubColumnWatcher* XSheetWatcher::sub_column_added(SubColumn* column) {
    if (!m_watch_columns || column == nullptr) {
        return nullptr;
    }
    if (SubColumnWatcher* existing = column->inq_watcher(inq_label())) {
        return existing;
    }
    SubColumnWatcher* w = create_new_watcher(column, inq_label(), this);
    if (w == nullptr) {
        return nullptr;
    }
    column->add_watcher(w);
    add_sub_column_watcher(w);
    // A column added once tracks are being watched gets its track watchers here.
    if (inq_watch_sub_columns()) {
        if (auto* cw = dynamic_cast<ColumnWatcher*>(w)) {
            cw->setup_watch_sub_columns();
        }
    }
    w->frames_all_changed();
    return w;
}

void XSheetWatcher::sub_column_removed(SubColumn* column) {
    if (column == nullptr) {
        return;
    }
    SubColumnWatcher* w = column->inq_watcher(inq_label());
    // A watcher with the same label that this one does not own stays on the column.
    if (w == nullptr || !owns_watcher(w)) {
        return;
    }
    if (inq_watch_sub_columns()) {
        if (auto* cw = dynamic_cast<ColumnWatcher*>(w)) {
            cw->clear_watch_sub_columns();
        }
    }
    frames_all_changed();
    // The column and this watcher's list both drop their pointers before the delete.
    column->remove_watcher(w);
    remove_sub_column_watcher(w);
    delete w;
}

void XSheetWatcher::setup_watch_columns() {
    m_watch_columns = true;
    Column* sheet = inq_column();
    if (sheet == nullptr) {
        return;
    }
    const KRVLinkedList* subs = sheet->inq_sub_column_list();
    for (int i = 0; i < subs->count(); ++i) {
        sub_column_added(static_cast<SubColumn*>(subs->inq_at(i)));
    }
}
