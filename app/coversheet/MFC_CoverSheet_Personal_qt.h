#pragma once
// MFC_CoverSheet_Personal: the "Personnel" page: ten crew fields (cover-sheet
// texts 5..8 and 10..15), each committed when it loses the focus.

#include <array>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"

class CoverSheetWindow;
class MFC_CoverSheet;

class MFC_CoverSheet_Personal : public KRVPropertyPage {
  public:
    // One field, top to bottom: label, control id, cover-sheet text index.
    struct Field {
        const char* label;
        int id;
        int index;
    };
    static const std::array<Field, 10>& inq_fields();

    explicit MFC_CoverSheet_Personal(MFC_CoverSheet* sheet);
    ~MFC_CoverSheet_Personal() override;

    void set_window(CoverSheetWindow* window) { m_window = window; }
    // Copies text index into the page when a field shows it (others are
    // ignored); the control follows when the page is shown.
    void set_text_value(int index, const KRVString& text);
    void refresh() override;

  private:
    void text_committed(int field);

    MFC_CoverSheet* m_sheet;
    CoverSheetWindow* m_window = nullptr;
    // By field.
    std::array<KRVString, 10> m_texts;
};
