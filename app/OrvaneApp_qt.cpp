/*
 * Runs start-up, keeps the Undo and Redo items in step with the scene, and handles Page Setup,
 * quitting and the main frame's geometry through Qt. Start-up ends by taking the stored frame
 * rectangle from the colour preferences and giving it to move_main_frame. After that, update asks
 * the base class for the undo state and touches the menu only where a cached label no longer fits.
 * Frame places are y-up, so reading and moving the frame both flip against the same screen height.
 */
#include "app/OrvaneApp_qt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QWidget>

#include "app/CmdTagTable.h"
#include "app/ImageUIDLLInitialiser.h"
#include "app/OrvaneColourPrefs.h"
#include "app/OrvaneInitController.h"
#include "app/OrvaneMenuResource.h"
#include "app/OrvanePrefsDialog_qt.h"
#include "app/WindowLayoutShotbox.h"
#include "app/replay/ReplayPanel_PBC.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "platform/krvlib/KRVDLLManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "xsheet/ui/columns/ReceiverUIDLLInitialiser.h"

OrvaneApp::OrvaneApp() = default;

OrvaneApp::~OrvaneApp() = default;

// A failed initialize does not stop the sequence: ok decides only whether the accelerators load
// and the commands are greyed, and whether 1 or 0 is returned.
int OrvaneApp::InitInstance() {
    set_names("Orvane");
    KRVDefaults::set_app_name(KRVString("Orvane"));
    OrvaneMenuResource::register_resources();
    const bool ok = initialize(OrvaneMenuResource::menu_name);
    set_tag_cmd_table(CmdTagTable::inq_orvane_table());
    common_init();
    set_auto_update(true);
    KRVDLLManager::init();
    // The node categories and the three node families.
    NodeLibrary::register_families();
    // The user-interface initialisers live to the end of the process; a
    // second start-up (tests) does not register twice.
    static const DWUIDLLInitialiser drawing;
    static const ImageUIDLLInitialiser images;
    static const ReceiverUIDLLInitialiser receivers;
    OrvaneInitController::do_init();
    if (ok) {
        load_accelerators(OrvaneMenuResource::accelerator_name);
        // Greys what the program does not carry out before any menu opens
        // or key is pressed (the Ctrl+A key has no item to start greyed).
        refresh_command_states();
    }
    app_did_init();
    const KRVRectangle place =
        OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox()->inq_main_frame_rect();
    // A stored width of 2 or less counts as no place at all, and the frame stays where it is.
    if (place.inq_width() > 2.0) {
        move_main_frame(place);
    }
    return ok ? 1 : 0;
}

void OrvaneApp::menu_command(int tag) {
    if (tag == 124) {
        KRVUIServices::PageSetup setup;
        if (run_page_setup(setup)) {
            // Height goes before width; both parameters are doubles, so a swapped pair would
            // compile unnoticed.
            set_print_page_size(setup.height, setup.width);
        }
        return;
    }
    OrvaneApp_PBC::menu_command(tag);
}

// The cache doubles as the item's state, so an idle pass without a change writes nothing to the
// menu. Going from "Undo Move" to "Undo Paint" rewrites the text but does not enable the item
// again; that happens only when the cache was null.
void OrvaneApp::update_item(int command_id, bool available, const KRVString& label,
                            std::unique_ptr<KRVString>& cache, const char* plain) {
    if (available) {
        if (!cache) {
            set_menu_item_enabled(command_id, true);
        }
        if (!cache || *cache != label) {
            cache = std::make_unique<KRVString>(label);
            set_menu_item_text(command_id, label);
        }
    } else if (cache) {
        cache.reset();
        set_menu_item_text(command_id, KRVString(plain));
        set_menu_item_enabled(command_id, false);
    }
}

void OrvaneApp::update() {
    KRVString undo_label("Undo ");
    KRVString redo_label("Redo ");
    const bool undo_ok = can_undo(&undo_label);
    const bool redo_ok = can_redo(&redo_label);
    update_item(id_undo, undo_ok, undo_label, m_undo_label, "Undo");
    update_item(id_redo, redo_ok, redo_label, m_redo_label, "Redo");
}

void OrvaneApp::quit_app() {
    // A replay generation may be rendering a scene that quitting closes.
    if (ReplayPanel_PBC::defer_while_generating([this] { quit_app(); })) {
        return;
    }
    // The framework's sequence: ask, stop updates, terminated (every scene
    // closes), flush, and leave the event loop with code 0.
    KRVApp_PBC::quit_app();
}

void OrvaneApp::orderfront_colour_prefs_panel() {
    OrvanePrefsDialog* dialog = OrvanePrefsDialog::inq_prefs_dialog(true);
    if (dialog == nullptr) {
        return;
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

namespace {

// The height y-up screen places are measured against.
int screen_height(const QWidget* frame) {
    const QScreen* screen =
        frame->screen() != nullptr ? frame->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

}  // namespace

KRVRectangle OrvaneApp::inq_main_frame_place() const {
    const QWidget* frame = inq_main_frame();
    if (frame == nullptr) {
        return KRVRectangle();
    }
    const QRect g = frame->geometry();
    const double h = screen_height(frame);
    // Qt counts y downward, so the edges swap: on a screen 1000 high, a frame at y 100 with height
    // 300 gets bottom 1000 - 400 = 600 and top 1000 - 100 = 900.
    return KRVRectangle(Vector2(g.x(), h - (g.y() + g.height())),
                        Vector2(g.x() + g.width(), h - g.y()));
}

void OrvaneApp::move_main_frame(const KRVRectangle& place) {
    QWidget* frame = inq_main_frame();
    if (frame == nullptr) {
        return;
    }
    const int h = screen_height(frame);
    const int left = static_cast<int>(place.inq_left());
    const int top = static_cast<int>(place.inq_top());
    // Undoes the flip of inq_main_frame_place: top 900 on a screen 1000 high gives y 100 again.
    frame->setGeometry(left, h - top, static_cast<int>(place.inq_width()),
                       static_cast<int>(place.inq_height()));
}

Vector2 OrvaneApp::inq_client_area_size() const {
    const KRVMainFrame* frame = inq_main_frame();
    if (frame == nullptr || frame->inq_mdi_area() == nullptr) {
        return Vector2(0, 0);
    }
    // The viewport is measured because it leaves out any scroll bars of the MDI area.
    const QWidget* client = frame->inq_mdi_area()->viewport();
    return Vector2(client->width(), client->height());
}

void OrvaneApp::clear_keyboard_focus() {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
}
