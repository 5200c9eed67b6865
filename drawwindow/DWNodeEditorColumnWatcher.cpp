/*
 * Lets a node editor follow its node's column. Starting registers with the column and its
 * sub-columns, a notified range that holds the editor's frame updates the editor, and destruction
 * takes the registration back.
 */
#include "drawwindow/DWNodeEditorColumnWatcher.h"

#include "drawwindow/DWNodeEditor.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumnWatcher.h"

DWNodeEditorColumnWatcher::DWNodeEditorColumnWatcher(Column* column, DWNodeEditor* editor,
                                                     bool start_now)
    : ColumnWatcher(column, allocate_unique_watcher_label(), nullptr),
      m_editor(editor),
      m_column(column) {
    // During this constructor virtual calls stop at this class, so a subclass's own
    // create_new_watcher could not be reached yet.
    if (start_now) {
        start();
    }
}

void DWNodeEditorColumnWatcher::start() {
    if (m_started || m_column == nullptr) {
        return;
    }
    m_started = true;
    m_column->add_watcher(this);
    setup_watch_sub_columns();
}

DWNodeEditorColumnWatcher::~DWNodeEditorColumnWatcher() {
    if (!m_started) {
        return;
    }
    clear_watch_sub_columns();
    // A column destroyed first has already let go of its watchers.
    if (inq_sub_column() != nullptr) {
        inq_sub_column()->remove_watcher(this);
    }
}

void DWNodeEditorColumnWatcher::range_changed_notifier(int first, int last) {
    if (m_editor == nullptr) {
        return;
    }
    const int frame = m_editor->inq_frameno();
    // Both ends count: at frame 5 the ranges 1 to 5 and 5 to 9 update the editor, 6 to 9 does not.
    if (first <= frame && frame <= last) {
        m_editor->update_from_xsheet();
    }
}

SubColumnWatcher* DWNodeEditorColumnWatcher::create_new_watcher(SubColumn* sub, unsigned long label,
                                                                ColumnWatcher* parent) {
    return new SubColumnWatcher(sub, label, parent);
}
