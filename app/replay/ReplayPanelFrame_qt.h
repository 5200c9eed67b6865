#pragma once
// ReplayPanelFrame: the replay panel's MDI child frame: its client is the
// panel's form view, whose thumbnail shows the panel's canvas.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class ReplayPanel;
class ReplayPanelFormView;

class ReplayPanelFrame : public KRVMDIWindow {
  public:
    explicit ReplayPanelFrame(ReplayPanel* panel);
    ~ReplayPanelFrame() override;

    ReplayPanelFormView* inq_form() const { return m_form; }

  protected:
    void create_client() override;

  private:
    ReplayPanel* m_panel;
    ReplayPanelFormView* m_form = nullptr;
};
