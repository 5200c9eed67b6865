#pragma once
// TessaryApp_PBC: the portable part of Tessary's application object.
//
// It owns the two image-creation services (the scanner service "Scan" and
// the image-file service "Open File", made on first use), the notification
// through which every image they make reaches the splice window, and the
// parameters both share; it dispatches the menu commands, keeps the one
// splice window (null when none is open), forwards the actions of the
// control panels and the toolkit to the splice image, and decides whether
// quitting may go on.
//
// The windowed part (TessaryApp) starts the program, makes the window and
// the panels, and quits.

#include "platform/panelkit/KRVApp_qt.h"

class ControlPanel_PBC;
class FileOpenService;
class ImageCreationNotification;
class ImageCreationParams;
class ImageCreationService;
class OverlayControlsPanel_PBC;
class ScanService;
class SpliceWindow_PBC;
class SplicePrefsPanel_PBC;

class TessaryApp_PBC : public KRVApp {
  public:
    // Menu tags.
    enum Tag {
        tag_new = 101,
        tag_none = 102,
        tag_save_tiled = 103,
        tag_add_image = 104,
        tag_close = 105,
        tag_scan_image = 106,
        tag_save_tiff = 107,
        tag_make_overlay = 112,
        tag_scan_overlay = 113,
        tag_add_with_pegbar = 114,
        tag_preferences = 115,
        tag_controls = 116,
        tag_save_tiled_tiff = 117,
        tag_save_tiled_kind_3 = 118,
        tag_overlay_controls = 119,
        tag_exit = 120,
        tag_colours = 121
    };

    TessaryApp_PBC();
    // Deletes the services, the notification and the parameters.
    ~TessaryApp_PBC() override;

    // The application object when it is Tessary's, else null.
    static TessaryApp_PBC* inq_tessary_app();
    // The current splice window, or null.
    static SpliceWindow_PBC* inq_splice_window();

    // Loads the preferences, makes the splice window when there is none and
    // sets colour management up for the monitor (warning when it fails).
    void app_did_init() override;
    // The base's updates, then everything waiting to be drawn, then the
    // panels that exist (refresh_panels).
    void update_windows() override;
    // 101 New, 105 Close, the help tags to the framework, every other tag to
    // the splice window's command handler. Without a window, a tag that needs
    // one only says so on the status line.
    void menu_command(int tag) override;
    // Items that need a splice window (adding, scanning, saving, Close and
    // the panels of the Tools menu) are greyed, keys included, while none
    // is open.
    void update_command_ui(KRVCmdUI& cmd) override;
    // Whether the command of a tag acts on the splice window.
    static bool tag_needs_window(int tag);
    // The status-line text shown while no splice window is open.
    static const char* const k_no_window_message;
    // Whether quitting may go on: asks "The image window is unsaved" when the
    // window's document is edited (or, without a window, when
    // ask_without_window is true); then the framework decides.
    virtual bool confirm_quit(bool ask_without_window);

    // The services, made on first use (null while there is no splice
    // window). Each call sets the shared parameters for the request about to
    // be made: the image type (1, colour, for scanning; 0, as the file is,
    // for files) and the resolution of the splice image when it has one.
    ImageCreationService* inq_scan_service();
    ImageCreationService* inq_file_open_service();
    ImageCreationParams* inq_image_creation_params() const { return m_params; }
    ImageCreationNotification* inq_notification() const { return m_notification; }

    // Forwarded to the current window's splice image; nothing without one.
    void move_selected(int direction, int step);
    void set_orientation(int quarter_turns);
    void reorder_selected(int how);
    void make_selected_registration();
    void set_selected_locked(bool locked);
    void delete_selected();
    void redraw();
    void set_background_pegging(int index);
    // The window closed through its frame: it is no longer current (it is
    // deleted when the program ends).
    void forget_window();

    // The panels, made (hidden) on first use when `make` is true; null here
    // and while not made.
    virtual ControlPanel_PBC* inq_control_panel(bool make);
    virtual OverlayControlsPanel_PBC* inq_overlay_controls_panel(bool make);
    virtual SplicePrefsPanel_PBC* inq_prefs_panel(bool make);
    // Makes the control and overlay panels when missing and brings both up
    // to date (after every mouse release on the canvas).
    void update_panels();
    // Brings the panels that exist up to date with the splice image (none
    // is made); runs with every idle pass.
    void refresh_panels();

  protected:
    // A new splice window (the windowed part's); null here.
    virtual SpliceWindow_PBC* make_splice_window();
    // Makes a window when there is none, as the current one.
    void ensure_splice_window();
    // Deletes the current window, and the windows forgotten before.
    void delete_splice_windows();
    void set_splice_window(SpliceWindow_PBC* window);

  private:
    void prepare_params(int image_type);
    // Shows (or, with false, clears) k_no_window_message on the main
    // frame's status line.
    void tell_no_window(bool no_window);

    ScanService* m_scan_service = nullptr;
    FileOpenService* m_file_service = nullptr;
    ImageCreationNotification* m_notification = nullptr;
    ImageCreationParams* m_params = nullptr;
};
