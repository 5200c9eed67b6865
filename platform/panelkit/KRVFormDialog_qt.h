#pragma once
// KRVFormDialog: the one way a program runs a modal dialog of its own,
// built in code or from a description with its controls in a KRVForm.
//
//     QDialog dialog(parent);
//     KRVForm* form = new KRVForm(&dialog);   // controls added by id
//     ...
//     if (KRVFormDialog::run(dialog, *form)) {
//         form->inq_double(12, value);        // read what the user chose
//     }
//
// run goes through the installed user-interface services: on screen the
// dialog is shown and waited for (QDialog::exec); without a user interface
// it is cancelled at once; under the test harness the next queued script
// gets the form (controls by id), may change it, and answers OK or Cancel
// (KRVAppTestHarness::queue_dialog_answer), and a dialog without a script
// is cancelled and counted unanswered. Nothing ever waits for a dialog no
// one can answer.
//
// OK is QDialog::accept and Cancel QDialog::reject, so a dialog that checks
// its values in an accept override may refuse a scripted OK as it refuses
// the user's: the dialog then ends cancelled and run answers false.

#include "platform/krvlib/KRVModalDialog.h"

class KRVForm;
class QDialog;

class KRVFormDialog : public KRVModalDialog {
  public:
    KRVFormDialog(QDialog& dialog, KRVForm& form);

    // Runs the dialog through the services; true when it ended with OK.
    static bool run(QDialog& dialog, KRVForm& form);
    // The form of a dialog run by run, for scripts; null for another kind.
    static KRVForm* form_of(KRVModalDialog& dialog);

    QDialog& inq_dialog() const { return m_dialog; }
    KRVForm& inq_form() const { return m_form; }

    KRVString inq_title() const override;
    bool run_on_screen() override;
    bool finish(bool ok) override;

  private:
    QDialog& m_dialog;
    KRVForm& m_form;
};
