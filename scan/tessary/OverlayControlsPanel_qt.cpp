/*
 * Puts the two threshold fields in a tool window and carries values between them and the base
 * class. Leaving a field reads its number and calls the base's entered method, which adjusts and
 * stores it and then calls refresh_dialog() to write the accepted value back into the field.
 */
#include "scan/tessary/OverlayControlsPanel_qt.h"

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/SpliceDialogBuilder_qt.h"

OverlayControlsPanel::OverlayControlsPanel(QWidget* parent)
    : m_dialog(new QDialog(parent, Qt::Tool)), m_form(new KRVForm(m_dialog)) {
    m_dialog->setWindowTitle(QString::fromUtf8(SpliceDialogBuilder::dialog_title(353).c_str()));
    auto* outer = new QVBoxLayout(m_dialog);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    SpliceDialogBuilder::build(353, *m_form, layout);
    set_frame_widget(m_dialog);
    order_out();
    // Leaving a field or Return in it applies it.
    m_form->set_commit_handler(id_alpha, [this] { commit_alpha(); });
    m_form->set_commit_handler(id_image, [this] { commit_image(); });
    // No overlay has been taken up yet, so this shows the default percentages with the controls
    // disabled.
    refresh_dialog();
}

OverlayControlsPanel::~OverlayControlsPanel() = default;

void OverlayControlsPanel::commit_alpha() {
    double value = 0;
    // Without a current overlay or a number that can be read from the field, nothing is handed on.
    if (inq_section() != nullptr && m_form->inq_double(id_alpha, value)) {
        alpha_entered(value);
    }
}

void OverlayControlsPanel::commit_image() {
    double value = 0;
    if (inq_section() != nullptr && m_form->inq_double(id_image, value)) {
        image_entered(value);
    }
}

void OverlayControlsPanel::refresh_dialog() {
    if (m_form == nullptr) {
        return;
    }
    m_form->set_double(id_alpha, inq_alpha_value());
    m_form->set_double(id_image, inq_image_value());
    for (int id : {id_group, id_alpha_label, id_alpha, id_alpha_percent, id_image_label, id_image,
                   id_image_percent}) {
        m_form->set_enabled(id, inq_enabled());
    }
}
