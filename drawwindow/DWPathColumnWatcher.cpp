/*
 * Keeps a path editor attached to whichever path track its move column has at the moment.
 * Sub-columns that come and go arrive through the base watcher's hooks, which pass path tracks to
 * the editor and then let the base class do its own work. The destructor takes one of two ways
 * out, since the column may die before the watcher.
 */
#include "drawwindow/DWPathColumnWatcher.h"

#include "drawwindow/DWPathSubNodeEditor.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathSubColumn.h"

namespace {

// The flag is tested before the static cast, as a numeric sub-column need not be a path; null
// gives null.
PathSubColumn* as_path(SubColumn* sub) {
    auto* numeric = dynamic_cast<NumericSubColumn*>(sub);
    return numeric != nullptr && numeric->is_path_column() ? static_cast<PathSubColumn*>(numeric)
                                                           : nullptr;
}

}  // namespace

DWPathColumnWatcher::DWPathColumnWatcher(DWPathSubNodeEditor* editor, MoveColumn* column,
                                         unsigned long label, ColumnWatcher* parent)
    : ColumnWatcher(column, label, parent), m_editor(editor) {
    // The editor gets its column first, because starting the watch can attach a path at once.
    m_editor->set_move_column(column);
    setup_watch_sub_columns();
}

DWPathColumnWatcher::~DWPathColumnWatcher() {
    if (inq_sub_column() != nullptr) {
        // Reports every sub-column as removed, which detaches the editor.
        clear_watch_sub_columns();
        // Harmless after an earlier detach, which leaves the editor's pointers null.
        m_editor->detach();
    } else {
        // The column died first, and its path with it.
        m_editor->forget_path();
    }
    m_editor->set_move_column(nullptr);
}

SubColumnWatcher* DWPathColumnWatcher::sub_column_added(SubColumn* sub) {
    PathSubColumn* path = as_path(sub);
    if (path != nullptr && inq_watch_sub_columns()) {
        m_editor->attach(path);
    }
    return ColumnWatcher::sub_column_added(sub);
}

void DWPathColumnWatcher::sub_column_removed(SubColumn* sub) {
    if (as_path(sub) != nullptr) {
        m_editor->detach();
    }
    ColumnWatcher::sub_column_removed(sub);
}
