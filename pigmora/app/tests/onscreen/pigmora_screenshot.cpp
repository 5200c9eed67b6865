// Pigmora started through the test harness on a real display, with a level
// of three drawings (made by code in a scratch folder) opened: the main
// frame is grabbed to the PNG file named by the first argument, and checked
// to have the frame's size and more than one colour. Then the program quits
// as File > Exit does. Exit code 0 on success; failures say why on standard
// error with exit code 2.

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"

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
    PGBrowserWindow* browser =
        dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    if (browser == nullptr) {
        return fail("no browser window");
    }
    if (!harness.choose_menu_item(PigmoraCommandTable::id_next)) {
        return fail("Drawing > Next is not available");
    }
    int first = -1;
    int last = -1;
    browser->inq_browser_canvas()->inq_sel(&first, &last);
    if (first != 1) {
        return fail("Next did not select the second drawing");
    }
    browser->inq_actions_button()->click();
    harness.process_events();
    QMenu* actions = browser->inq_action_menu(false);
    if (!actions->isVisible() || actions->actions().isEmpty()) {
        return fail("the Actions menu did not open");
    }
    if (argc > 2) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr ||
            !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            return fail("cannot grab the screen");
        }
    }
    actions->hide();
    if (!app.about_to_terminate()) {
        return fail("quitting refused");
    }
    app.terminated();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 0;
}
