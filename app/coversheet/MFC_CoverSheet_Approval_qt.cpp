/*
 * Shows the nine approval stages and turns clicks on their check boxes into approvals or
 * revocations. The window pushes each stage's state in through set_approval_values, which stores
 * it by stage; refresh later copies the stored state into the controls. A click goes the other
 * way, through check_clicked to the window's set_approval. Rows and stages are numbered
 * differently, so the row table is the one link between a control and its stored state.
 */
#include "app/coversheet/MFC_CoverSheet_Approval_qt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "coversheet/Approval.h"
#include "platform/panelkit/KRVAlertPanel.h"

// The arrays are indexed by the stage column, not by row position: "Scanning" is the third row but
// reads and writes element 6. The stages must stay within 0 to 8 and be used once each. The table
// is static because the click handlers keep references to its rows.
const std::array<MFC_CoverSheet_Approval::Row, 9>& MFC_CoverSheet_Approval::inq_rows() {
    static const std::array<Row, 9> rows = {{
        {"Models", 0, 3003, 3024, 3025},
        {"Layout && Leicas", 1, 3007, 3023, 3041},
        {"Scanning", 6, 3019, 3042, 3017},
        {"Animation", 2, 3022, 3020, 3021},
        {"Color && Rendering", 3, 3028, 3026, 3027},
        {"Painting/Checking", 8, 3031, 3029, 3030},
        {"Special Effects", 7, 3034, 3032, 3033},
        {"Camera", 4, 3037, 3035, 3036},
        {"Shot to Film/Video", 5, 3040, 3038, 3039},
    }};
    return rows;
}

MFC_CoverSheet_Approval::MFC_CoverSheet_Approval(MFC_CoverSheet* sheet)
    : KRVPropertyPage("Approval"), m_sheet(sheet) {
    setObjectName("MFC_CoverSheet_Approval");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Approver"), 0, 2);
    grid->addWidget(new QLabel("Date"), 0, 3);
    int line = 1;
    for (const Row& row : inq_rows()) {
        // "&&" is the doubled ampersand of the row labels: one shows.
        grid->addWidget(new QLabel(QString(row.label).replace("&&", "&")), line, 0);
        grid->addWidget(add_control(row.check_id, new QCheckBox), line, 1);
        for (int id : {row.approver_id, row.date_id}) {
            auto* field = new QLineEdit;
            field->setReadOnly(true);
            field->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(add_control(id, field), line, id == row.approver_id ? 2 : 3);
        }
        // The handler captures the row by reference, which stays valid because it refers to the
        // static table and not to a copy local to the loop.
        set_change_handler(row.check_id, [this, &row] { check_clicked(row); });
        ++line;
    }
    grid->setRowStretch(line, 1);
}

MFC_CoverSheet_Approval::~MFC_CoverSheet_Approval() = default;

void MFC_CoverSheet_Approval::set_approval_values(int stage, const Approval* approval) {
    if (stage < 0 || stage >= static_cast<int>(m_approved.size())) {
        return;
    }
    // A null approval counts as not approved, and the later lines read the approver and date only
    // when this is true, so they never follow a null pointer. A revoked stage therefore shows
    // blank fields.
    const bool approved = approval != nullptr && approval->inq_approved();
    m_approved[stage] = approved;
    m_approver[stage] = approved ? approval->inq_approver() : KRVString();
    m_date[stage] = approved ? approval->inq_date().inq_date_string(3) : KRVString();
    m_sheet->show_if_active(this);
}

void MFC_CoverSheet_Approval::refresh() {
    for (const Row& row : inq_rows()) {
        set_check(row.check_id, m_approved[row.stage]);
        set_text(row.approver_id, m_approver[row.stage]);
        set_text(row.date_id, m_date[row.stage]);
    }
}

// Approving needs no question, but revoking does. The stored flag follows the box first, so a
// refused revocation has to restore both the flag and the tick. Without a window the click changes
// only this page.
void MFC_CoverSheet_Approval::check_clicked(const Row& row) {
    m_approved[row.stage] = inq_check(row.check_id);
    if (m_window == nullptr) {
        return;
    }
    if (m_approved[row.stage]) {
        m_window->set_approval(row.stage, true);
        return;
    }
    if (ui_run_alert_panel("Do you really want to revoke this approval?", "Alert", "Yes", "No") ==
        1) {
        m_window->set_approval(row.stage, false);
        return;
    }
    m_approved[row.stage] = true;
    set_check(row.check_id, true);
}
