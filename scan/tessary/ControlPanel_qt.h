#pragma once
// ControlPanel: the "Image Control Panel" on screen: a modeless dialog
// (dialog 352 of the interface description) made hidden, with the main
// frame as parent. It shows the values of ControlPanel_PBC and sends its
// button events.

#include "scan/tessary/ControlPanel_PBC.h"

class KRVForm;
class QDialog;
class QWidget;

class ControlPanel : public ControlPanel_PBC {
  public:
    explicit ControlPanel(QWidget* parent = nullptr);
    ~ControlPanel() override;

    KRVForm* inq_form() const { return m_form; }

  protected:
    void refresh_dialog() override;

  private:
    QDialog* m_dialog;
    KRVForm* m_form;
};
