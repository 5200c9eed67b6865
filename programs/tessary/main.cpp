// tessary: the background scanning and splicing program.

#include <QApplication>

#include "scan/tessary/TessaryApp_qt.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    TessaryApp app;
    return app.run();
}
