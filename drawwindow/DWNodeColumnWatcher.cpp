/*
 * Ties a node's column to its glyph: construction registers the watcher with the column, then with
 * its sub-columns, and each notified frame range is passed on unfiltered, since the glyph compares
 * it with its own frame.
 */
#include "drawwindow/DWNodeColumnWatcher.h"

#include "drawwindow/DWNodeGlyph.h"
#include "xsheet/model/Column.h"

DWNodeColumnWatcher::DWNodeColumnWatcher(Column* column, DWNodeGlyph* glyph)
    : ColumnWatcher(column, allocate_unique_watcher_label(), nullptr),
      m_column(column),
      m_glyph(glyph) {
    if (m_column != nullptr) {
        m_column->add_watcher(this);
        setup_watch_sub_columns();
    }
}

DWNodeColumnWatcher::~DWNodeColumnWatcher() {
    clear_watch_sub_columns();
    // A column destroyed first has already let go of its watchers.
    if (inq_sub_column() != nullptr) {
        inq_sub_column()->remove_watcher(this);
    }
}

void DWNodeColumnWatcher::range_changed_notifier(int first, int last) {
    m_glyph->range_changed(first, last);
}
