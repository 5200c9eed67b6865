/*
 * Asks for a cycle count and an amplitude in two text fields. set_values writes only the fields;
 * accept reads them back, limits them and stores them in the members.
 */
#include "platform/splineui/FairingOscillatePanel_qt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/panelkit/KRVForm_qt.h"
#include "platform/splineui/FairingShapes.h"

FairingOscillatePanel::FairingOscillatePanel(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Oscillate Panel");
    auto* layout = new QVBoxLayout(this);
    m_form = new KRVForm(this);
    auto* fields = new QFormLayout(m_form);
    fields->addRow("Cycles:", m_form->add_control(kCyclesId, new QLineEdit));
    fields->addRow("Amplitude:", m_form->add_control(kAmplitudeId, new QLineEdit));
    layout->addWidget(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // QDialog::accept is virtual, so OK reaches the override below and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    set_values(FairingShapes::kMinCycles, 0);
}

FairingOscillatePanel::~FairingOscillatePanel() = default;

void FairingOscillatePanel::set_values(int cycles, double amplitude) {
    m_form->set_int(kCyclesId, cycles);
    m_form->set_double(kAmplitudeId, amplitude);
}

void FairingOscillatePanel::accept() {
    int cycles = 0;
    double amplitude = 0;
    // Returning without QDialog::accept keeps the dialog open. The members are set only after both
    // fields were read, so a refused entry leaves them unchanged.
    if (!m_form->inq_int(kCyclesId, cycles) || !m_form->inq_double(kAmplitudeId, amplitude)) {
        return;
    }
    m_cycles = std::clamp(cycles, FairingShapes::kMinCycles, FairingShapes::kMaxCycles);
    // An entry of 1.7 becomes 1.0 instead of being refused.
    m_amplitude = std::clamp(amplitude, 0.0, 1.0);
    QDialog::accept();
}
