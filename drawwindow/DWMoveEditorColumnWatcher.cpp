#include "drawwindow/DWMoveEditorColumnWatcher.h"

#include "drawwindow/DWMoveNodeEditor.h"

DWMoveEditorColumnWatcher::DWMoveEditorColumnWatcher(Column* column, DWMoveNodeEditor* editor)
    : DWNodeEditorColumnWatcher(column, editor, false), m_move_editor(editor) {
    start();
}

DWMoveEditorColumnWatcher::~DWMoveEditorColumnWatcher() = default;

SubColumnWatcher* DWMoveEditorColumnWatcher::create_new_watcher(SubColumn* sub,
                                                                unsigned long label,
                                                                ColumnWatcher* parent) {
    if (m_move_editor != nullptr && m_move_editor->inq_is_position_label(label)) {
        if (SubColumnWatcher* watcher = m_move_editor->path_column_watcher(sub, label, parent)) {
            return watcher;
        }
    }
    return DWNodeEditorColumnWatcher::create_new_watcher(sub, label, parent);
}
