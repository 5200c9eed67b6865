#include "pigmora/app/PigmoraApp_qt.h"

#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraPrefsDialog_qt.h"
#include "pigmora/app/PigmoraService.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"

PigmoraApp::PigmoraApp() : PigmoraApp_PBC(0, nullptr) {}

PigmoraApp::PigmoraApp(int argc, char** argv) : PigmoraApp_PBC(argc, argv) {}

PigmoraApp::~PigmoraApp() {
    drop_prefs_dialog();
}

void PigmoraApp::finish_construction() {
    PigmoraApp_PBC::finish_construction();
    if (PigmoraPrefs* prefs = inq_pigmora_prefs()) {
        m_prefs_dialog = std::make_unique<PigmoraPrefsDialog>(prefs, inq_main_frame());
        prefs->set_panel_window(m_prefs_dialog.get());
        prefs->set_panel_refresh([this] { m_prefs_dialog->fill(); });
    }
}

void PigmoraApp::drop_prefs_dialog() {
    if (PigmoraPrefs* prefs = inq_pigmora_prefs()) {
        prefs->set_panel_window(nullptr);
        prefs->set_panel_refresh(nullptr);
    }
    m_prefs_dialog.reset();
}

void PigmoraApp::terminated() {
    drop_prefs_dialog();
    PigmoraApp_PBC::terminated();
}

void PigmoraApp::menu_command(int tag) {
    switch (tag) {
        case tag_exit:
            quit_app();
            return;
        case tag_preferences:
            if (KRVPrefs* prefs = inq_preferences()) {
                prefs->show_panel();
                prefs->propogate_state();
            }
            return;
        case tag_new_model:
            new_model();
            return;
        case tag_open:
            open();
            return;
        case tag_new_traced_level:
            new_traced_level();
            return;
        case tag_print:
            print();
            return;
        case tag_select_all:
            if (is_stylist() && inq_service() != nullptr) {
                inq_service()->select_all();
            }
            return;
        case tag_show_palette:
            // Only a window that exists is shown; it is made with the
            // service at start-up.
            if (PalWin* palettes = PalWin::inq_curr_window()) {
                palettes->make_key_and_order_to_front();
            }
            return;
        case tag_show_reference:
            if (ZtColModRefWindow* reference = ZtColModRefWindow::inq_curr_window()) {
                reference->make_key_and_order_to_front();
            }
            return;
        default:
            break;
    }
    PigmoraApp_PBC::menu_command(tag);
}
