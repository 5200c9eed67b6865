#pragma once
// FVApp: Folvane's application object on screen. The launcher makes one
// (after the QApplication) and runs it; InitInstance builds the menus and
// accelerators, installs the command table, registers the scanning and
// file-opening services and the naming service (each gets an item under
// Tools > Image or Tools > Naming), and takes back the services chosen in
// the last run. Quitting writes that choice.

#include <memory>

#include "scan/folvane/FVApp_PBC.h"

class DisEnableCallBack;
class DisEnableKRVApp;
class FVPrefsDialog;
class FVReplayPanel;
class FVSeqBrowserWindow;

class FVApp : public FVApp_PBC {
  public:
    FVApp();
    ~FVApp() override;

    // 0 when the framework could not start; nothing else is set up then.
    int InitInstance() override;

    // 195 shows the preferences; the rest to the portable part.
    void menu_command(int tag) override;
    // The preferences dialog, made on first use (null before, or without
    // preferences when make is true).
    FVPrefsDialog* inq_prefs_dialog(bool make);

    // The drawing browser window (made by InitInstance).
    FVSeqBrowserWindow* inq_browser_window() const { return m_browser.get(); }
    // The replay panel (Tools > Replay...), made by InitInstance.
    FVReplayPanel* inq_replay_panel() const { return m_replay.get(); }
    void browser_changed() override;

    void register_image_creation(long index, const KRVString& name) override;
    void register_name_creation(long index, const KRVString& name) override;

    // The command table: (command id, tag) pairs ended by (-1, -1).
    static const int* inq_command_table();
    // Registers the menu "IDR_FOLVANE_MENU" and the accelerators
    // "IDR_FOLVANE_ACCEL".
    static void register_resources();

  private:
    std::unique_ptr<FVPrefsDialog> m_prefs_dialog;
    std::unique_ptr<FVSeqBrowserWindow> m_browser;
    // The process's replay panel while the application runs.
    std::unique_ptr<FVReplayPanel> m_replay;
    // Every service disables the windows through it while it works.
    std::unique_ptr<DisEnableKRVApp> m_disable;
    DisEnableCallBack* m_disable_callback = nullptr;
    // Whether the placeholder "Dummy" item of each service menu is gone.
    bool m_image_dummy_removed = false;
    bool m_naming_dummy_removed = false;
};
