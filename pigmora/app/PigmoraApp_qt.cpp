/*
 * Ties the preferences panel's life to the stored preferences, which hold a pointer to it and a
 * refresh callback. Both are set once the base has finished its wiring, and unhooked before the
 * base shuts down.
 */
#include "pigmora/app/PigmoraApp_qt.h"

#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraPrefsDialog_qt.h"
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
        // The callback uses m_prefs_dialog through this, so it must go before the panel is
        // destroyed.
        prefs->set_panel_refresh(nullptr);
    }
    m_prefs_dialog.reset();
}

void PigmoraApp::terminated() {
    drop_prefs_dialog();
    PigmoraApp_PBC::terminated();
}
