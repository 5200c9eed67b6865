#pragma once
// InspectorWindow: the inspector window on screen: a tool window above the
// main frame with a tab bar and, under it, the current inspector's page (the
// page of a DataInspector; other inspectors, and the blank view, show an
// empty area).

#include <memory>

#include "platform/panelkit/InspectorWindow_PBC.h"

class QTabBar;
class QWidget;

class InspectorWindow : public InspectorWindow_PBC {
  public:
    InspectorWindow();
    ~InspectorWindow() override;

    // The window, made on first use. Null when the window in use has no
    // frame (made before the windowed application was initialised).
    static InspectorWindow* inq_inspector_window();
    // Makes inq_inspector_window make windows of this class.
    static void install_factory();

    QTabBar* inq_tab_bar() const;
    // The page shown now (the blank view's empty widget when none).
    QWidget* inq_shown_page() const;

    // Shows the window above the main frame, and wholly on the main frame's
    // screen: the first time beside the main frame, later where it was left.
    void order_to_front() override;

  protected:
    void tabs_changed() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
