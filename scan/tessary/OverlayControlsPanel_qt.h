#pragma once
// OverlayControlsPanel: the "Overlay Controls" panel on screen: a modeless
// dialog (dialog 353 of the interface description) made hidden, with the
// main frame as parent. Leaving a threshold field hands its value to
// OverlayControlsPanel_PBC.

#include "scan/tessary/OverlayControlsPanel_PBC.h"

class KRVForm;
class QDialog;
class QWidget;

class OverlayControlsPanel : public OverlayControlsPanel_PBC {
  public:
    explicit OverlayControlsPanel(QWidget* parent = nullptr);
    ~OverlayControlsPanel() override;

    KRVForm* inq_form() const { return m_form; }
    // Reads a threshold field and hands the value on, as leaving it does.
    void commit_alpha();
    void commit_image();

  protected:
    void refresh_dialog() override;

  private:
    QDialog* m_dialog;
    KRVForm* m_form;
};
