#pragma once
// ColumnSubInspector: the base of the inspectors of exposure-sheet tracks
// ("Column", "Path" and "Node" tabs). The selection controller hands it
// what is selected: the display sub-columns it inspects, the path columns
// and the top-level columns that hold the selection (each may carry a
// node). The inspector shows their common values (show_all) and applies the
// user's changes to every one of them.
//
// A page is optional: an inspector without one (the default) leaves the
// inspector window's blank view showing.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/DataInspector_qt.h"

class ColumnSubInspector : public DataInspector {
  public:
    ColumnSubInspector() = default;
    ~ColumnSubInspector() override;

    KRVString inq_name() const override;
    QWidget* inq_property_page() override;

    // The inspected display sub-columns (not owned), in selection order.
    const KRVLinkedList& inq_col_list() const { return m_col_list; }
    // The display columns of the path tab and of the node tab.
    const KRVLinkedList& inq_extra_list() const { return m_extra_list; }
    const KRVLinkedList& inq_node_list() const { return m_node_list; }
    // Replaces the inspected list with a copy of columns, then show_all.
    void set_col_list(const KRVLinkedList& columns);
    // Replaces all three lists with copies, then show_all.
    void set_lists(const KRVLinkedList& columns, const KRVLinkedList& extra,
                   const KRVLinkedList& nodes);
    // Refreshes the page from the inspected tracks; nothing here.
    virtual void show_all();
    // Refreshes from the current list.
    void update_when_selection_changed() override;

  private:
    KRVLinkedList m_col_list{false};
    KRVLinkedList m_extra_list{false};
    KRVLinkedList m_node_list{false};
};
