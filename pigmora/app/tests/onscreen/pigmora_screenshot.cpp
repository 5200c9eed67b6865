// Pigmora started through the test harness on a real display, with a level
// of three drawings (made by code in a scratch folder) opened: the main
// frame is grabbed to the PNG file named by the first argument, and checked
// to have the frame's size and more than one colour. Then the program quits
// as File > Exit does. Exit code 0 on success; failures say why on standard
// error with exit code 2.

#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "pigmora_screenshot: %s\n", why);
    return 2;
}

bool one_colour(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: pigmora_screenshot <file.png>");
    }
    KRVAppTestHarness harness;
    PigmoraApp app;
    if (!harness.start(app)) {
        return fail("start-up failed");
    }
    char pattern[] = "/tmp/pigmora-shot-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (scratch == nullptr) {
        return fail("no scratch folder");
    }
    const std::string level = write_demo_level(scratch);
    if (level.empty() || !PigmoraApp_PBC::open_file(new KRVFile(KRVString(level.c_str())))) {
        return fail("the level did not open");
    }
    harness.process_events();
    KRVMainFrame* frame = app.inq_main_frame();
    if (frame == nullptr) {
        return fail("no main frame");
    }
    const QImage image = frame->grab().toImage();
    if (image.size() != frame->size()) {
        return fail("the picture is not of the frame's size");
    }
    if (image.isNull() || one_colour(image)) {
        return fail("the picture is blank");
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        return fail("cannot write the picture");
    }
    if (!app.about_to_terminate()) {
        return fail("quitting refused");
    }
    app.terminated();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
