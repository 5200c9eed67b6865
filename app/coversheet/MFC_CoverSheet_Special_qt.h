#pragma once
// MFC_CoverSheet_Special: the "Special Instructions" page: one multi-line
// field for cover-sheet text 16, committed when it loses the focus.

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"

class CoverSheetWindow;
class MFC_CoverSheet;

class MFC_CoverSheet_Special : public KRVPropertyPage {
  public:
    static constexpr int text_id = 3050;
    static constexpr int text_index = 16;

    explicit MFC_CoverSheet_Special(MFC_CoverSheet* sheet);
    ~MFC_CoverSheet_Special() override;

    void set_window(CoverSheetWindow* window) { m_window = window; }
    // Copies the text into the page; the control follows when it is shown.
    void set_text_value(const KRVString& text);
    void refresh() override;

  private:
    void text_committed();

    MFC_CoverSheet* m_sheet;
    CoverSheetWindow* m_window = nullptr;
    KRVString m_text;
};
