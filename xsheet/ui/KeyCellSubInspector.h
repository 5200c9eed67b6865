#pragma once
// KeyCellSubInspector: the base of the inspectors of selected keys ("Key"
// and "Timing" tabs). The selection controller hands it the selected key
// cells (model keys, not owned); show_all refreshes the page from them.
// Without a page of its own the inspector window shows its blank view.

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/DataInspector_qt.h"

class KeyCellSubInspector : public DataInspector {
  public:
    KeyCellSubInspector() = default;
    ~KeyCellSubInspector() override;

    KRVString inq_name() const override;
    QWidget* inq_property_page() override;

    // The inspected keys, in selection order.
    const KRVLinkedList& inq_key_list() const { return m_key_list; }
    // Replaces the inspected keys with a copy of keys, then show_all.
    void set_key_list(const KRVLinkedList& keys);
    // Refreshes the page from keys; nothing here.
    virtual void show_all(const KRVLinkedList& keys);
    void update_when_selection_changed() override;

  private:
    KRVLinkedList m_key_list{false};
};
