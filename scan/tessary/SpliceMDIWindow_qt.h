#pragma once
// SpliceMDIWindow: the frame of the splice window: the canvas view (with
// the splice toolkit's tool bar above it) and the display-mode bar along
// the bottom. Resizing it recomputes the view clear zoom restores.

#include "platform/panelkit/KRVMDIWindow_qt.h"

class QToolBar;
class QVBoxLayout;
class SpliceWindow;

class SpliceMDIWindow : public KRVMDIWindow {
  public:
    explicit SpliceMDIWindow(SpliceWindow* window);
    ~SpliceMDIWindow() override;

    // Puts the tool bar above the canvas view.
    void set_tool_bar(QToolBar* bar);

  protected:
    void create_client() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    SpliceWindow* m_splice;
    QVBoxLayout* m_client_layout = nullptr;
};
