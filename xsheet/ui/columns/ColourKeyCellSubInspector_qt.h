#pragma once
// ColourKeyCellSubInspector: the "Key" tab of colour keys on screen: page
// 312, a "Color" group around a colour well showing the common colour of
// the inspected keys. A colour picked into the well recolours them.

#include <memory>

#include "xsheet/ui/columns/ColourKeyCellSubInspector_PBC.h"

class KRVColourWell;
class KRVForm;

class ColourKeyCellSubInspector : public ColourKeyCellSubInspector_PBC {
  public:
    static constexpr int id_well = 1004;
    static constexpr int id_frame = 1005;
    static constexpr int id_group = 1006;

    // The process's inspector; made on first use and never deleted.
    static ColourKeyCellSubInspector* inq_inspector();

    ColourKeyCellSubInspector() = default;
    ~ColourKeyCellSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    KRVColourWell* inq_well();
    void show_all(const KRVLinkedList& keys) override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
