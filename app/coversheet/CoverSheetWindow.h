#pragma once
// CoverSheetWindow: the window showing a scene's cover sheet, an MDI child
// titled "Cover Sheet". Its pages come later; for now it is an empty
// window that follows its cover sheet and its scene's title.

#include "platform/panelkit/KRVWindow_qt.h"

class CoverSheet;
class UIKRVScene;

class CoverSheetWindow : public KRVWindow {
  public:
    CoverSheetWindow(CoverSheet* cover_sheet, UIKRVScene* ui_scene);
    ~CoverSheetWindow() override;

    // Shows another cover sheet (a scene installed again).
    void attach_cover_sheet(CoverSheet* cover_sheet);
    CoverSheet* inq_cover_sheet() const { return m_cover_sheet; }
    UIKRVScene* inq_ui_scene() const { return m_ui_scene; }

    void became_main() override;

  private:
    CoverSheet* m_cover_sheet;
    UIKRVScene* m_ui_scene;
};
