/*
 * Starts Tessary's windowed program and handles the menu commands that need real panels. The
 * constructor registers the menu, the accelerators and the interface loader by name, and
 * InitInstance then asks for them by those same names. A chosen item carries a command id, which
 * the command table turns into a tag for menu_command; tags not dealt with here go on to the
 * portable part. The three panels are made on first request and stay owned by the application
 * object, while splice windows are made here but kept and deleted by the portable part.
 */
#include "scan/tessary/TessaryApp_qt.h"

#include <cstdio>

#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/KRVAccelTable.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVMenuResource.h"
#include "scan/tessary/ControlPanel_qt.h"
#include "scan/tessary/OverlayControlsPanel_qt.h"
#include "scan/tessary/SpliceInterface.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/SpliceWindow_qt.h"

namespace {

// Pairs of command id and tag, closed by -1, -1. The ids must agree with the ones
// register_resources gives to the menu items and accelerators: Ctrl+O sends 40002, which becomes
// tag_add_image (104) here and reaches menu_command as that tag.
const int k_command_table[] = {57600, TessaryApp_PBC::tag_new,                // New
                               57603, TessaryApp_PBC::tag_none,               //
                               40007, TessaryApp_PBC::tag_save_tiff,          // Save Tiff
                               40039, TessaryApp_PBC::tag_save_tiled,         // Save Tiled
                               40040, TessaryApp_PBC::tag_save_tiled_tiff,    // Save Ttif(tiled)
                               40041, TessaryApp_PBC::tag_save_tiled_kind_3,  //
                               40002, TessaryApp_PBC::tag_add_image,          // Add Image
                               40004, TessaryApp_PBC::tag_scan_image,         // Scan Image
                               57602, TessaryApp_PBC::tag_close,              // Close
                               40006, TessaryApp_PBC::tag_make_overlay,       // Make Overlay
                               40005, TessaryApp_PBC::tag_scan_overlay,       // Scan Overlay
                               40003, TessaryApp_PBC::tag_add_with_pegbar,  // Add Image with Pegbar
                               40022, TessaryApp_PBC::tag_preferences,      // Preferences
                               40023, TessaryApp_PBC::tag_controls,         // Controls
                               40029, TessaryApp_PBC::tag_overlay_controls,  // Overlay Controls
                               40009, TessaryApp_PBC::tag_exit,              // Exit
                               1,     TessaryApp_PBC::tag_colours,           // Colors
                               40042, KRVApp_PBC::tag_introduction,          // Introduction
                               40043, KRVApp_PBC::tag_contents,              // Contents
                               40044, KRVApp_PBC::tag_index,                 // Index
                               40016, KRVApp_PBC::tag_about,                 // About Tessary
                               40045, KRVApp_PBC::tag_terms,                 // Terms
                               -1,    -1};

// The interface description's loader: start-up's load_interface.
bool load_splice_interface(KRVApp_PBC*) {
    KRVString error;
    if (SpliceInterface::load(SpliceInterface::inq_interface_path(), error)) {
        return true;
    }
    // The detailed reason goes to standard error only; the alert InitInstance shows on failure
    // names just the file.
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

}  // namespace

// Runs from the constructor, so the resources exist before InitInstance names them. A key written
// after the tab in an item's text appears again in the accelerator table with the same id, so
// change both together.
void TessaryApp::register_resources() {
    using Item = KRVMenuResource::Item;
    KRVMenuResource::add_resource(KRVMenuResource(
        "IDR_SPLICEAPP_MENU",
        {Item::popup(
             "&File",
             {Item::command("&New\tCtrl+N", 57600), Item::command("&Add Image...\tCtrl+O", 40002),
              Item::command("Add Image with Peg&bar...", 40003), Item::command("&Close", 57602),
              Item::separator(), Item::command("&Save Tiled...", 40039),
              Item::command("Save Tt&if(tiled)...", 40040), Item::command("Save &Tiff..", 40007),
              Item::separator(), Item::command("Scan &Image...", 40004),
              Item::command("Scan &Overlay...", 40005), Item::command("&Make Overlay...", 40006),
              Item::separator(), Item::command("E&xit\tCtrl+Q", 40009)}),
         Item::popup(
             "&Tools",
             {Item::command("&Controls...", 40023), Item::command("&Overlay Controls...", 40029),
              Item::command("Co&lors...", 1), Item::command("&Preferences...", 40022)}),
         Item::popup("&Window",
                     {Item::command("&Arrange All", KRVApp_PBC::id_window_arrange),
                      Item::command("&Cascade", KRVApp_PBC::id_window_cascade),
                      Item::command("Tile &Horizontally", KRVApp_PBC::id_window_tile_horz),
                      Item::command("Tile &Vertically", KRVApp_PBC::id_window_tile_vert)}),
         Item::popup("&Help",
                     {Item::command("&Introduction", 40042), Item::command("&Contents", 40043),
                      Item::command("Inde&x", 40044), Item::separator(),
                      Item::command("&About Tessary", 40016), Item::command("&Terms", 40045)})}));
    KRVAccelTable::add_table(KRVAccelTable(
        "IDR_SPLICE_ACCEL", {{"Ctrl+N", 57600}, {"Ctrl+O", 40002}, {"Ctrl+Q", 40009}}));
    // Only records the loader under this name; the loading itself happens when InitInstance calls
    // load_interface with it.
    KRVApp_PBC::add_interface(SpliceInterface::file_name, &load_splice_interface);
}

const int* TessaryApp::inq_command_table() {
    return k_command_table;
}

TessaryApp::TessaryApp() {
    register_resources();
}

// The resets make the panels go before the splice windows; left to the members' own destruction
// they would go after them. While the windows are being deleted, the panel getters called with
// false therefore answer null. The body belongs in this file because the header only
// forward-declares the panel classes, and unique_ptr needs the full types to delete them.
TessaryApp::~TessaryApp() {
    m_control_panel.reset();
    m_overlay_panel.reset();
    m_prefs_panel.reset();
    delete_splice_windows();
}

// Returns 1 when start-up succeeded, else 0. A false answer from initialize does not stop the
// sequence: the later steps still run and the 0 is returned at the end.
int TessaryApp::InitInstance() {
    KRVDefaults::set_app_name("Tessary");
    KRVDLLManager::init();
    set_names("Tessary");
    const bool initialised = initialize("IDR_SPLICEAPP_MENU");
    load_accelerators("IDR_SPLICE_ACCEL");
    set_tag_cmd_table(k_command_table);
    // Must be set before app_did_init, which loads the preferences.
    set_preferences(new SplicePrefs());
    if (!load_interface(SpliceInterface::file_name)) {
        ui_run_alert_panel(
            (KRVString("Failed to load nib file ") + SpliceInterface::file_name).c_str());
        // Leaves before app_did_init, so no splice window is opened when the interface description
        // is unavailable.
        request_exit(1);
        return 0;
    }
    set_auto_update(true);
    app_did_init();
    return initialised ? 1 : 0;
}

// Called by the portable part when it needs a window; the result is released through
// delete_splice_windows, not by this class directly.
SpliceWindow_PBC* TessaryApp::make_splice_window() {
    return new SpliceWindow();
}

void TessaryApp::menu_command(int tag) {
    switch (tag) {
        case tag_exit:
            quit_app();
            return;
        // Unlike the three panels below, the colour panel is shown whether or not a splice window
        // is open.
        case tag_colours:
            if (ColourPanel_PBC* panel = ColourPanel_PBC::inq_colour_panel()) {
                panel->show();
            }
            return;
        case tag_preferences:
        case tag_controls:
        case tag_overlay_controls:
            // Without a window the switch is left by the break, and the base's menu_command puts
            // its message on the status line. With one, the panel is brought up to date first and
            // only then to the front.
            if (inq_splice_window() != nullptr) {
                KRVWindow_PBC* panel = nullptr;
                if (tag == tag_preferences) {
                    SplicePrefsPanel_PBC* prefs = inq_prefs_panel(true);
                    prefs->start_editing();
                    panel = prefs;
                } else if (tag == tag_controls) {
                    ControlPanel_PBC* controls = inq_control_panel(true);
                    controls->update();
                    panel = controls;
                } else {
                    OverlayControlsPanel_PBC* overlay = inq_overlay_controls_panel(true);
                    overlay->update();
                    panel = overlay;
                }
                panel->order_to_front();
                return;
            }
            break;
        default:
            break;
    }
    TessaryApp_PBC::menu_command(tag);
}

// With false, quitting asks nothing when no splice window is open; an edited document in an open
// window still brings up the question.
bool TessaryApp::about_to_terminate() {
    return confirm_quit(false);
}

// The windows go while the framework is still running, before its own ending. The destructor
// repeats the deletion for an application object destroyed without passing through here.
void TessaryApp::terminated() {
    delete_splice_windows();
    TessaryApp_PBC::terminated();
}

// With make false this only reports what exists, so a caller can refresh panels without creating
// them. The pointer stays owned by the member and must not be deleted by the caller; the two
// getters below work the same way.
ControlPanel_PBC* TessaryApp::inq_control_panel(bool make) {
    if (!m_control_panel && make) {
        m_control_panel = std::make_unique<ControlPanel>(inq_main_frame());
    }
    return m_control_panel.get();
}

OverlayControlsPanel_PBC* TessaryApp::inq_overlay_controls_panel(bool make) {
    if (!m_overlay_panel && make) {
        m_overlay_panel = std::make_unique<OverlayControlsPanel>(inq_main_frame());
    }
    return m_overlay_panel.get();
}

SplicePrefsPanel_PBC* TessaryApp::inq_prefs_panel(bool make) {
    if (!m_prefs_panel && make) {
        m_prefs_panel = std::make_unique<SplicePrefsPanel>(inq_main_frame());
    }
    return m_prefs_panel.get();
}
