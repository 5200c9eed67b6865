// A painter's first click, in a level that has no colour model yet, before
// any colour was picked: the colour current from the start is Clear, so the
// click paints the region Clear. That shows (the painting window's
// background colour, not the white of paper not painted yet), counts as
// painted and exports transparent; the level's lines show and export in the
// default ink, not in the missing colour.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;

// The demo level's first drawing is a ring about (30, 30) of radius 17 to
// 20: its inside, and a pixel of its line.
const IntVector2 inside_first_fill(30, 30);
const IntVector2 on_line_first_fill(30, 11);

class FirstFill : public ::testing::Test, protected PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);  // the level changed: don't save
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    static QColor shown_at(const IntVector2& p) {
        const QImage picture = view()->viewport()->grab().toImage();
        return picture.pixelColor(view()->canvas2widget(at(p)).toPoint());
    }
    static std::string unpainted() {
        return ZtDrawWindow::inq_curr_window()->inq_status_unfilled().toStdString();
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    std::string level;
};

}  // namespace

TEST_F(FirstFill, FillPaintBeforeAnyColourIsPickedPaintsClearVisiblyAndExportsItTransparent) {
    // Clear is current from the start.
    const TemplateColour current = CurrLColManager::inq_sysmanager()->inq_currlcol();
    EXPECT_TRUE(current == SysTempCol::inq_system_colour(1));
    const QColor paper = shown_at(inside_first_fill);
    EXPECT_EQ(paper.name().toStdString(), "#ffffff");
    // The lines are the default ink's, not the missing colour.
    const QColor line = shown_at(on_line_first_fill);
    EXPECT_LT(line.lightness(), 128) << line.name().toStdString();
    EXPECT_NE(line.name().toStdString(), "#ff00ff");
    const std::string before = unpainted();

    ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
    harness.click(view(), at(inside_first_fill));
    app_fixtures::settle(harness);
    // Painted Clear: the window's background colour shows through.
    const KRVColour background = ZtDrawCanvas::inq_background_colour();
    const QColor cleared = shown_at(inside_first_fill);
    EXPECT_NE(cleared.name().toStdString(), paper.name().toStdString());
    EXPECT_NEAR(cleared.redF(), background.inq_red(), 0.01);
    EXPECT_NEAR(cleared.blueF(), background.inq_blue(), 0.01);
    // Only the Clear region: the paper outside the ring, not painted yet,
    // stays white.
    EXPECT_EQ(shown_at(IntVector2(5, 5)).name().toStdString(), "#ffffff");
    EXPECT_EQ(std::stoi(unpainted()), std::stoi(before) - 1);
    harness.run_idle_pass();
    EXPECT_TRUE(app.inq_menu_item_enabled(PigmoraCommandTable::id_undo));
    EXPECT_EQ(std::string(app.inq_menu_item_text(PigmoraCommandTable::id_undo).c_str()),
              "Undo Paint");

    // Exported: the Clear region is transparent, the line dark and opaque.
    const fs::path seq = fs::path(scratch.path()) / "demo.seq";
    harness.ui().queue_save_answer(KRVString(seq.c_str()));
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save_document_tiffs));
    const std::string first = (seq / "demo_1").string();
    ImageFileInfo info;
    std::string message;
    ImageFileAccess::invalidate(first);
    ASSERT_TRUE(ImageFileAccess::open_image(first, info, message)) << message;
    std::vector<unsigned char> pixels(static_cast<size_t>(info.width * info.height * 4));
    ASSERT_TRUE(ImageFileAccess::read_pixels(first, 0, 0, 0, info.width, info.height, 4, 8,
                                             pixels.data(), info.width * 4, message))
        << message;
    // Image rows run from the top, drawing rows from the bottom.
    auto pixel = [&](const IntVector2& p) {
        return &pixels[static_cast<size_t>(((info.height - 1 - p.y) * info.width + p.x) * 4)];
    };
    EXPECT_EQ(pixel(inside_first_fill)[3], 0) << "Clear exports transparent";
    const unsigned char* ink = pixel(on_line_first_fill);
    EXPECT_EQ(ink[3], 255);
    EXPECT_LT(ink[0] + ink[1] + ink[2], 3 * 128)
        << int(ink[0]) << "," << int(ink[1]) << "," << int(ink[2]);
    EXPECT_FALSE(ink[0] == 255 && ink[1] == 0 && ink[2] == 255) << "not the missing colour";
}
