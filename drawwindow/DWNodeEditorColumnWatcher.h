#pragma once
// DWNodeEditorColumnWatcher: how a node editor hears of changes to its
// node's column. A change whose frame range holds the editor's frame calls
// the editor's update_from_xsheet; other ranges do nothing. Sub-columns get
// plain sub-column watchers unless an editor kind's subclass hands one to a
// sub-editor (create_new_watcher). The watcher registers itself with the
// column on construction and leaves it on destruction.

#include "xsheet/model/ColumnWatcher.h"

class Column;
class DWNodeEditor;

class DWNodeEditorColumnWatcher : public ColumnWatcher {
  public:
    // editor is not owned and must outlive the watcher; a null column
    // watches nothing. Without start the watcher is not registered yet: a
    // subclass with its own create_new_watcher calls start() from its own
    // constructor, where that override is already in place.
    DWNodeEditorColumnWatcher(Column* column, DWNodeEditor* editor, bool start = true);
    ~DWNodeEditorColumnWatcher() override;

    void range_changed_notifier(int first, int last) override;

    DWNodeEditor* inq_editor() const { return m_editor; }

  protected:
    // Registers with the column and watches its sub-columns; once only.
    void start();
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override;

  private:
    DWNodeEditor* m_editor;
    Column* m_column;
    bool m_started = false;
};
