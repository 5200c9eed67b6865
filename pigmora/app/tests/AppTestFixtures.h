#pragma once
// What most Pigmora app tests share: the Qt application the windows need,
// made once for the whole test program, and a program object that keeps
// the window titles out of the way.

#include <QApplication>

#include "pigmora/app/PigmoraApp_PBC.h"

namespace app_fixtures {

inline void ensure_qt() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "pigmora_app_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// The program without the title changes that the lock toggle makes.
class PlainApp : public PigmoraApp_PBC {
  public:
    PlainApp() : PigmoraApp_PBC(0, nullptr) {}
    void set_toggle_lock_bak_title(bool) override {}
};

// Pigmora as the tests start it, telling when it was asked to end.
class QuitWatchingApp : public PlainApp {
  public:
    void request_exit(int code) override {
        exit_asked = true;
        PlainApp::request_exit(code);
    }
    bool exit_asked = false;
};

}  // namespace app_fixtures
