// Closing one of two open documents, by its browser's close box or by
// File > Close: the ink-and-paint service stays on for the other document,
// whose browser becomes current (at once after the close box, when brought
// forward after File > Close) with the painting, palette and reference
// windows showing it, each titled.

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;

std::string frame_title(KRVWindow* window) {
    QWidget* frame = window != nullptr ? window->inq_frame_widget() : nullptr;
    return frame != nullptr ? frame->windowTitle().toStdString() : std::string();
}

}  // namespace

TEST(ClosingBrowsers, TheOtherDocumentStaysCurrentWithItsWindows) {
    const struct {
        const char* how;
        bool close_box;
    } ways[] = {{"close box", true}, {"File > Close", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        app_fixtures::ensure_qt();
        KRVAppTestHarness harness;
        app_fixtures::PlainApp app;
        ScratchFolder scratch;
        ASSERT_TRUE(harness.start(app));
        const std::string level = write_demo_level(scratch.path());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        PGBrowserWindow_PBC* level_browser = PGBrowserWindow_PBC::inq_curr_window();
        const fs::path model = model_fixtures::write_model(scratch.path(), "colours");
        ASSERT_TRUE(app.open_level(KRVString(model.c_str())));
        PGBrowserWindow_PBC* model_browser = PGBrowserWindow_PBC::inq_curr_window();
        ASSERT_NE(model_browser, level_browser);
        harness.run_idle_pass();

        if (way.close_box) {
            ASSERT_NE(model_browser->inq_frame_widget(), nullptr);
            model_browser->inq_frame_widget()->close();
        } else {
            ASSERT_TRUE(harness.choose_menu_item(C::id_close));
        }
        harness.process_events();
        harness.run_idle_pass();
        ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
        EXPECT_TRUE(app.inq_service_active()) << "a document is still open";
        EXPECT_TRUE(PalWin::inq_window()->inq_is_visible());
        EXPECT_TRUE(ZtColModRefWindow::inq_window()->inq_is_visible());
        if (!way.close_box) {
            // File > Close only closes; the painter brings the level's
            // browser forward, which makes it current again.
            EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), nullptr);
            level_browser->make_key_and_order_to_front();
            harness.run_idle_pass();
        }

        EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), level_browser);
        EXPECT_TRUE(app.inq_service_active());
        EXPECT_TRUE(PalWin::inq_window()->inq_is_visible());
        EXPECT_TRUE(ZtColModRefWindow::inq_window()->inq_is_visible());
        ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
        ASSERT_NE(painting, nullptr);
        EXPECT_EQ(painting->inq_title().str(), "demo 1 (in demo.lvl) - Painting Window");
        for (KRVWindow* window : std::vector<KRVWindow*>{level_browser, PalWin::inq_window(),
                                                         ZtColModRefWindow::inq_window()}) {
            EXPECT_FALSE(frame_title(window).empty()) << window->inq_layout_name().c_str();
        }
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
}

// A level written by another program without a "Name": the question on
// closing it with unsaved changes still names it, by its folder.
TEST(ClosingBrowsers, TheQuestionNamesALevelWithoutANameByItsFolder) {
    app_fixtures::ensure_qt();
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ASSERT_TRUE(harness.start(app));
    const std::string demo = write_demo_level(scratch.path());
    const std::string level = scratch.path() + "/P.lvl";
    fs::rename(demo, level);
    {
        KRVFile kvd(KRVString(level.c_str()), false, true);
        kvd.remove_value("Name");
        ASSERT_TRUE(kvd.save_kvd());
    }
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    browser->inq_doc()->set_dirty(true);
    KRVScriptedUIServices& ui = harness.ui();
    const std::size_t before = ui.inq_questions().size();
    ui.queue_alert_answer(-1);  // Cancel
    EXPECT_FALSE(app.close("Quitting"));
    ASSERT_EQ(ui.inq_questions().size(), before + 1);
    EXPECT_EQ(ui.inq_questions().back().message, KRVString("The level P has unsaved changes!"));
    ui.queue_alert_answer(0);  // Don't save
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
