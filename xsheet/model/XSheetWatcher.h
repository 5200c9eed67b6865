#pragma once
// XSheetWatcher: an observer of a whole exposure sheet. It gives each
// column of the sheet a column watcher (setup_watch_columns) and, on
// request, each track a watcher of its own (setup_watch_sub_columns), so
// every notice of the sheet reaches it.

#include "xsheet/model/ColumnWatcher.h"

class XSheet;

class XSheetWatcher : public ColumnWatcher {
  public:
    XSheetWatcher(XSheet* sheet, unsigned long label);
    ~XSheetWatcher() override;

  protected:
    // A ColumnWatcher for a column (a plain watcher for any other track).
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override;

  public:
    // Watches every column, and every track of every column.
    void setup_watch_sub_columns() override;
    // The column watcher of column under this label, made, registered and
    // told all frames changed when missing; null while columns are not
    // watched.
    SubColumnWatcher* sub_column_added(SubColumn* column) override;
    // Takes the column's watcher (and those of its tracks) off the column,
    // reports all frames changed and destroys it.
    void sub_column_removed(SubColumn* column) override;

    // Watches every column of the sheet.
    virtual void setup_watch_columns();

    bool inq_watch_columns() const { return m_watch_columns; }

  private:
    bool m_watch_columns = false;
};
