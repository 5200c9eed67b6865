#pragma once
// RasterKeyCellSubInspector: the "Key" tab of raster-sequence keys on
// screen: page 310 with the image name and the "Replace .." button, which
// is usable only while exactly one raster key with an image is selected.

#include <memory>

#include "xsheet/ui/columns/RasterKeyCellSubInspector_PBC.h"

class KRVForm;

class RasterKeyCellSubInspector : public RasterKeyCellSubInspector_PBC {
  public:
    static constexpr int id_name = 3161;
    static constexpr int id_replace = 3160;

    // The process's inspector, made on first use and never deleted.
    static RasterKeyCellSubInspector* inq_inspector();

    RasterKeyCellSubInspector() = default;
    ~RasterKeyCellSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Refills the page: the name and an enabled button for one key, else
    // an empty name and a disabled button.
    void show_all(const KRVLinkedList& keys) override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
