#pragma once
// MoveColumnSubInspector: the "Path" tab of move columns on screen: page
// 315, "Column mode" with "2 Subcolumns", "1 Subcolumn" and "Path".

#include <memory>

#include "xsheet/ui/columns/MoveColumnSubInspector_PBC.h"

class KRVForm;

class MoveColumnSubInspector : public MoveColumnSubInspector_PBC {
  public:
    static constexpr int id_mode_group = 3223;
    static constexpr int id_two_tracks = 3226;
    static constexpr int id_one_track = 3229;
    static constexpr int id_path = 3231;

    // The process's inspector, the one every move column display answers;
    // made on first use and never deleted.
    static MoveColumnSubInspector* inq_inspector();

    MoveColumnSubInspector() = default;
    ~MoveColumnSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form();
    // Marks the button of inq_mode.
    void show_all() override;

  private:
    std::unique_ptr<KRVForm> m_page;
};
