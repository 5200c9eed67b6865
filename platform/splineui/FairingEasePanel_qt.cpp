/*
 * Asks for two ease amounts in a dialog. The text fields belong to a KRVForm and are reached by
 * id, both to fill them and to read them back. Pressing OK stores the amounts only once both
 * fields give a number.
 */
#include "platform/splineui/FairingEasePanel_qt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/panelkit/KRVForm_qt.h"

FairingEasePanel::FairingEasePanel(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Ease Panel");
    auto* layout = new QVBoxLayout(this);
    m_form = new KRVForm(this);
    auto* fields = new QFormLayout(m_form);
    fields->addRow("Ease out:", m_form->add_control(kEaseOutId, new QLineEdit));
    fields->addRow("Ease in:", m_form->add_control(kEaseInId, new QLineEdit));
    layout->addWidget(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so this connection runs the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    set_amounts(0, 0);
}

FairingEasePanel::~FairingEasePanel() = default;

void FairingEasePanel::set_amounts(double ease_out, double ease_in) {
    m_form->set_double(kEaseOutId, ease_out);
    m_form->set_double(kEaseInId, ease_in);
}

void FairingEasePanel::accept() {
    double ease_out = 0;
    double ease_in = 0;
    // Returning here keeps the dialog open and both stored amounts unchanged, even if only the
    // second field fails.
    if (!m_form->inq_double(kEaseOutId, ease_out) || !m_form->inq_double(kEaseInId, ease_in)) {
        return;
    }
    // An entry of 1.5 is stored as 1.
    m_ease_out = std::clamp(ease_out, 0.0, 1.0);
    m_ease_in = std::clamp(ease_in, 0.0, 1.0);
    QDialog::accept();
}
