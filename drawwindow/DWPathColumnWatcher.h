#pragma once
// DWPathColumnWatcher: the watcher a motion-path editor puts on a node's
// move column. It tells the editor of the column, and attaches the editor to
// the column's path track whenever one is there (at once, and when a change
// of move mode brings one) and detaches it when the track goes. Destroying
// the watcher detaches the editor and clears its column.

#include "xsheet/model/ColumnWatcher.h"

class DWPathSubNodeEditor;
class MoveColumn;

class DWPathColumnWatcher : public ColumnWatcher {
  public:
    // Watches column's sub-columns at once; a parent (the node editor's
    // column watcher) registers the watcher with the column and owns it.
    // Without a parent the caller registers it (Column::add_watcher) and
    // takes it off before deleting it.
    DWPathColumnWatcher(DWPathSubNodeEditor* editor, MoveColumn* column, unsigned long label,
                        ColumnWatcher* parent);
    ~DWPathColumnWatcher() override;

    SubColumnWatcher* sub_column_added(SubColumn* sub) override;
    void sub_column_removed(SubColumn* sub) override;

  private:
    DWPathSubNodeEditor* m_editor;
};
