#pragma once
// KRVModalDialog: a program's own modal dialog as the user-interface
// services see it. The services decide how it is answered: on screen it is
// shown and waited for; without a user interface it is cancelled at once;
// in a test the script gets the dialog, may fill its controls, and answers
// OK or Cancel. So a program never blocks on a dialog that nobody can
// answer, and a test reaches every dialog through the same call the
// program uses (KRVUIServices::run_modal_dialog).
//
// The panel library's KRVFormDialog is the implementation for dialogs built
// with its forms; a script reaches their controls by id through it.

#include "platform/krvlib/KRVString.h"

class KRVModalDialog {
  public:
    KRVModalDialog() = default;
    KRVModalDialog(const KRVModalDialog&) = delete;
    KRVModalDialog& operator=(const KRVModalDialog&) = delete;
    virtual ~KRVModalDialog();

    // The title the user sees; the services record it with the question.
    virtual KRVString inq_title() const = 0;
    // Shows the dialog and waits for the user. True when it ended with OK.
    virtual bool run_on_screen() = 0;
    // Ends the dialog without showing it, as OK (ok true) or Cancel would.
    // Answers whether it ended with OK: a dialog may refuse an OK whose
    // values it does not accept, and then ends as cancelled.
    virtual bool finish(bool ok) = 0;
};
