/*
 * Holds the single current splice window and steers the application around it: menu commands are
 * handled here or passed on to that window, and commands that need a window are disabled or
 * answered with a status message when there is none. Selection commands go to the window's splice
 * image. The scan and file services are made on first use and share one notification and one
 * parameter object, which is refilled each time a service is fetched. Each idle pass redraws first
 * and then refreshes the panels.
 */
#include "scan/tessary/TessaryApp_PBC.h"

#include <QStatusBar>

#include <cmath>
#include <vector>

#include "platform/capturekit/FileOpenService.h"
#include "platform/capturekit/ScanService.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVCmdUI.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/RedrawController.h"
#include "platform/rasterkit/ColourManager.h"
#include "scan/tessary/ControlPanel_PBC.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/OverlayControlsPanel_PBC.h"
#include "scan/tessary/SpliceScanNotification.h"
#include "scan/tessary/SpliceWindow_PBC.h"

namespace {

SpliceWindow_PBC* current_window = nullptr;

// The answer of the second button: the questions that would throw away an
// unsaved image have Cancel as the button Enter presses.
constexpr int k_answer_cancel = 0;
// Windows closed through their frames: hidden, no longer current, deleted
// with the next Close or at the end.
std::vector<SpliceWindow_PBC*>& retired_windows() {
    static std::vector<SpliceWindow_PBC*> windows;
    return windows;
}

}  // namespace

TessaryApp_PBC::TessaryApp_PBC() {
    KRVDefaults::set_app_name("Tessary");
}

TessaryApp_PBC::~TessaryApp_PBC() {
    // The services go first because they were given the addresses of m_notification and m_params.
    delete m_scan_service;
    delete m_file_service;
    delete m_notification;
    delete m_params;
}

TessaryApp_PBC* TessaryApp_PBC::inq_tessary_app() {
    return dynamic_cast<TessaryApp_PBC*>(the_krv_app);
}

SpliceWindow_PBC* TessaryApp_PBC::inq_splice_window() {
    return current_window;
}

// Only replaces the pointer: the previous window is neither deleted nor retired. The window passed
// in is later deleted by Close or delete_splice_windows(), so it must come from new.
void TessaryApp_PBC::set_splice_window(SpliceWindow_PBC* window) {
    current_window = window;
}

// Answers null here, so ensure_splice_window() can leave the application without a window; callers
// test current_window again afterwards.
SpliceWindow_PBC* TessaryApp_PBC::make_splice_window() {
    return nullptr;
}

void TessaryApp_PBC::ensure_splice_window() {
    if (current_window == nullptr) {
        current_window = make_splice_window();
    }
}

void TessaryApp_PBC::delete_splice_windows() {
    SpliceWindow_PBC* window = current_window;
    // Cleared before the delete so that code reached from the window's destructor finds no current
    // window.
    current_window = nullptr;
    delete window;
    std::vector<SpliceWindow_PBC*> retired;
    // The list is emptied into a local one before the loop, so a window retired during these
    // deletions cannot disturb the vector being walked.
    retired.swap(retired_windows());
    for (SpliceWindow_PBC* w : retired) {
        delete w;
    }
}

// The window is kept rather than deleted, so pointers to it stay valid until
// delete_splice_windows(). The status message is shown even when there was no current window.
void TessaryApp_PBC::forget_window() {
    if (current_window != nullptr) {
        retired_windows().push_back(current_window);
    }
    current_window = nullptr;
    tell_no_window(true);
}

const char* const TessaryApp_PBC::k_no_window_message =
    "No image window is open: File > New (Ctrl+N) opens one.";

void TessaryApp_PBC::tell_no_window(bool no_window) {
    KRVMainFrame* frame = inq_main_frame();
    if (frame == nullptr) {
        return;
    }
    if (no_window) {
        frame->statusBar()->showMessage(QString::fromUtf8(k_no_window_message));
    } else if (frame->statusBar()->currentMessage() == QString::fromUtf8(k_no_window_message)) {
        // Reached only when the text on show is the no-window message, so a message from
        // elsewhere, such as a save result, is left alone.
        frame->statusBar()->clearMessage();
    }
}

// Decides both whether a menu item is enabled and whether choosing it without a window brings up
// the message. A new command that needs a window must be listed here, or without one it is dropped
// silently. New is absent because it is what opens a window.
bool TessaryApp_PBC::tag_needs_window(int tag) {
    switch (tag) {
        case tag_save_tiled:
        case tag_add_image:
        case tag_close:
        case tag_scan_image:
        case tag_save_tiff:
        case tag_make_overlay:
        case tag_scan_overlay:
        case tag_add_with_pegbar:
        case tag_preferences:
        case tag_controls:
        case tag_save_tiled_tiff:
        case tag_save_tiled_kind_3:
        case tag_overlay_controls:
            return true;
        default:
            return false;
    }
}

void TessaryApp_PBC::update_command_ui(KRVCmdUI& cmd) {
    const int tag = get_tag_for_command(static_cast<unsigned int>(cmd.inq_id()));
    if (tag_needs_window(tag)) {
        cmd.enable(current_window != nullptr);
        // Returning here keeps the base class from changing the state just set.
        return;
    }
    KRVApp::update_command_ui(cmd);
}

void TessaryApp_PBC::app_did_init() {
    load_preferences();
    ensure_splice_window();
    ColourManager* colours = inq_colour_manager();
    // Done after the window exists, so a colour management failure only brings up a warning and
    // the application carries on.
    colours->set_output_profile_for_host_monitor(true);
    if (colours->inq_error_state() != 0) {
        const KRVString message =
            KRVString("Warning: failed to initialise the color management system: ") +
            colours->inq_error_msg() + ".";
        ui_run_alert_panel(message);
    }
}

void TessaryApp_PBC::update_windows() {
    KRVApp::update_windows();
    if (RedrawController* controller = RedrawController::inq_redraw_controller()) {
        controller->redraw();
    }
    refresh_panels();
}

void TessaryApp_PBC::refresh_panels() {
    // Every change of the selected section (a key nudge, a scan, a delete,
    // New, a unit chosen in the preferences, the window closing) ends in an
    // idle pass, so the panels never show numbers the image no longer has.
    // Their updates rewrite only what changed, so a pass that changed
    // nothing costs a few comparisons.
    if (ControlPanel_PBC* panel = inq_control_panel(false)) {
        panel->update();
        // The pass in which the panel first takes a resolution counts the
        // selection as none; the next shows it.
        panel->update();
    }
    if (OverlayControlsPanel_PBC* panel = inq_overlay_controls_panel(false)) {
        panel->update();
    }
}

void TessaryApp_PBC::menu_command(int tag) {
    switch (tag) {
        case tag_new:
            if (current_window != nullptr) {
                current_window->start_again();
            } else {
                ensure_splice_window();
                // Clears the no-window message when a window was made, and shows it when
                // make_splice_window() answered null.
                tell_no_window(current_window == nullptr);
            }
            return;
        case tag_close:
            if (current_window != nullptr) {
                // Only answer 1, the first button, goes on to close. Cancel or any other answer
                // returns with the window untouched; an unedited window closes without a question.
                if (current_window->inq_document_edited() &&
                    ui_run_alert_panel_with_default(k_answer_cancel, "The image window is unsaved",
                                                    "Close", "Close Anyway", "Cancel") != 1) {
                    return;
                }
                SpliceWindow_PBC* window = current_window;
                // As in delete_splice_windows(), the pointer is cleared before the window is
                // destroyed.
                current_window = nullptr;
                delete window;
            }
            tell_no_window(current_window == nullptr);
            return;
        case tag_about:
        case tag_terms:
        case tag_introduction:
        case tag_contents:
        case tag_index:
            KRVApp_PBC::menu_command(tag);
            return;
        default:
            if (current_window != nullptr) {
                current_window->command(tag);
            } else if (tag_needs_window(tag)) {
                tell_no_window(true);
            }
            return;
    }
}

// Without a window there is no edited flag, so ask_without_window takes its place: true still
// asks, false goes straight to the base class. Even after "Quit Anyway" the base class has the
// last word.
bool TessaryApp_PBC::confirm_quit(bool ask_without_window) {
    const bool edited =
        current_window != nullptr ? current_window->inq_document_edited() : ask_without_window;
    if (edited && ui_run_alert_panel_with_default(k_answer_cancel, "The image window is unsaved",
                                                  "Quit", "Quit Anyway", "Cancel") != 1) {
        return false;
    }
    return KRVApp::about_to_terminate();
}

// Requires a current window, which is dereferenced without a test; both callers return early when
// there is none.
void TessaryApp_PBC::prepare_params(int image_type) {
    if (m_notification == nullptr) {
        m_notification = new SpliceScanNotification();
    }
    if (m_params == nullptr) {
        m_params = new ImageCreationParams();
    }
    // Set for every request: the services read the shared parameters when
    // a request starts, whichever of them made them.
    m_params->set_image_type(image_type);
    const double dpi = current_window->inq_splice_image() != nullptr
                           ? current_window->inq_splice_image()->resolution()
                           : 0;
    // A resolution of 0 leaves the dpi from an earlier request in place. Otherwise it is rounded,
    // not cut off: 299.97 gives 300, where a plain cast would give 299.
    if (dpi != 0) {
        m_params->set_dpi(static_cast<int>(std::lround(dpi)));
    }
}

// Null without a window. The service is made once, but the parameters are prepared on every call,
// because a file request in between will have set the image type to any.
ImageCreationService* TessaryApp_PBC::inq_scan_service() {
    if (current_window == nullptr) {
        return nullptr;
    }
    prepare_params(ImageCreationParams::k_image_type_colour);
    if (m_scan_service == nullptr) {
        // The service receives the addresses of the member pointers, not the objects themselves,
        // so this application object must outlive it.
        m_scan_service = new ScanService(&m_notification, &m_params, false);
    }
    return m_scan_service;
}

// Uses the same parameter object as inq_scan_service(), so fetching this service changes the type
// from colour to any for both. Start a request before fetching the other service.
ImageCreationService* TessaryApp_PBC::inq_file_open_service() {
    if (current_window == nullptr) {
        return nullptr;
    }
    prepare_params(ImageCreationParams::k_image_type_any);
    if (m_file_service == nullptr) {
        m_file_service = new FileOpenService(&m_notification, &m_params, true);
    }
    return m_file_service;
}

// Like the other selection commands below, does nothing when there is no window or the window has
// no splice image.
void TessaryApp_PBC::move_selected(int direction, int step) {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->move_selected(direction, step);
    }
}

void TessaryApp_PBC::set_orientation(int quarter_turns) {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->set_orientation(quarter_turns);
    }
}

void TessaryApp_PBC::reorder_selected(int how) {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->reorder_selected(how);
    }
}

void TessaryApp_PBC::make_selected_registration() {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->make_selected_registration();
    }
}

void TessaryApp_PBC::set_selected_locked(bool locked) {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->set_selected_locked(locked);
    }
}

void TessaryApp_PBC::delete_selected() {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->delete_command();
    }
}

// Tests the canvas instead of the image, so it also works when the window has no splice image.
void TessaryApp_PBC::redraw() {
    if (current_window != nullptr && current_window->get_canvas() != nullptr) {
        current_window->get_canvas()->need_redraw();
    }
}

void TessaryApp_PBC::set_background_pegging(int index) {
    if (current_window != nullptr && current_window->inq_splice_image() != nullptr) {
        current_window->inq_splice_image()->set_background_pegging(index);
    }
}

// Null means there is no panel, and both refresh_panels() and update_panels() then skip it.
ControlPanel_PBC* TessaryApp_PBC::inq_control_panel(bool) {
    return nullptr;
}

OverlayControlsPanel_PBC* TessaryApp_PBC::inq_overlay_controls_panel(bool) {
    return nullptr;
}

SplicePrefsPanel_PBC* TessaryApp_PBC::inq_prefs_panel(bool) {
    return nullptr;
}

// Updates the control panel once, unlike refresh_panels(). The second update that a newly taken
// resolution needs comes with the next idle pass.
void TessaryApp_PBC::update_panels() {
    if (ControlPanel_PBC* panel = inq_control_panel(true)) {
        panel->update();
    }
    if (OverlayControlsPanel_PBC* panel = inq_overlay_controls_panel(true)) {
        panel->update();
    }
}
