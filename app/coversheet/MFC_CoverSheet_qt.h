#pragma once
// MFC_CoverSheet: the tabbed property sheet of a cover-sheet window, with
// its five pages in tab order: Approval, Title, Special Instructions,
// Personnel and Camera Settings. The window copies cover-sheet values into
// the pages; a page shows them at once only while it is the page shown,
// and otherwise when it is next chosen.

#include "platform/panelkit/KRVPropertySheet_qt.h"

class CoverSheetWindow;
class MFC_CoverSheet_Approval;
class MFC_CoverSheet_Camera;
class MFC_CoverSheet_Personal;
class MFC_CoverSheet_Prod;
class MFC_CoverSheet_Special;

class MFC_CoverSheet : public KRVPropertySheet {
  public:
    // The sheet's caption is "CoverSheet"; the first page is shown.
    explicit MFC_CoverSheet(QWidget* parent = nullptr);
    ~MFC_CoverSheet() override;

    // Hands the window to the sheet and to every page.
    void set_window(CoverSheetWindow* window);
    CoverSheetWindow* inq_window() const { return m_window; }

    MFC_CoverSheet_Approval* inq_approval_page() const { return m_approval; }
    MFC_CoverSheet_Prod* inq_prod_page() const { return m_prod; }
    MFC_CoverSheet_Special* inq_special_page() const { return m_special; }
    MFC_CoverSheet_Personal* inq_personal_page() const { return m_personal; }
    MFC_CoverSheet_Camera* inq_camera_page() const { return m_camera; }

    // Shows page's values in its controls when it is the page shown.
    void show_if_active(KRVPropertyPage* page);

  private:
    CoverSheetWindow* m_window = nullptr;
    MFC_CoverSheet_Approval* m_approval;
    MFC_CoverSheet_Prod* m_prod;
    MFC_CoverSheet_Special* m_special;
    MFC_CoverSheet_Personal* m_personal;
    MFC_CoverSheet_Camera* m_camera;
};
