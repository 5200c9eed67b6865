#include "drawwindow/DWMoveEditorColumnWatcher.h"

#include "drawwindow/DWMoveNodeEditor.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/MoveColumn.h"

DWMoveEditorColumnWatcher::DWMoveEditorColumnWatcher(Column* column, DWMoveNodeEditor* editor)
    : DWNodeEditorColumnWatcher(column, editor, false), m_move_editor(editor) {
    start();
}

DWMoveEditorColumnWatcher::~DWMoveEditorColumnWatcher() = default;

SubColumnWatcher* DWMoveEditorColumnWatcher::create_new_watcher(SubColumn* sub, unsigned long label,
                                                                ColumnWatcher* parent) {
    // label is this watcher's own label, not the sub-column's place in the
    // node's column, so the move column is also known by identity.
    MoveColumn* move = m_move_editor != nullptr ? m_move_editor->inq_move_column() : nullptr;
    if (m_move_editor != nullptr && (m_move_editor->inq_is_position_label(label) ||
                                     (move != nullptr && sub == static_cast<SubColumn*>(move)))) {
        if (SubColumnWatcher* watcher = m_move_editor->path_column_watcher(sub, label, parent)) {
            return watcher;
        }
        // The move column's own tracks must be watched too, or an undo of
        // a move would not reach the glyph.
        if (auto* column = dynamic_cast<Column*>(sub)) {
            auto* watcher = new ColumnWatcher(column, label, parent);
            watcher->setup_watch_sub_columns();
            return watcher;
        }
    }
    return DWNodeEditorColumnWatcher::create_new_watcher(sub, label, parent);
}
