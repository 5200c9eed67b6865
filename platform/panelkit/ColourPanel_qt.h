#pragma once
// ColourPanel: the shared colour panel on screen, a modeless QColorDialog
// without OK and Cancel buttons: every colour the user picks in it is
// chosen at once (ColourPanel_PBC::colour_chosen).

#include <memory>

#include "platform/panelkit/ColourPanel_PBC.h"

class QColorDialog;

class QWidget;

class ColourPanel : public ColourPanel_PBC {
  public:
    ColourPanel();
    ~ColourPanel() override;

    // The windowed panel, made and installed on first use (needs a
    // QApplication; null without one).
    static ColourPanel* inq_colour_panel();

    void show() override;
    // Shows the panel; when it opens (it was hidden) it is placed beside
    // the window holding window (a window of the main frame, or a top-level
    // one; KRVWindowPlacement::beside), so the window that asked for a
    // colour stays in sight. The
    // panel becomes a tool window of window's top-level window: the window
    // system keeps it above that window when that window is clicked (a
    // click in a palette must not bury the panel the palette's well uses).
    void show_beside(QWidget* window);
    void hide() override;
    bool inq_is_visible() const override;
    void set_colour(const KRVColour& colour) override;

    QColorDialog* inq_dialog() const;
    // Whether the panel opened on its HSV view (the chooser settings).
    bool inq_hsv_view() const { return m_hsv_view; }

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_hsv_view = false;
};
