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
#include "tests/fixtures/ClicksTaken.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

// Pigmora as the tests start it, telling when it was asked to end.
class QuitWatchingApp : public app_fixtures::PlainApp {
  public:
    void request_exit(int code) override {
        exit_asked = true;
        PlainApp::request_exit(code);
    }
    bool exit_asked = false;
};

}  // namespace

TEST(HelpKeysUnderWindowManager, HelpPassesCtrlQOn) {
    app_fixtures::ensure_qt();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs a real X display";
    }
    xtestinput::Input hand;
    if (!hand.ok()) {
        GTEST_SKIP() << hand.why();
    }
    window_manager::Display wm;
    if (!wait_until([&] { return wm.running(); })) {
        GTEST_SKIP() << "needs a window manager";
    }
    KRVAppTestHarness harness;
    QuitWatchingApp app;
    ASSERT_TRUE(harness.start(app));
    const auto comes = [&](const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    };
    KRVMainFrame* main = app.inq_main_frame();
    main->activateWindow();
    ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }))
        << "the main frame never came up";
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";

    // No web browser named: Help shows in the program's own window.
    const ScopedEnv no_browser("BROWSER", nullptr);
    app.set_help_opener(nullptr);
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_help_contents));
    ASSERT_TRUE(harness.ui().inq_questions().empty())
        << harness.ui().inq_questions().back().message.str();
    KRVHelpWindow* help = app.inq_help_window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(comes([&] { return framed(help); })) << "Help never came up";
    ASSERT_TRUE(placed_windows::settled(help)) << "Help never came to rest";

    // A click on the page gives Help the keyboard.
    QWidget* page = help->inq_browser()->viewport();
    const QPoint at = page->mapToGlobal(page->rect().center());
    ASSERT_TRUE(comes([&] { return QApplication::widgetAt(at) == page; }))
        << "the page is out of reach";
    {
        const ClicksTaken taken(page);
        ASSERT_TRUE(hand.click(at.x(), at.y()));
        ASSERT_TRUE(comes([&] { return taken.count() == 1; }));
    }
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == help; }));

    ASSERT_TRUE(hand.key("Control_L", true) && hand.tap("q") && hand.key("Control_L", false));
    EXPECT_TRUE(comes([&] { return app.exit_asked; })) << "Ctrl+Q did nothing";
    if (!app.exit_asked) {
        harness.ui().queue_alert_answer(0);
        app.about_to_terminate();
        app.terminated();
    }
}
