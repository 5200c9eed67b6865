#pragma once
// NodeColumnSubInspector: the "Node" tab on screen: page 309 with the
// "Enabled" and "Disabled" buttons. One inspector serves every node class
// derived from XSNode that has no inspector of its own.

#include <memory>

#include "xsheet/ui/NodeColumnSubInspector_PBC.h"

class KRVForm;

class NodeColumnSubInspector : public NodeColumnSubInspector_PBC {
  public:
    static constexpr int id_enabled = 3147;
    static constexpr int id_disabled = 3149;
    static constexpr int id_group = 1043;

    // The process's inspector, made on first use and never deleted.
    static NodeColumnSubInspector* inq_inspector();

    NodeColumnSubInspector() = default;
    ~NodeColumnSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Sets the buttons from inq_is_disabled (neither below 0).
    void show_all() override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
