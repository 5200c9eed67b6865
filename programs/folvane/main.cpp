// folvane: the level-scanning program.

#include <QApplication>

#include "platform/huepicker/ColourPickerDelegate.h"
#include "platform/krvlib/KRVProcessSetup.h"
#include "scan/folvane/FVApp_qt.h"

// The colour chooser's settings, registered before the application exists.
static ColourPickerDelegate colour_picker;

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    QApplication qt(argc, argv);
    FVApp app;
    return app.run();
}
