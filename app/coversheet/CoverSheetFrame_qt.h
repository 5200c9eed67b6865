#pragma once
// CoverSheetFrame: the frame of a cover-sheet window, an MDI child without
// sizing border or maximise box that holds the window's property sheet and
// keeps the sheet's size. Closing it only hides it; the window and its
// sheet stay until the scene closes.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class MFC_CoverSheet;

class CoverSheetFrame : public KRVMDIWindow {
  public:
    CoverSheetFrame();
    ~CoverSheetFrame() override;

    // Null before Create.
    MFC_CoverSheet* inq_property_sheet() const { return m_sheet; }

  protected:
    // Makes the sheet, captioned "CoverSheet", on its first page.
    void create_client() override;
    void focusInEvent(QFocusEvent* event) override;
    // The first time it is shown, a frame placed partly below the main
    // frame's area is moved up so that the whole sheet can be seen.
    void showEvent(QShowEvent* event) override;

  private:
    MFC_CoverSheet* m_sheet = nullptr;
    bool m_placed = false;
};
