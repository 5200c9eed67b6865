// Pigmora's Help window on a real X display under a window manager, given
// the keyboard by a click on its page as a user gives it: it passes the
// program's keys on, so Ctrl+Q ends the program as it does from the main
// frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBrowser>
#include <functional>

#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

TEST(HelpKeysUnderWindowManager, HelpPassesCtrlQOn) {
    app_fixtures::ensure_qt();
    xtestinput::Input hand;
    window_manager::Display wm;
    if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
        GTEST_SKIP() << lacking;
    }
    KRVAppTestHarness harness;
    app_fixtures::QuitWatchingApp app;
    ASSERT_TRUE(harness.start(app));
    const auto comes = [&](const std::function<bool()>& done) {
        return harness_hand::comes(harness, done);
    };
    KRVMainFrame* main = app.inq_main_frame();
    main->activateWindow();
    ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }))
        << "the main frame never came up";
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";

    KRVHelpWindow* help =
        harness_hand::open_help(harness, app, PigmoraCommandTable::id_help_contents);
    ASSERT_NE(help, nullptr);

    // A click on the page gives Help the keyboard.
    ASSERT_TRUE(harness_hand::click(harness, hand, help->inq_browser()->viewport()))
        << "the page is out of reach, or took no click";
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == help; }));

    ASSERT_TRUE(harness_hand::control(hand, "q"));
    EXPECT_TRUE(comes([&] { return app.exit_asked; })) << "Ctrl+Q did nothing";
    if (!app.exit_asked) {
        harness.ui().queue_alert_answer(0);
        app.about_to_terminate();
        app.terminated();
    }
}
