// Pigmora started as its launcher starts it, then, from its event loop, a
// level of three drawings opened (its browser, the painting, palette and
// reference windows), the preferences panel and the palette window shown,
// and the program quit through File > Exit, which closes the level. Built with AddressSanitizer,
// the run checks that quitting frees what start-up made (the service, its callbacks, the windows)
// with no use of anything already freed: any report goes to standard error and fails the test.

#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/huepicker/ColourPickerDelegate.h"
#include "platform/krvlib/KRVFile.h"

static ColourPickerDelegate colour_picker;

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    PigmoraApp app(argc, argv);
    char pattern[] = "/tmp/pigmora-quit-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    const std::string level = scratch != nullptr ? write_demo_level(scratch) : std::string();
    if (level.empty()) {
        std::fprintf(stderr, "pigmora_quit: no level to open\n");
        return 2;
    }
    QTimer::singleShot(200, [&app, &level] {
        if (!PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str())))) {
            std::fprintf(stderr, "pigmora_quit: the level did not open\n");
        }
        app.activate_service_if_inactive();
        app.menu_command(PigmoraApp_PBC::tag_preferences);
        app.menu_command(PigmoraApp_PBC::tag_show_palette);
        app.menu_command(PigmoraApp_PBC::tag_show_reference);
        app.deactivate_service_if_active();
        app.command_chosen(PigmoraCommandTable::id_exit);
    });
    const int code = app.run();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return code;
}
