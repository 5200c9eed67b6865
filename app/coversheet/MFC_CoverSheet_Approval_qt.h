#pragma once
// MFC_CoverSheet_Approval: the "Approval" page: nine rows, each a check box
// with the approver's login name and the approval date beside it. Rows are
// not in stage order (see inq_rows). Ticking a box approves its stage at
// once; clearing one asks whether to revoke the approval, and any answer
// but "Yes" ticks it again and changes nothing.

#include <array>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVPropertySheet_qt.h"

class Approval;
class CoverSheetWindow;
class MFC_CoverSheet;

class MFC_CoverSheet_Approval : public KRVPropertyPage {
  public:
    // One row, top to bottom: its label, the approval stage it shows and
    // the ids of its check box, approver field and date field.
    struct Row {
        const char* label;
        int stage;
        int check_id;
        int approver_id;
        int date_id;
    };
    static const std::array<Row, 9>& inq_rows();

    explicit MFC_CoverSheet_Approval(MFC_CoverSheet* sheet);
    ~MFC_CoverSheet_Approval() override;

    void set_window(CoverSheetWindow* window) { m_window = window; }
    // Copies the approval of stage (0..8; null: not approved) into the
    // page; the controls follow when the page is shown.
    void set_approval_values(int stage, const Approval* approval);
    // Shows the page's values in its controls.
    void refresh() override;

  private:
    void check_clicked(const Row& row);

    MFC_CoverSheet* m_sheet;
    CoverSheetWindow* m_window = nullptr;
    // By stage.
    std::array<bool, 9> m_approved{};
    std::array<KRVString, 9> m_approver;
    std::array<KRVString, 9> m_date;
};
