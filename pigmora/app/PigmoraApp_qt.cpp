#include "pigmora/app/PigmoraApp_qt.h"

#include "pigmora/app/PigmoraPrefs.h"

PigmoraApp::PigmoraApp() : PigmoraApp_PBC(0, nullptr) {}

PigmoraApp::PigmoraApp(int argc, char** argv) : PigmoraApp_PBC(argc, argv) {}

PigmoraApp::~PigmoraApp() = default;

void PigmoraApp::menu_command(int tag) {
    switch (tag) {
        case tag_exit:
            quit_app();
            return;
        case tag_preferences:
            if (KRVPrefs* prefs = inq_preferences()) {
                prefs->show_panel();
            }
            return;
        default:
            break;
    }
    PigmoraApp_PBC::menu_command(tag);
}
