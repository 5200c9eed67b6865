#pragma once
// KeptToolDialog: the form of a tool window's dialog that is made on the
// first show and then kept: a tool window with the given title whose close
// box only hides it, so its controls and their values stay for the next
// show.

#include <QString>

#include "platform/panelkit/KRVForm_qt.h"

class QCloseEvent;

class KeptToolDialog : public KRVForm {
  public:
    explicit KeptToolDialog(const QString& title);

  protected:
    void closeEvent(QCloseEvent* event) override;
};
