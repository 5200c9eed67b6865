#pragma once
// DWMoveEditorColumnWatcher: the column watcher of a move-column node's
// editor (DWMoveNodeEditor). The position sub-columns get the watcher of
// the editor's motion-path sub-editor when it has one, else a column
// watcher of their own tracks; every other sub-column a plain sub-column
// watcher.

#include "drawwindow/DWNodeEditorColumnWatcher.h"

class DWMoveNodeEditor;

class DWMoveEditorColumnWatcher : public DWNodeEditorColumnWatcher {
  public:
    // Registers with column at once; editor must outlive the watcher.
    DWMoveEditorColumnWatcher(Column* column, DWMoveNodeEditor* editor);
    ~DWMoveEditorColumnWatcher() override;

  protected:
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override;

  private:
    DWMoveNodeEditor* m_move_editor;
};
