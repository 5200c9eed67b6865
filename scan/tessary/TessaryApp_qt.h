#pragma once
// TessaryApp: Tessary's application object on screen. The launcher makes
// one (after the QApplication) and runs it; InitInstance starts the program:
// names, menus and accelerators, the command table, the preferences, the
// interface description "Splice.nib" (without it the program tells the
// user and ends with exit code 1), automatic updates, and app_did_init,
// which opens the splice window.
//
// Quitting (File > Exit, the main frame's close box) asks about an unsaved
// image, then deletes the splice window and ends the event loop normally
// with exit code 0.

#include <memory>

#include "scan/tessary/TessaryApp_PBC.h"

class ControlPanel;
class OverlayControlsPanel;
class SplicePrefsPanel;

class TessaryApp : public TessaryApp_PBC {
  public:
    TessaryApp();
    ~TessaryApp() override;

    int InitInstance() override;
    // 120 quit, 121 the colour panel, 115 / 116 / 119 the preferences,
    // control and overlay controls panels (with a window); the rest to the
    // portable part.
    void menu_command(int tag) override;
    bool about_to_terminate() override;
    // Deletes the splice window, then the framework's part.
    void terminated() override;

    ControlPanel_PBC* inq_control_panel(bool make) override;
    OverlayControlsPanel_PBC* inq_overlay_controls_panel(bool make) override;
    SplicePrefsPanel_PBC* inq_prefs_panel(bool make) override;

    // The command table: (command id, tag) pairs ended by (-1, -1).
    static const int* inq_command_table();
    // Registers the menu "IDR_SPLICEAPP_MENU", the accelerators
    // "IDR_SPLICE_ACCEL" and the interface loader of "Splice.nib".
    static void register_resources();

  protected:
    SpliceWindow_PBC* make_splice_window() override;

  private:
    std::unique_ptr<ControlPanel> m_control_panel;
    std::unique_ptr<OverlayControlsPanel> m_overlay_panel;
    std::unique_ptr<SplicePrefsPanel> m_prefs_panel;
};
