// Orvane's windows beside the main frame on a real X display under a window
// manager, each given the keyboard by a click as a user gives it: the Help
// window and the Inspector pass the program's keys on (Ctrl+Q ends the
// program as it does from the main frame), while Help keeps copying its
// own text for itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QTextBrowser>
#include <functional>

#include "OrvaneTestSupport.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

using namespace orvanetest;

namespace {

constexpr int id_help_contents_window_keys_under_wm = 51070;
constexpr int id_properties = 51078;

class WindowKeysUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        ASSERT_TRUE(harness.start(app));
        started = true;
        KRVMainFrame* main = app.inq_main_frame();
        main->activateWindow();
        ASSERT_TRUE(comes([main] { return framed(main) && QApplication::activeWindow() == main; }))
            << "the main frame never came up";
        ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    }
    void TearDown() override {
        if (InspectorWindow_PBC::inq_exists()) {
            InspectorWindow_PBC::inq_inspector_window()->order_out();
        }
        if (started && app.exit_codes.empty()) {
            app.terminated();
        }
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(harness, done); }
    bool click(QWidget* w) { return harness_hand::click(harness, hand, w); }
    bool control(const char* key) { return harness_hand::control(hand, key); }

    xtestinput::Input hand;
    window_manager::Display wm;
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    bool started = false;
};

}  // namespace

// Help > Contents, then a click on the page: Ctrl+A and Ctrl+C copy the
// page's text; Ctrl+Q ends the program.
TEST_F(WindowKeysUnderWindowManager, HelpPassesTheProgramsKeysOnAndKeepsItsCopying) {
    KRVHelpWindow* help =
        harness_hand::open_help(harness, app, id_help_contents_window_keys_under_wm);
    ASSERT_NE(help, nullptr);
    QWidget* page = help->inq_browser()->viewport();
    ASSERT_TRUE(click(page));
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == help; }));

    QApplication::clipboard()->clear();
    ASSERT_TRUE(control("a") && control("c"));
    EXPECT_TRUE(comes([] { return QApplication::clipboard()->text().contains("Orvane"); }))
        << "Ctrl+C did not copy the page: " << QApplication::clipboard()->text().toStdString();

    ASSERT_TRUE(control("q"));
    EXPECT_TRUE(comes([&] { return !app.exit_codes.empty(); })) << "Ctrl+Q did nothing";
}

// View > Properties (Alt+Enter), then a click on the Inspector: Ctrl+Q
// ends the program.
TEST_F(WindowKeysUnderWindowManager, TheInspectorPassesTheProgramsKeysOn) {
    ASSERT_TRUE(harness.choose_menu_item(id_properties));
    InspectorWindow* inspector = nullptr;
    ASSERT_TRUE(comes([&] {
        inspector =
            InspectorWindow_PBC::inq_exists() ? InspectorWindow::inq_inspector_window() : nullptr;
        return inspector != nullptr && framed(inspector->inq_frame_widget());
    })) << "the Inspector never came up";
    QWidget* frame = inspector->inq_frame_widget();
    ASSERT_TRUE(placed_windows::settled(frame)) << "the Inspector never came to rest";
    ASSERT_TRUE(click(inspector->inq_shown_page()));
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == frame; }));

    ASSERT_TRUE(control("q"));
    EXPECT_TRUE(comes([&] { return !app.exit_codes.empty(); })) << "Ctrl+Q did nothing";
}
