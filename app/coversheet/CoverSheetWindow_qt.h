#pragma once
// CoverSheetWindow: the cover-sheet window on screen: an MDI child titled
// "Cover Sheet" (the open scene adds its name), without sizing border or
// maximise box, holding the property sheet MFC_CoverSheet. Each refresh
// copies the cover-sheet value into the page that shows it. Made hidden by
// UIKRVScene::inq_cover_sheet_window; closing the frame hides it.
//
// This header names no toolkit types, so portable code may use the window.

#include "app/coversheet/CoverSheetWindow_PBC.h"

class CoverSheetFrame;
class MFC_CoverSheet;
class MFC_CoverSheet_Camera;

class CoverSheetWindow : public CoverSheetWindow_PBC {
  public:
    CoverSheetWindow(CoverSheet* cover_sheet, UIKRVScene* ui_scene);
    ~CoverSheetWindow() override;

    CoverSheetFrame* inq_frame_window() const { return m_frame; }
    MFC_CoverSheet* inq_property_sheet() const;

    void became_main() override;

    void approval_changed(int index) override;
    void string_changed(int index) override;
    void lengths_changed() override;
    void length_units_changed() override;
    void scene_stamp_changed() override;
    void cover_sheet_stamp_changed() override;
    void frame_rate_changed() override;
    void field_size_changed() override;
    void field_chart_type_changed() override;
    void field_chart_style_changed() override;
    void field_chart_ratio_changed() override;
    void camera_changed() override;
    void unit_offset_changed() override;

  private:
    MFC_CoverSheet_Camera* camera_page() const;

    CoverSheetFrame* m_frame;
};
