// Orvane's Help window on a real X display under a window manager, with the
// main frame where it first opens and filling the screen: Help > Contents
// opens it whole on the screen, its frame included, and off the main
// frame's menus, which a click must still reach.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "OrvaneTestSupport.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/MenuPlaces.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"

using namespace orvanetest;

namespace {

constexpr int id_help_contents = 51070;

struct MainFrameCase {
    const char* name;
    bool maximized;
};

void PrintTo(const MainFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpPlacementUnderWindowManager : public ::testing::TestWithParam<MainFrameCase> {};

}  // namespace

TEST_P(HelpPlacementUnderWindowManager, ContentsOpensWholeOffTheMenus) {
    KRVAppTestHarness harness;
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs a real X display";
    }
    window_manager::Display wm;
    if (!wait_until([&] { return wm.running(); })) {
        GTEST_SKIP() << "needs a window manager";
    }
    // No web browser named: Help shows in the program's own window.
    const ScopedEnv no_browser("BROWSER", nullptr);
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.set_help_opener(nullptr);
    KRVMainFrame* main = app.inq_main_frame();
    const QRect screen = main->screen()->availableGeometry();
    if (GetParam().maximized) {
        main->showMaximized();
    }
    main->activateWindow();
    const auto up = [&] {
        return framed(main) && QApplication::activeWindow() == main &&
               main->isMaximized() == GetParam().maximized &&
               (!GetParam().maximized || frame_on_screen(main).width() >= screen.width() - 8);
    };
    ASSERT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        return up();
    })) << "the main frame never came up so";
    // The menus are read from the program, and Help placed by what it
    // knows: both once the main frame is where it stays.
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    ASSERT_TRUE(up()) << "the main frame did not stay so";
    QStringList titles;
    for (const QAction* a : main->menuBar()->actions()) {
        titles << a->text().remove('&');
    }
    const QRect menus = menu_titles_on_screen(main->menuBar(), titles);
    ASSERT_FALSE(menus.isEmpty());

    ASSERT_TRUE(harness.choose_menu_item(id_help_contents));
    ASSERT_TRUE(harness.ui().inq_questions().empty())
        << harness.ui().inq_questions().back().message.str();
    KRVHelpWindow* help = app.inq_help_window();
    ASSERT_TRUE(wait_until([&] { return framed(help); })) << "Help never came up";
    // Judged once the window manager has put it where it stays.
    wait_until([&] {
        return screen.contains(frame_on_screen(help)) && !frame_on_screen(help).intersects(menus);
    });
    ASSERT_TRUE(placed_windows::settled(help)) << "Help never came to rest";
    const QRect frame = frame_on_screen(help);
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << " on a screen of " << screen.width() << "x" << screen.height();
    EXPECT_FALSE(frame.intersects(menus)) << "covers the menus";
    help->hide();
    app.terminated();
}

INSTANTIATE_TEST_SUITE_P(MainFrame, HelpPlacementUnderWindowManager,
                         ::testing::Values(MainFrameCase{"AtItsFirstPlace", false},
                                           MainFrameCase{"Maximised", true}),
                         [](const ::testing::TestParamInfo<MainFrameCase>& info) {
                             return std::string(info.param.name);
                         });
