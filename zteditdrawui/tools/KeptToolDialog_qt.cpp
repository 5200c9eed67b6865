/*
 * Refuses the close event and hides the form instead, so the object lives on.
 */
#include "zteditdrawui/tools/KeptToolDialog_qt.h"

#include <QCloseEvent>

KeptToolDialog::KeptToolDialog(const QString& title) {
    setWindowFlag(Qt::Tool);
    setWindowTitle(title);
}

void KeptToolDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
