#pragma once
// NumericKeyCellSubInspector: the "Key" tab of numeric keys on screen: page
// 317 with the key's value (read-only when it cannot be typed), the
// "Ratioed" flag, the "Ratio Panel" button and "Parameter Graph".

#include <memory>

#include "xsheet/ui/columns/NumericKeyCellSubInspector_PBC.h"

class KRVForm;

class NumericKeyCellSubInspector : public NumericKeyCellSubInspector_PBC {
  public:
    static constexpr int id_value = 1037;
    static constexpr int id_value_group = 1941;
    static constexpr int id_ratio_group = 1942;
    static constexpr int id_ratioed = 3217;
    static constexpr int id_ratio_panel = 3220;
    static constexpr int id_parameter_graph = 3234;

    // The process's inspector, the one every numeric key display answers;
    // made on first use and never deleted.
    static NumericKeyCellSubInspector* inq_inspector();

    NumericKeyCellSubInspector() = default;
    ~NumericKeyCellSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Refreshes the parameter graph's track, then the page.
    void show_all(const KRVLinkedList& keys) override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
