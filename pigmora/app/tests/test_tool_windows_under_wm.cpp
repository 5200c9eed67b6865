// Pigmora's tool windows opened from the View menu (Trace Viewing, Traced
// Line Quality, Reg Layers' "InkPrefList") and its Help window on a real X
// display under a window manager: each opens whole on the screen, its title
// bar included, without covering the main frame's menus; a tool window
// opens beside the window it belongs to, the second beside the first rather
// than on it, Reg Layers clear of the windows inside the main frame, and
// stays above the main frame when the main frame is clicked, the program's
// keys working while it has the keyboard.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "pigmora/app/MFCPalWin_qt.h"
#include "pigmora/app/PGBrowserWindow_qt.h"
#include "pigmora/app/PalWin_qt.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVHelpWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "tests/fixtures/ClicksTaken.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/MenuPlaces.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"
#include "zteditdrawui/tools/InkPrefListWin_qt.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

using app_fixtures::QuitWatchingApp;

class ToolWindowsUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        if (const std::string lacking = harness_hand::lacking(wm, nullptr); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        ASSERT_TRUE(harness.start(app));
        started = true;
        level = write_demo_level(std::filesystem::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    }
    void TearDown() override {
        if (started && !app.exit_asked) {
            harness.ui().queue_alert_answer(0);
            EXPECT_TRUE(app.about_to_terminate());
            app.terminated();
        }
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(harness, done); }

    // The main frame up as the window manager framed it, where it first
    // opened or filling the screen, and the one active; its File and Edit
    // menus, which a click must still reach.
    QRect main_frame_up(bool maximized) {
        KRVMainFrame* main = app.inq_main_frame();
        if (maximized) {
            main->showMaximized();
        }
        main->activateWindow();
        const QRect screen = main->screen()->availableGeometry();
        if (!comes([&] {
                return framed(main) && QApplication::activeWindow() == main &&
                       (!maximized || frame_on_screen(main).width() >= screen.width() - 8);
            }) ||
            !placed_windows::settled(main)) {
            return QRect();
        }
        return menu_titles_on_screen(main->menuBar(), {"File", "Edit"});
    }

    window_manager::Display wm;
    KRVAppTestHarness harness;
    QuitWatchingApp app;
    bool started = false;
    ScratchFolder scratch;
    std::string level;
};

}  // namespace

TEST_F(ToolWindowsUnderWindowManager, TraceWindowsOpenWholeBesideTheMainFrameUnderWindowManager) {
    KRVMainFrame* main = app.inq_main_frame();
    ASSERT_NE(main, nullptr);
    main->showMaximized();
    const QRect screen = main->screen()->availableGeometry();
    ASSERT_TRUE(comes([&] {
        return framed(main) && frame_on_screen(main).width() >= screen.width() - 8 &&
               QApplication::activeWindow() == main;
    })) << "the main frame fills the screen";
    // Where the windows open beside it is judged against where it stays.
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    // The menus a click must still reach: File and Edit.
    const QRect menus = menu_titles_on_screen(main->menuBar(), {"File", "Edit"});
    ASSERT_FALSE(menus.isEmpty());

    using T = PigmoraCommandTable;
    const struct {
        const char* name;
        int command;
        std::function<QWidget*()> window;
    } opened[] = {
        {"Trace Viewing", T::id_trace_viewing,
         [] {
             auto* w = dynamic_cast<LightboxOptionsWin*>(LightboxOptionsWin_PBC::inq_window());
             return w != nullptr ? static_cast<QWidget*>(w->inq_dialog()) : nullptr;
         }},
        {"Traced Line Quality", T::id_traced_quality,
         [] {
             auto* w = dynamic_cast<TracedLineQualityWin*>(TracedLineQualityWin_PBC::inq_win());
             return w != nullptr ? static_cast<QWidget*>(w->inq_dialog()) : nullptr;
         }},
    };
    QRect first;
    for (const auto& o : opened) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(harness.choose_menu_item(o.command));
        QWidget* w = nullptr;
        ASSERT_TRUE(comes([&] {
            w = o.window();
            return framed(w);
        }));
        // Judged where it stays: a window placed before its frame was known
        // is placed again with the frame drawn.
        ASSERT_TRUE(placed_windows::settled(w)) << "never came to rest";
        const QRect frame = frame_on_screen(w);
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(menus)) << "covers the File and Edit menus";
        if (first.isNull()) {
            first = frame;
        } else {
            EXPECT_FALSE(frame.intersects(first))
                << "opens over the first: " << frame.x() << "," << frame.y() << " " << frame.width()
                << "x" << frame.height() << " on " << first.x() << "," << first.y() << " "
                << first.width() << "x" << first.height();
        }
    }
}

namespace {

struct MainFrameCase {
    const char* name;
    bool maximized;
};

void PrintTo(const MainFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPlacementUnderWindowManager : public ToolWindowsUnderWindowManager,
                                          public ::testing::WithParamInterface<MainFrameCase> {};

}  // namespace

// View > Reg Layers: the tool window "InkPrefList", opened beside the
// painting window whose layers it shows, or in line with the palette window
// whose colours the painter picks meanwhile, and clear of the windows the
// painter uses with it: the palette window (its title and its Unpainted /
// Clear strip), the Reference window (its title bar), the level's browser
// and the painting window itself; a click on the painting window leaves it
// above the main frame, and Ctrl+Q typed while it has the keyboard ends the
// program as it does from the main frame.
TEST_P(WindowPlacementUnderWindowManager,
       RegLayersOpensBesideThePaintingWindowClearOfThePalettesAndStaysAbove) {
    xtestinput::Input hand;
    if (!hand.ok()) {
        GTEST_SKIP() << hand.why();
    }
    KRVMainFrame* main = app.inq_main_frame();
    const QRect menus = main_frame_up(GetParam().maximized);
    ASSERT_FALSE(menus.isEmpty()) << "the main frame never came up so";
    const QRect screen = main->screen()->availableGeometry();
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    ASSERT_NE(painting, nullptr);
    MFCZtWindow* painting_frame = painting->inq_zt_frame();
    PalWin* palettes = PalWin::inq_curr_window();
    ASSERT_NE(palettes, nullptr);
    ZtColModRefWindow* reference = ZtColModRefWindow::inq_curr_window();
    ASSERT_NE(reference, nullptr);
    auto* browser = dynamic_cast<PGBrowserWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(browser, nullptr);
    const struct {
        const char* name;
        QWidget* frame;
    } windows[] = {
        {"the painting window", painting_frame},
        {"the palette window", palettes->inq_pal_frame()},
        {"the Reference window", reference->inq_zt_frame()},
        {"the level's browser", browser->inq_zt_frame()},
    };
    for (const auto& w : windows) {
        ASSERT_TRUE(comes([&] { return w.frame->isVisible(); })) << w.name << " never came up";
    }
    // The windows inside the main frame, where they show on screen, their
    // title bars included.
    const auto inside_on_screen = [](const QWidget* w) {
        return QRect(w->parentWidget()->mapToGlobal(w->geometry().topLeft()), w->size());
    };

    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_reg_layers));
    InkPrefListWin* layers = painting->inq_inkpreflist_win();
    ASSERT_TRUE(comes([&] { return framed(layers); })) << "Reg Layers never came up";
    EXPECT_EQ(layers->windowTitle().toStdString(), "InkPrefList");
    // Judged once the window manager has put it where it stays.
    ASSERT_TRUE(placed_windows::settled(layers)) << "never came to rest";
    const auto clear = [&](const QRect& f) {
        return screen.contains(f) && !f.intersects(menus) &&
               std::none_of(std::begin(windows), std::end(windows),
                            [&](const auto& w) { return f.intersects(inside_on_screen(w.frame)); });
    };
    comes([&] { return clear(frame_on_screen(layers)); });
    const QRect frame = frame_on_screen(layers);
    const auto shown = [](const QRect& r) {
        std::ostringstream text;
        text << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        return text.str();
    };
    EXPECT_TRUE(screen.contains(frame)) << shown(frame);
    EXPECT_FALSE(frame.intersects(menus)) << "covers the File and Edit menus";
    for (const auto& w : windows) {
        const QRect under = inside_on_screen(w.frame);
        EXPECT_FALSE(frame.intersects(under))
            << "covers " << w.name << " at " << shown(under) << ": " << shown(frame);
    }
    // Beside the painting window (level with it on its left or right, or in
    // line with it above or below), or in line with the palette window
    // above or below it, where the painting window's sides have no room.
    const QRect painting_on_screen = inside_on_screen(painting_frame);
    const QRect palettes_on_screen = inside_on_screen(palettes->inq_pal_frame());
    const bool level_with =
        frame.bottom() >= painting_on_screen.top() && frame.top() <= painting_on_screen.bottom();
    const bool in_line =
        frame.right() >= painting_on_screen.left() && frame.left() <= painting_on_screen.right();
    const bool under_the_palettes =
        frame.right() >= palettes_on_screen.left() && frame.left() <= palettes_on_screen.right();
    EXPECT_TRUE(level_with || in_line || under_the_palettes)
        << "not beside the painting window nor the palette window: " << shown(frame);

    // A click on the painting window (its status line, which changes
    // nothing) brings the main frame forward: Reg Layers stays above it.
    auto* status = painting_frame->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    const QPoint on_status = status->mapToGlobal(status->rect().center());
    {
        const ClicksTaken taken(status);
        ASSERT_TRUE(hand.click(on_status.x(), on_status.y()));
        ASSERT_TRUE(comes([&] { return taken.count() == 1; }));
    }
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == main; }));
    EXPECT_TRUE(layers->isVisible());
    EXPECT_TRUE(wm.above(layers->winId(), main->winId())) << "fell behind the main frame";

    // Given the keyboard by a click on a layer's name, it passes Ctrl+Q on.
    ASSERT_GT(layers->inq_num_rows(), 0);
    QLineEdit* name = layers->inq_row(0).name;
    const QPoint on_name = name->mapToGlobal(name->rect().center());
    ASSERT_TRUE(comes([&] { return QApplication::widgetAt(on_name) == name; }))
        << "the layer's name is out of reach";
    ASSERT_TRUE(hand.click(on_name.x(), on_name.y()));
    ASSERT_TRUE(comes([&] { return QApplication::activeWindow() == layers; }));
    ASSERT_TRUE(harness_hand::control(hand, "q"));
    EXPECT_TRUE(comes([&] { return app.exit_asked; })) << "Ctrl+Q did nothing";
}

// Help > Contents: the program's Help window opens whole on the screen and
// off the main frame's menus.
TEST_P(WindowPlacementUnderWindowManager, HelpOpensWholeOffTheMenus) {
    // No web browser named: Help shows in the program's own window.
    const ScopedEnv no_browser("BROWSER", nullptr);
    app.set_help_opener(nullptr);
    KRVMainFrame* main = app.inq_main_frame();
    ASSERT_FALSE(main_frame_up(GetParam().maximized).isEmpty())
        << "the main frame never came up so";
    QStringList titles;
    for (const QAction* a : main->menuBar()->actions()) {
        titles << a->text().remove('&');
    }
    const QRect menus = menu_titles_on_screen(main->menuBar(), titles);
    const QRect screen = main->screen()->availableGeometry();
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_help_contents));
    ASSERT_TRUE(harness.ui().inq_questions().empty())
        << harness.ui().inq_questions().back().message.str();
    KRVHelpWindow* help = app.inq_help_window();
    ASSERT_TRUE(comes([&] { return framed(help); })) << "Help never came up";
    // Judged once the window manager has put it where it stays.
    comes([&] {
        return screen.contains(frame_on_screen(help)) && !frame_on_screen(help).intersects(menus);
    });
    const QRect frame = frame_on_screen(help);
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(menus)) << "covers the menus";
}

INSTANTIATE_TEST_SUITE_P(MainFrame, WindowPlacementUnderWindowManager,
                         ::testing::Values(MainFrameCase{"AtItsFirstPlace", false},
                                           MainFrameCase{"Maximised", true}),
                         [](const ::testing::TestParamInfo<MainFrameCase>& info) {
                             return std::string(info.param.name);
                         });
