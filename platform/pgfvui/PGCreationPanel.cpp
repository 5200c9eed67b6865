/*
 * Asks for an orientation in a modal dialog and keeps it between showings. Two values are held:
 * m_choice is what the control holds while the panel is up, and m_orientation is the confirmed
 * answer. show copies the confirmed value into the choice, the dialog may change the choice, and
 * finish settles the two.
 */
#include "platform/pgfvui/PGCreationPanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"

PGCreationPanel* inq_pg_creation_panel() {
    static PGCreationPanel panel;
    return &panel;
}

PGCreationPanel::PGCreationPanel() = default;
PGCreationPanel::~PGCreationPanel() = default;

bool PGCreationPanel::set_orientation(int o) {
    if (o < 0 || o > 3) {
        return false;
    }
    m_choice = o;
    return true;
}

bool PGCreationPanel::show() {
    m_choice = m_orientation;
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    // Without user-interface services the panel ends as if cancelled, so the confirmed orientation
    // stays.
    return ui ? ui->run_modal_dialog(*this) : finish(false);
}

bool PGCreationPanel::finish(bool ok) {
    if (ok) {
        m_orientation = m_choice;
    } else {
        // Cancelling drops the choice: with 1 confirmed and 3 chosen, both are 1 afterwards.
        m_choice = m_orientation;
    }
    return ok;
}

QDialog* PGCreationPanel::make_dialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QString::fromUtf8(inq_title().c_str()));
    auto* layout = new QVBoxLayout(dialog);
    auto* question = new QLabel(QString::fromUtf8(k_question), dialog);
    question->setObjectName("question");
    auto* choice = new QComboBox(dialog);
    choice->setObjectName("orientation");
    // The item's index is the orientation itself, so the order must stay: "Upside down" is 2.
    choice->addItems({"Upright", "Quarter turn left", "Upside down", "Quarter turn right"});
    choice->setCurrentIndex(m_choice);
    question->setBuddy(choice);
    layout->addWidget(question);
    layout->addWidget(choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    KRVQtUIServices::fit_title(dialog);
    return dialog;
}

bool PGCreationPanel::run_on_screen() {
    std::unique_ptr<QDialog> dialog(make_dialog());
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        // The combo box is found by the object name make_dialog gives it; the two strings must
        // match.
        set_orientation(dialog->findChild<QComboBox*>("orientation")->currentIndex());
    }
    return finish(ok);
}
