// The level browser as it comes up on screen: thumbnails big enough to see
// the drawings and to print each name inside its own cell, sized again when
// the browser is resized, and showing a stroke once it is painted and saved.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;

// Pictures for a person to look at, when CELVAN_SHOT_DIR names a folder.
void keep_picture(QWidget* widget, const char* name) {
    const char* dir = std::getenv("CELVAN_SHOT_DIR");
    if (dir != nullptr && widget != nullptr) {
        KRVAppTestHarness::save_screenshot(widget, KRVString(std::string(dir) + "/" + name));
    }
}

SeqBrowserCanvas_PBC* browser_canvas() {
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    return browser != nullptr ? browser->inq_browser_canvas() : nullptr;
}

QWidget* browser_view() {
    SeqBrowserCanvas_PBC* canvas = browser_canvas();
    return canvas != nullptr ? dynamic_cast<QWidget*>(canvas->inq_partner()) : nullptr;
}

// Dark pixels the browser's view shows in the columns of a cell (its
// picture and its name).
int dark_in_cell(int pos) {
    SeqBrowserCanvas_PBC* canvas = browser_canvas();
    const KRVRectangle cell = canvas->canvas2screen(canvas->inq_cell(pos));
    const QImage picture = browser_view()->grab().toImage();
    const int from = std::max(0, static_cast<int>(cell.inq_left()));
    const int to = std::min(picture.width(), static_cast<int>(cell.inq_left() + cell.inq_width()));
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = from; x < to; ++x) {
            dark += qGray(picture.pixel(x, y)) < 80 ? 1 : 0;
        }
    }
    return dark;
}

// Every cell is wide enough to see a drawing and to print its name, and
// the cells lie side by side without overlapping.
void expect_legible_cells(const char* names_like) {
    SeqBrowserCanvas_PBC* canvas = browser_canvas();
    const QFontMetrics names(browser_view()->font());
    double right_of_last = -1e9;
    for (int i = 0; i < canvas->inq_num_thumbnails(); ++i) {
        SCOPED_TRACE(i);
        const KRVRectangle cell = canvas->canvas2screen(canvas->inq_cell(i));
        EXPECT_GE(cell.inq_width(), 48.0) << "a thumbnail one can see";
        EXPECT_GE(cell.inq_width(), names.horizontalAdvance(names_like)) << "its name fits";
        EXPECT_GE(cell.inq_left(), right_of_last - 0.5) << "cells side by side";
        right_of_last = cell.inq_left() + cell.inq_width();
    }
}

class BrowserOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() { app_fixtures::settle(harness); }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(BrowserOnScreen, ThumbnailsAreLegibleAndEachNameFitsItsCell) {
    const std::string level = write_demo_level(scratch.path());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    settle();
    SeqBrowserCanvas_PBC* canvas = browser_canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->inq_num_thumbnails(), 3);
    QWidget* view = browser_view();
    ASSERT_NE(view, nullptr);
    keep_picture(PGBrowserWindow_PBC::inq_curr_window()->inq_frame_widget(), "browser.png");
    expect_legible_cells("demo 3");
    // The first cell lies within the view, and shows the ring's dark line.
    EXPECT_GT(dark_in_cell(0), 20) << "the drawing (and its name) show in the first cell";

    // A taller browser shows larger thumbnails, still legible, and the
    // first cell shown stays at the left.
    QWidget* frame = PGBrowserWindow_PBC::inq_curr_window()->inq_frame_widget();
    ASSERT_NE(frame, nullptr);
    const double before = canvas->canvas2screen(canvas->inq_cell(0)).inq_width();
    frame->resize(frame->width() + 200, frame->height() + 150);
    settle();
    keep_picture(frame, "browser-taller.png");
    const KRVRectangle first = canvas->canvas2screen(canvas->inq_cell(0));
    EXPECT_GT(first.inq_width(), before * 1.3) << "the thumbnails grow with the view";
    EXPECT_NEAR(first.inq_left(), 0.0, 1.0);
    EXPECT_LE(first.inq_height(), view->height() + 1.0) << "a whole cell fits the view's height";
    expect_legible_cells("demo 3");
}

TEST_F(BrowserOnScreen, AThumbnailShowsAStrokeOnceItIsPaintedAndSaved) {
    // A new traced level over a white image: its one drawing starts blank.
    const fs::path image = fs::path(scratch.path()) / "paper.tif";
    KRVPixmap white(200, 150, kPixTypeGrey8);
    std::fill(white.inq_data(), white.inq_data() + white.inq_bytes_per_row() * 150, 255);
    white.set_dpi(60.0, 1.0);
    ASSERT_TRUE(write_tiff_file(white, image.c_str(), 0, 0.0f, true));
    const fs::path level = fs::path(scratch.path()) / "ball.lvl";
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(image.c_str())});
    harness.ui().queue_save_answer(KRVString(level.c_str()));
    harness.ui().queue_string_answer(KRVString("B"));
    ASSERT_TRUE(harness.choose_menu_item(C::id_new_traced_level));
    settle();
    ASSERT_NE(browser_canvas(), nullptr);
    ASSERT_EQ(browser_canvas()->inq_num_thumbnails(), 1);
    const int blank = dark_in_cell(0);

    // A Trace Brush stroke across the drawing in the painting window.
    ZtDrawCanvas* painting = ZtDrawCanvas::inq_curr_canvas();
    ASSERT_NE(painting, nullptr);
    DisplayDraw* shown = painting->inq_displaydraw();
    ASSERT_NE(shown, nullptr);
    if (TracedLineQualityWin_PBC* quality = TracedLineQualityWin_PBC::inq_win()) {
        quality->set_line_width(3);
        quality->set_grey_value(0);
        quality->update();
    }
    auto* kit = dynamic_cast<ZtDrawToolkit*>(ZtDrawWindow::inq_curr_window()->inq_zt_toolkit());
    ASSERT_NE(kit, nullptr);
    ASSERT_TRUE(kit->activate_tool(ZtDrawToolkit::trace_brush));
    auto* painting_view = dynamic_cast<GraphicCanvasView*>(painting->inq_partner());
    ASSERT_NE(painting_view, nullptr);
    harness.drag(painting_view, shown->draw2canvas(IntVector2(5, 20)),
                 shown->draw2canvas(IntVector2(45, 30)), 0, 8);
    settle();
    ASSERT_TRUE(harness.choose_menu_item(C::id_save));
    settle();
    keep_picture(PGBrowserWindow_PBC::inq_curr_window()->inq_frame_widget(),
                 "browser-after-stroke.png");
    EXPECT_GT(dark_in_cell(0), blank + 20) << "the thumbnail shows the saved stroke";
    EXPECT_FALSE(PGBrowserWindow_PBC::inq_curr_window()->inq_document_edited());
}
