// Closing one of two open documents, by its browser's close box or by
// File > Close: the ink-and-paint service stays on for the other document,
// whose browser is current at once, with the painting, palette and
// reference windows showing it (its drawing and its palette), each titled.
// Closing a browser that is not the current one leaves the current one's
// drawing in the painting window.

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

// A null window and a window without a frame widget both give an empty string, so the caller's one
// check for a non-empty title also catches a frame that is not there.
std::string frame_title(KRVWindow* window) {
    QWidget* frame = window != nullptr ? window->inq_frame_widget() : nullptr;
    return frame != nullptr ? frame->windowTitle().toStdString() : std::string();
}

}  // namespace

TEST(ClosingBrowsers, TheOtherDocumentStaysCurrentWithItsWindows) {
    // There is no row for File > Close on the other browser: the menu command is given only its
    // id, so it can close nothing but the current document, while a close box belongs to one
    // particular frame.
    const struct {
        const char* how;
        bool close_box;
        bool current;  // the browser closed is the current one
    } ways[] = {{"close box", true, true},
                {"File > Close", false, true},
                {"close box of the other browser", true, false}};
    // The harness, the application and the scratch folder are made anew for each row, so a row
    // starts with no browser open. The count of one open window further down relies on that.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        app_fixtures::ensure_qt();
        KRVAppTestHarness harness;
        app_fixtures::PlainApp app;
        ScratchFolder scratch;
        ASSERT_TRUE(harness.start(app));
        const std::string first = write_demo_level(scratch.path());
        ASSERT_TRUE(app.open_level(KRVString(first.c_str())));
        // The current browser is read straight after each opening, while it is still the one just
        // opened. Read later, both pointers could name the same window.
        PGBrowserWindow_PBC* first_browser = PGBrowserWindow_PBC::inq_curr_window();
        const fs::path model = model_fixtures::write_model(scratch.path(), "colours");
        const fs::path second = model_fixtures::write_level(scratch.path(), "B", 2, {model});
        ASSERT_TRUE(app.open_level(KRVString(second.c_str())));
        PGBrowserWindow_PBC* second_browser = PGBrowserWindow_PBC::inq_curr_window();
        ASSERT_NE(second_browser, first_browser);
        // After the two openings the second browser is current, so rows one and two close the
        // second and keep the first. In row three the first is made current, "other" is then the
        // second, and again the second is closed and the first kept.
        if (!way.current) {
            first_browser->became_main();
        }
        harness.run_idle_pass();

        PGBrowserWindow_PBC* current = PGBrowserWindow_PBC::inq_curr_window();
        PGBrowserWindow_PBC* other = current == first_browser ? second_browser : first_browser;
        // The roles are settled before anything is closed, because closing changes which browser
        // is current. After the close only "kept" is used; "closed" may no longer point to a
        // window.
        PGBrowserWindow_PBC* closed = way.current ? current : other;
        PGBrowserWindow_PBC* kept = way.current ? other : current;
        if (way.close_box) {
            ASSERT_NE(closed->inq_frame_widget(), nullptr);
            closed->inq_frame_widget()->close();
        } else {
            ASSERT_TRUE(harness.choose_menu_item(C::id_close));
        }
        harness.process_events();
        harness.run_idle_pass();
        ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
        EXPECT_EQ(PGBrowserWindow_PBC::inq_curr_window(), kept);
        EXPECT_TRUE(app.inq_service_active()) << "a document is still open";
        EXPECT_TRUE(PalWin::inq_window()->inq_is_visible());
        EXPECT_TRUE(ZtColModRefWindow::inq_window()->inq_is_visible());
        ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
        ASSERT_NE(painting, nullptr);
        // The title holds both the drawing and its level, so it shows that the painting window has
        // moved to the kept document's drawing and has not merely stayed open.
        EXPECT_EQ(painting->inq_title().str(), kept == first_browser
                                                   ? "demo 1 (in demo.lvl) - Painting Window"
                                                   : "B 1 (in B.lvl) - Painting Window");
        // The palette window shows the level's palettes.
        ASSERT_NE(kept->inq_system_palette(), nullptr);
        // These compare pointers: the palette window must hold the kept browser's own system
        // palette, not an equal one. The check for null before it keeps two missing palettes from
        // passing as a match.
        EXPECT_EQ(PalWin::inq_window()->inq_syspalette(), kept->inq_system_palette());
        EXPECT_EQ(PalWin::inq_window()->inq_palette(), kept->inq_curr_palette());
        // The element type is written out because the three pointers are of different classes,
        // from which a bare braced list could not deduce a common type.
        for (KRVWindow* window :
             std::vector<KRVWindow*>{kept, PalWin::inq_window(), ZtColModRefWindow::inq_window()}) {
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
    // The folder gets a name other than the one the demo level was written with, so the "P"
    // expected in the question can come only from the folder.
    fs::rename(demo, level);
    {
        KRVFile kvd(KRVString(level.c_str()), false, true);
        kvd.remove_value("Name");
        ASSERT_TRUE(kvd.save_kvd());
    }
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    PGBrowserWindow_PBC* browser = PGBrowserWindow_PBC::inq_curr_window();
    ASSERT_NE(browser, nullptr);
    // Marking the document as changed is what makes close() ask before it goes on.
    browser->inq_doc()->set_dirty(true);
    KRVScriptedUIServices& ui = harness.ui();
    const std::size_t before = ui.inq_questions().size();
    // The answer has to be queued before close() is called, since the question is asked and
    // answered inside that call. Cancel makes close() return false and leaves the level open.
    ui.queue_alert_answer(-1);  // Cancel
    EXPECT_FALSE(app.close("Quitting"));
    ASSERT_EQ(ui.inq_questions().size(), before + 1);
    EXPECT_EQ(ui.inq_questions().back().message, KRVString("The level P has unsaved changes!"));
    // The level is still open and still changed after the Cancel, so terminating asks once more
    // and needs an answer of its own.
    ui.queue_alert_answer(0);  // Don't save
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
