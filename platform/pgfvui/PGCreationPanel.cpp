#include "platform/pgfvui/PGCreationPanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/krvlib/KRVUIServices.h"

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
    return ui ? ui->run_modal_dialog(*this) : finish(false);
}

bool PGCreationPanel::finish(bool ok) {
    if (ok) {
        m_orientation = m_choice;
    } else {
        m_choice = m_orientation;
    }
    return ok;
}

bool PGCreationPanel::run_on_screen() {
    QDialog dialog;
    dialog.setWindowTitle("Image Creation");
    auto* layout = new QVBoxLayout(&dialog);
    auto* choice = new QComboBox(&dialog);
    choice->addItems({"Upright", "Quarter turn left", "Upside down", "Quarter turn right"});
    choice->setCurrentIndex(m_choice);
    layout->addWidget(choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        set_orientation(choice->currentIndex());
    }
    return finish(ok);
}
