// tessary: the background scanning and splicing program.

#include <QApplication>

#include "platform/huepicker/ColourPickerDelegate.h"
#include "platform/krvlib/KRVProcessSetup.h"
#include "scan/tessary/TessaryApp_qt.h"

// The colour chooser's settings, registered before the application exists.
static ColourPickerDelegate colour_picker;

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    QApplication qt(argc, argv);
    TessaryApp app;
    return app.run();
}
