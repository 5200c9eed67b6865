/*
 * Wraps a QDialog and its form as the modal dialog the user-interface services know how to run,
 * and hands their answer back unchanged.
 */
#include "platform/panelkit/KRVFormDialog_qt.h"

#include <QDialog>

#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVForm_qt.h"

KRVFormDialog::KRVFormDialog(QDialog& dialog, KRVForm& form) : m_dialog(dialog), m_form(form) {}

bool KRVFormDialog::run(QDialog& dialog, KRVForm& form) {
    // The wrapper only refers to the dialog and form, so both must outlive this call.
    KRVFormDialog modal(dialog, form);
    return KRVUIServices::inq_ui_services()->run_modal_dialog(modal);
}

KRVForm* KRVFormDialog::form_of(KRVModalDialog& dialog) {
    auto* self = dynamic_cast<KRVFormDialog*>(&dialog);
    return self != nullptr ? &self->m_form : nullptr;
}

KRVString KRVFormDialog::inq_title() const {
    return KRVString(m_dialog.windowTitle().toUtf8().toStdString());
}

bool KRVFormDialog::run_on_screen() {
    return m_dialog.exec() == QDialog::Accepted;
}

bool KRVFormDialog::finish(bool ok) {
    // A dialog that refuses OK leaves its result alone: start from Cancel.
    m_dialog.setResult(QDialog::Rejected);
    if (ok) {
        m_dialog.accept();
    } else {
        m_dialog.reject();
    }
    // Read back rather than answering ok, since an accept override may have left the result at
    // Rejected.
    return m_dialog.result() == QDialog::Accepted;
}
