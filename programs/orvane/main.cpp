// orvane: the scene-composition program. Each command-line argument that is
// not a Qt option is a scene folder to open.
//
//   orvane [scene folder ...]

#include <QApplication>

#include "app/OrvaneApp_qt.h"
#include "platform/krvlib/KRVProcessSetup.h"

int main(int argc, char** argv) {
    KRVProcessSetup::prepare();
    QApplication qt(argc, argv);
    OrvaneApp app;
    return app.run();
}
