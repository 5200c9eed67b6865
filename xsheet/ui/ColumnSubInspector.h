#pragma once
// ColumnSubInspector: the portable part of an inspector of exposure-sheet
// tracks. The selection hands it the display sub-columns it inspects; it
// shows their common values (show_all) and applies the user's changes to
// every one of them.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/DataInspector_PBC.h"

class ColumnSubInspector : public DataInspector_PBC {
  public:
    ColumnSubInspector() = default;
    ~ColumnSubInspector() override;

    // The inspected display sub-columns (not owned), in selection order.
    const KRVLinkedList& inq_col_list() const { return m_col_list; }
    // Replaces the inspected list with a copy of columns, then show_all.
    void set_col_list(const KRVLinkedList& columns);
    // Refreshes the page from the inspected tracks; nothing here.
    virtual void show_all();
    // Refreshes from the current list.
    void update_when_selection_changed() override;

  private:
    KRVLinkedList m_col_list{false};
};
