// Folvane started through the test harness on a real display with a level
// of three drawings open in the browser: the main frame is grabbed to the
// PNG file named by the first argument, and checked to have the frame's
// size and more than one colour. The level is made in a scratch folder
// first. With a second file name, Tools > Replay... is chosen too and the
// replay panel, stepped to the second drawing, is grabbed to it, checked the
// same way. Then the program quits as File > Exit does. Exit code 0 on
// success; failures say why on standard error with exit code 2.

#include <unistd.h>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVReplayPanel_qt.h"

namespace fs = std::filesystem;

namespace {

int fail(const char* why) {
    std::fprintf(stderr, "folvane_screenshot: %s\n", why);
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

// A drawing of a ring whose size grows with n, as a scanned page would be.
Drawing* ring_drawing(int n) {
    auto* pixels = new KRVPixmap(160, 120, kPixTypeGrey8);
    const double r = 20.0 + 12.0 * n;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double dx = x - 80.0;
            const double dy = y - 60.0;
            const double d = dx * dx + dy * dy;
            pixels->inq_row(y)[x] = (d > (r - 4) * (r - 4) && d < r * r) ? 0 : 255;
        }
    }
    auto* image =
        new AlignedImage(pixels, true, BitmapAlignment(100, Vector2(-48, -36), "", 0, 0, 0));
    return new RefDrawing(&image, new KRVFile(), nullptr, nullptr);
}

int grab_replay(FVApp& app, KRVAppTestHarness& harness, const char* path) {
    app.menu_command(FVApp_PBC::tag_replay);
    FVReplayPanel* replay = app.inq_replay_panel();
    if (replay == nullptr || replay->inq_window() == nullptr) {
        return fail("no replay panel");
    }
    replay->step();
    harness.process_events();
    const QImage image = replay->inq_window()->grab().toImage();
    if (image.isNull() || one_colour(image)) {
        return fail("the replay panel is blank");
    }
    if (!image.save(QString::fromLocal8Bit(path), "PNG")) {
        return fail("cannot write the replay panel's picture");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: folvane_screenshot <file.png> [<replay.png>]");
    }
    const fs::path scratch =
        fs::temp_directory_path() /
        ("folvane_screenshot_" + std::to_string(static_cast<long>(::getpid())));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string level = (scratch / "walk.lvl").string();
    int code = 0;
    {
        KRVAppTestHarness harness;
        FVApp app;
        if (!harness.start(app)) {
            return fail("start-up failed");
        }
        if (auto* prefs = dynamic_cast<FVPrefs*>(app.inq_preferences())) {
            prefs->set_auto_save(false);
        }
        harness.ui().queue_save_answer(KRVString(level));
        harness.ui().queue_string_answer(KRVString("W"));
        app.menu_command(FVApp_PBC::tag_new_level);
        if (app.inq_drawings() == nullptr) {
            return fail("the level could not be made");
        }
        for (int i = 0; i < 3; ++i) {
            DrawingListUtils::insert_drawing(app.inq_drawings(), i,
                                             KRVString("W " + std::to_string(i + 1)),
                                             ring_drawing(i), *app.inq_document());
        }
        app.set_document_changed(true);
        if (!app.save_document() || !app.close_document("Closing")) {
            return fail("the level could not be saved");
        }
        app.open_document_file(KRVString(level));
        if (app.inq_drawings() == nullptr || app.inq_drawings()->size() != 3) {
            return fail("the level did not open with its three drawings");
        }
        app.set_selection(1, 2);
        harness.process_events();
        KRVMainFrame* frame = app.inq_main_frame();
        if (frame == nullptr) {
            return fail("no main frame");
        }
        const QImage image = frame->grab().toImage();
        if (image.size() != frame->size()) {
            code = fail("the picture is not of the frame's size");
        } else if (image.isNull() || one_colour(image)) {
            code = fail("the picture is blank");
        } else if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            code = fail("cannot write the picture");
        } else if (argc > 2 && (code = grab_replay(app, harness, argv[2])) != 0) {
            // said why
        } else if (!app.about_to_terminate()) {
            code = fail("quitting refused");
        } else {
            app.terminated();
        }
    }
    fs::remove_all(scratch);
    return code;
}
