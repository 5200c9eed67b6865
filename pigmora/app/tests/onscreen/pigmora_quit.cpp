// Pigmora started as its launcher starts it, then, from its event loop,
// switched on as when a document opens (painting, palette and reference
// windows), the preferences panel and the palette window shown, switched
// off and quit through File > Exit. Built with AddressSanitizer, the run
// checks that quitting frees what start-up made (the service, its
// callbacks, the windows) with no use of anything already freed: any
// report goes to standard error and fails the test.

#include <QApplication>
#include <QTimer>

#include "pigmora/app/PigmoraApp_qt.h"
#include "platform/huepicker/ColourPickerDelegate.h"

static ColourPickerDelegate colour_picker;

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    PigmoraApp app(argc, argv);
    QTimer::singleShot(200, [&app] {
        app.activate_service_if_inactive();
        app.menu_command(PigmoraApp_PBC::tag_preferences);
        app.menu_command(PigmoraApp_PBC::tag_show_palette);
        app.menu_command(PigmoraApp_PBC::tag_show_reference);
        app.deactivate_service_if_active();
        app.menu_command(PigmoraApp_PBC::tag_exit);
    });
    return app.run();
}
