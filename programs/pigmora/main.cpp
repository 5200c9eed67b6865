// pigmora: the ink-and-paint program.

#include <QApplication>

#include "pigmora/app/PigmoraApp_qt.h"
#include "platform/huepicker/ColourPickerDelegate.h"
#include "platform/krvlib/KRVProcessSetup.h"

// The colour chooser's settings, registered before the application exists.
static ColourPickerDelegate colour_picker;

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    QApplication qt(argc, argv);
    PigmoraApp app(argc, argv);
    return app.run();
}
