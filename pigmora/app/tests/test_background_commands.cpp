// The painting canvas's background image: loading (the file panel, the
// image checks and their alerts, the fit), locking and removing.

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/PGBackgroundFns.h"
#include "pigmora/app/PaletteFns.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "tests/fixtures/HostileImageFiles.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

// Writes a TIFF of the given size and sample type into folder and returns its path. Nothing is
// painted into the pixmap, so the tests may rely on its size and type but not on its colours. A
// failed write is recorded as a test failure, yet the path is still returned.
std::string write_image(const fs::path& folder, const char* name, int width, int height,
                        PixType type) {
    KRVPixmap pixmap(width, height, type);
    const std::string path = (folder / name).string();
    EXPECT_TRUE(write_tiff_file(pixmap, path.c_str(), 0, 0.0f, false)) << name;
    return path;
}

}  // namespace

// Each case starts from a new painting window and its own scripted answers, loads one file, then
// compares the questions asked, the canvas and PaletteFns with the table's row.
TEST(BackgroundCommands, LoadChecksTheImageAndSaysWhy) {
    ensure_qt();
    ScratchFolder scratch;
    const fs::path folder = scratch.path();
    const std::string good = write_image(folder, "good.tif", 40, 20, kPixTypeRGB8);
    const std::string deep = write_image(folder, "deep.tif", 8, 8, kPixTypeGrey16);
    const std::string broken = (folder / "broken.tif").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // load. The .tif ending shows that the contents decide, not the name.
    std::ofstream(broken) << "not an image";
    // A PNG whose pixel data runs on for 6 GiB, which its reader took 40 s
    // to inflate twice, and a sound one carrying 3 GB of compressed text,
    // which held its reader past its time limit: the first is refused and
    // the second taken, each in a moment.
    const std::string past = (folder / "past.png").string();
    // A file that is not there gives the same alert as this case expects, so without the assertion
    // a failed write would pass unnoticed.
    ASSERT_TRUE(hostile_images::write_file(past, hostile_images::png_data_past_image(25000000)));
    const std::string notes = (folder / "notes.png").string();
    ASSERT_TRUE(hostile_images::write_file(notes, hostile_images::png_with_text_bombs()));
    const char* const wrong_depth =
        "The selected image does not have 8 bits per sample, and so could not be loaded.";
    const char* const unreadable =
        "There was an error loading the selected image. Please contact your systems "
        "administrator.";
    struct Case {
        const char* name;
        std::optional<std::string> chosen;  // nullopt: Cancel
        bool installed;
        const char* alert;  // null: none
    };
    // A null alert stands both for Cancel and for a successful load; the installed flag tells the
    // two apart.
    const std::vector<Case> cases = {
        {"cancel", std::nullopt, false, nullptr},
        {"16 bits", deep, false, wrong_depth},
        {"not an image", broken, false, unreadable},
        {"missing", (folder / "gone.tif").string(), false, unreadable},
        {"8-bit colour", good, true, nullptr},
        {"data past the image", past, false, unreadable},
        {"full of text", notes, true, nullptr},
    };
    for (const Case& c : cases) {
        // Deleting the window first makes inq_window give a canvas without the previous case's
        // background.
        ZtDrawWindow::delete_window();
        ZtDrawCanvas* canvas = ZtDrawWindow::inq_window()->inq_drawcanvas();
        KRVScriptedUIServices ui;
        if (c.chosen) {
            ui.queue_open_answer(std::vector<KRVString>{KRVString(c.chosen->c_str())});
        } else {
            ui.queue_open_answer(std::nullopt);
        }
        // Queued for every case, though only a refused image uses it. The count of questions
        // below, not this answer, shows whether an alert came up.
        ui.queue_alert_answer(1);
        // Starts true so that the check after the load proves the flag was cleared, even on Cancel
        // or a refused file.
        bool locked = true;
        EXPECT_EQ(load_background_image(&locked), c.installed) << c.name;
        EXPECT_FALSE(locked) << c.name;
        ASSERT_GE(ui.inq_questions().size(), 1u) << c.name;
        EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Load Background")) << c.name;
        if (c.alert != nullptr) {
            // The file panel is question 0 and the alert question 1; the assertion guards the
            // index on the next line.
            ASSERT_EQ(ui.inq_questions().size(), 2u) << c.name;
            EXPECT_EQ(ui.inq_questions()[1].message, KRVString(c.alert)) << c.name;
        } else {
            EXPECT_EQ(ui.inq_questions().size(), 1u) << c.name;
        }
        EXPECT_EQ(canvas->inq_non_place_paint_background_installed(), c.installed) << c.name;
        // The canvas and PaletteFns must agree: both hold a background or neither does. Refused
        // cases that follow an installed one depend on the unload below having emptied PaletteFns.
        EXPECT_EQ(PaletteFns::inq_background() != nullptr, c.installed) << c.name;
        if (c.installed) {
            auto* shown = dynamic_cast<DisplayBackgroundPixmap*>(canvas->inq_background());
            ASSERT_NE(shown, nullptr);
            // The pointers are compared: both places refer to one pixmap, not to equal copies.
            EXPECT_EQ(shown->inq_pixmap(), PaletteFns::inq_background());
            // Kept at the canvas's size on screen, not the file's 40 x 20.
            EXPECT_EQ(shown->inq_pixmap()->inq_width(),
                      static_cast<int>(std::ceil(canvas->inq_s_area().inq_width())));
            EXPECT_EQ(shown->inq_pixmap()->inq_height(),
                      static_cast<int>(std::ceil(canvas->inq_s_area().inq_height())));
            // Locking and unlocking, then removing it from both places.
            EXPECT_TRUE(toggle_background_lock(&locked));
            EXPECT_TRUE(locked);
            EXPECT_TRUE(shown->inq_locked_to_window());
            EXPECT_TRUE(unload_background_image(&locked));
            // The toggle above left the flag true, so removing the background must also reset the
            // lock.
            EXPECT_FALSE(locked);
            EXPECT_EQ(PaletteFns::inq_background(), nullptr);
            EXPECT_FALSE(canvas->inq_non_place_paint_background_installed());
            // With no background left there is nothing to lock, and the toggle reports that by
            // returning false.
            EXPECT_FALSE(toggle_background_lock(&locked));
        }
    }
    // With the window gone there is no current canvas, so the load must return false before it
    // opens the file panel.
    ZtDrawWindow::delete_window();
    // Without a painting canvas nothing is asked.
    KRVScriptedUIServices ui;
    bool locked = true;
    EXPECT_FALSE(load_background_image(&locked));
    EXPECT_TRUE(ui.inq_questions().empty());
}

// Uses bare canvases, whose size can be set to fractions or zero, to check the rounding and that a
// failed load leaves the earlier background alone.
TEST(BackgroundCommands, PictureTakesTheCanvasSizeInWholePixels) {
    ensure_qt();
    ScratchFolder scratch;
    const std::string good = write_image(scratch.path(), "good.tif", 40, 20, kPixTypeRGB8);
    // A painting window left open could otherwise be the source of the current canvas instead of
    // the local one below.
    ZtDrawWindow::delete_window();
    // Sides round up, so 640.2 x 300.4 gives 641 x 301 and 0.5 x 0.2 still gives 1 x 1. A width of
    // 0 leaves no picture to make, and the load fails even with a height of 300.
    const struct {
        double width;
        double height;
        bool installed;
        int pixmap_width;
        int pixmap_height;
    } cases[] = {{640.2, 300.4, true, 641, 301},
                 {640.0, 300.0, true, 640, 300},
                 {0.5, 0.2, true, 1, 1},
                 {0.0, 300.0, false, 0, 0}};
    for (const auto& c : cases) {
        // A canvas of its own size (no view on screen) is the painting canvas.
        ZtDrawCanvas canvas;
        // load_background_image takes no canvas argument, so the test only means something if this
        // canvas is the current one.
        ASSERT_EQ(ZtDrawCanvas::inq_curr_canvas(), &canvas);
        canvas.resized(Vector2(c.width, c.height));
        KRVScriptedUIServices ui;
        ui.queue_open_answer(std::vector<KRVString>{KRVString(good.c_str())});
        bool locked = true;
        EXPECT_EQ(load_background_image(&locked), c.installed) << c.width;
        // Even at zero width only the file panel is asked: that failure is silent, unlike a
        // refused file.
        EXPECT_EQ(ui.inq_questions().size(), 1u) << "no alert for " << c.width;
        auto* shown = dynamic_cast<DisplayBackgroundPixmap*>(canvas.inq_background());
        ASSERT_EQ(shown != nullptr, c.installed) << c.width;
        if (shown != nullptr) {
            EXPECT_EQ(shown->inq_pixmap()->inq_width(), c.pixmap_width);
            EXPECT_EQ(shown->inq_pixmap()->inq_height(), c.pixmap_height);
            // Removed while this pass's canvas still exists, so the next size starts without a
            // background.
            EXPECT_TRUE(unload_background_image(&locked));
        }
    }
    // The previous background stays when the new one is refused or cannot
    // be made.
    const std::string deep = write_image(scratch.path(), "deep.tif", 8, 8, kPixTypeGrey16);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(64, 48));
    // One script serves all three loads below, so its questions add up and the latest alert is
    // read with back().
    KRVScriptedUIServices ui;
    ui.queue_open_answer(std::vector<KRVString>{KRVString(good.c_str())});
    bool locked = false;
    ASSERT_TRUE(load_background_image(&locked));
    // Kept to compare identity: after each failed load the canvas must still show this very
    // graphic, not a rebuilt one.
    DisplayGraphic* first = canvas.inq_background();
    ui.queue_open_answer(std::vector<KRVString>{KRVString(deep.c_str())});
    ui.queue_alert_answer(1);
    EXPECT_FALSE(load_background_image(&locked));
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("The selected image does not have 8 bits per sample, and so could not be "
                        "loaded."));
    EXPECT_EQ(canvas.inq_background(), first);
    // The file is good this time, so the failure comes from the empty canvas size, after the image
    // checks that stopped the 16-bit file.
    canvas.resized(Vector2(0, 0));
    ui.queue_open_answer(std::vector<KRVString>{KRVString(good.c_str())});
    EXPECT_FALSE(load_background_image(&locked));
    EXPECT_EQ(canvas.inq_background(), first);
    // Succeeds only because the first background outlived both failed loads, and leaves none
    // behind for later tests.
    EXPECT_TRUE(unload_background_image(&locked));
}
