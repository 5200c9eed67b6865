// The level browser as it comes up on screen: thumbnails big enough to see
// the drawings and to print each name inside its own cell.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Pictures for a person to look at, when CELVAN_SHOT_DIR names a folder.
void keep_picture(QWidget* widget, const char* name) {
    const char* dir = std::getenv("CELVAN_SHOT_DIR");
    if (dir != nullptr && widget != nullptr) {
        KRVAppTestHarness::save_screenshot(widget, KRVString(std::string(dir) + "/" + name));
    }
}

}  // namespace

// Disabled until the browser fits its thumbnails to the view it gets once
// laid out: today the row is fitted while the view is still small, so each
// cell is 30 pixels wide and the names print over one another.
TEST(BrowserOnScreen, DISABLED_ThumbnailsAreLegibleAndEachNameFitsItsCell) {
    app_fixtures::ensure_qt();
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ASSERT_TRUE(harness.start(app));
    const std::string level = write_demo_level(scratch.path());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    harness.process_events();
    harness.run_idle_pass();
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    SeqBrowserCanvas_PBC* canvas = browser->inq_browser_canvas();
    ASSERT_EQ(canvas->inq_num_thumbnails(), 3);
    auto* view = dynamic_cast<QWidget*>(canvas->inq_partner());
    ASSERT_NE(view, nullptr);
    keep_picture(browser->inq_frame_widget(), "browser.png");

    const QFontMetrics names(view->font());
    double right_of_last = -1e9;
    for (int i = 0; i < canvas->inq_num_thumbnails(); ++i) {
        SCOPED_TRACE(i);
        const KRVRectangle cell = canvas->canvas2screen(canvas->inq_cell(i));
        EXPECT_GE(cell.inq_width(), 48.0) << "a thumbnail one can see";
        EXPECT_GE(cell.inq_width(), names.horizontalAdvance("demo 3")) << "its name fits";
        EXPECT_GE(cell.inq_left(), right_of_last - 0.5) << "cells side by side";
        right_of_last = cell.inq_left() + cell.inq_width();
    }
    // The first cell lies within the view, and shows the ring's dark line.
    const KRVRectangle first = canvas->canvas2screen(canvas->inq_cell(0));
    const QImage picture = view->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = static_cast<int>(first.inq_left());
             x < static_cast<int>(first.inq_left() + first.inq_width()) && x < picture.width();
             ++x) {
            dark += x >= 0 && qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the drawing (and its name) show in the first cell";
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
