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
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/InspectorWindow_qt.h"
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

using namespace orvanetest;

namespace {

constexpr int id_help_contents = 51070;
constexpr int id_properties = 51078;

class WindowKeysUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!hand.ok()) {
            GTEST_SKIP() << hand.why();
        }
        if (!wait_until([this] { return wm.running(); })) {
            GTEST_SKIP() << "needs a window manager";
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

    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    }
    // A click at the middle of w, once the program has taken it.
    bool click(QWidget* w) {
        const QPoint at = w->mapToGlobal(w->rect().center());
        if (!comes([&] { return QApplication::widgetAt(at) == w; })) {
            return false;
        }
        const ClicksTaken taken(w);
        return hand.click(at.x(), at.y()) && comes([&] { return taken.count() == 1; });
    }
    bool control(const char* key) {
        return hand.key("Control_L", true) && hand.tap(key) && hand.key("Control_L", false);
    }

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
    // No web browser named: Help shows in the program's own window.
    const ScopedEnv no_browser("BROWSER", nullptr);
    app.set_help_opener(nullptr);
    ASSERT_TRUE(harness.choose_menu_item(id_help_contents));
    ASSERT_TRUE(harness.ui().inq_questions().empty())
        << harness.ui().inq_questions().back().message.str();
    KRVHelpWindow* help = app.inq_help_window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(comes([&] { return framed(help); })) << "Help never came up";
    ASSERT_TRUE(placed_windows::settled(help)) << "Help never came to rest";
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
