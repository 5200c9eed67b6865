#pragma once
// ColourColumnSubInspector: the "Column" tab of colour tracks on screen:
// page 311, a "Color Interpolation" list of "RGB", "HSV" and "CMYK" (no
// entry chosen while the inspected tracks differ). It replaces the numeric
// column page for colour tracks.

#include <memory>

#include "xsheet/ui/columns/ColourColumnSubInspector_PBC.h"

class KRVForm;

class ColourColumnSubInspector : public ColourColumnSubInspector_PBC {
  public:
    static constexpr int id_frame = 1003;
    static constexpr int id_mode = 3170;
    static constexpr int id_group = 3171;

    // The process's inspector; made on first use and never deleted.
    static ColourColumnSubInspector* inq_inspector();

    ColourColumnSubInspector() = default;
    ~ColourColumnSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    void show_all() override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
