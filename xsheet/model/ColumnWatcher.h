#pragma once
// ColumnWatcher: an observer of a column. On request (setup_watch_sub_columns)
// it gives each sub-column of the column a watcher of its own, made by
// create_new_watcher and owned by this watcher, so notices from single
// tracks climb to it. The column tells it when sub-columns come and go.
//
// Lifecycle: make it with a new label and no parent, add_watcher it to the
// column and call setup_watch_sub_columns; before destroying it call
// clear_watch_sub_columns and remove_watcher it from the column (destroying
// it also takes its sub-column watchers off their tracks).

#include <vector>

#include "xsheet/model/SubColumnWatcher.h"

class Column;
class KRVLinkedList;

class ColumnWatcher : public SubColumnWatcher {
  public:
    ColumnWatcher(Column* column, unsigned long label, ColumnWatcher* parent);
    // Destroys the sub-column watchers it made.
    ~ColumnWatcher() override;

  protected:
    // A new watcher of sub under label with parent; a plain
    // SubColumnWatcher here. Replacements must return a watcher of sub with
    // that label.
    virtual SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                                 ColumnWatcher* parent);

  public:
    // Turns watching of single tracks on and gives every sub-column a
    // watcher.
    virtual void setup_watch_sub_columns();
    // Turns it off and takes the watchers off every sub-column.
    virtual void clear_watch_sub_columns();
    // The watcher of sub under this label, made and registered when
    // missing; null while watching of single tracks is off.
    virtual SubColumnWatcher* sub_column_added(SubColumn* sub);
    // Takes this watcher's watcher off sub and destroys it.
    virtual void sub_column_removed(SubColumn* sub);

    // Takes w into the list: its parent becomes this watcher and its label
    // this watcher's label. The list owns w from then on.
    void add_sub_column_watcher(SubColumnWatcher* w);
    // Takes w out of the list, clears its parent and hands it back (null
    // when it was not in the list).
    SubColumnWatcher* remove_sub_column_watcher(SubColumnWatcher* w);

    // Clears frame (or the range) in each sub-column watcher of the list,
    // not in this watcher's own set.
    void clear_frame(int frame);
    void clear_frame_range(int first, int last);

    bool inq_watch_sub_columns() const { return m_watch_sub_columns; }

  protected:
    const std::vector<SubColumnWatcher*>& inq_watcher_list() const { return m_watchers; }
    Column* inq_column() const;
    void set_watch_sub_columns(bool on) { m_watch_sub_columns = on; }
    bool owns_watcher(const SubColumnWatcher* w) const;

  private:
    friend class SubColumnWatcher;
    void link_child(SubColumnWatcher* w);
    void unlink_child(SubColumnWatcher* w);

    std::vector<SubColumnWatcher*> m_watchers;  // owned
    bool m_watch_sub_columns = false;
    // Every watcher whose parent is this one, in the list or not.
    std::vector<SubColumnWatcher*> m_children;
};
