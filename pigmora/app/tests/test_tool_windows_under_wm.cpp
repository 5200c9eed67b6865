// Pigmora's tool windows opened from the View menu (Trace Viewing, Traced
// Line Quality) on a real X display under a window manager, with the main
// frame filling the screen: each opens whole on the screen, its title bar
// included, at the main frame's side without covering its menus, and the
// second beside the first rather than on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>

#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/MenuPlaces.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/TracedLineQualityWin_qt.h"

namespace {

class ToolWindowsUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!wait_until([this] { return wm.running(); })) {
            GTEST_SKIP() << "needs a window manager";
        }
        ASSERT_TRUE(harness.start(app));
        started = true;
        level = write_demo_level(std::filesystem::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    }
    void TearDown() override {
        if (started) {
            harness.ui().queue_alert_answer(0);
            EXPECT_TRUE(app.about_to_terminate());
            app.terminated();
        }
    }

    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    }
    // A window up as the window manager framed it: shown, and its frame
    // (title bar and borders) known.
    static bool framed(QWidget* w) {
        return w != nullptr && w->isVisible() && w->windowHandle() != nullptr &&
               w->windowHandle()->isExposed() && w->frameGeometry() != w->geometry();
    }

    window_manager::Display wm;
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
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
        return framed(main) && main->frameGeometry().width() >= screen.width() - 8 &&
               QApplication::activeWindow() == main;
    })) << "the main frame fills the screen";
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
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(menus)) << "covers the File and Edit menus";
        if (first.isNull()) {
            first = frame;
        } else {
            EXPECT_FALSE(frame.intersects(first)) << "opens over the first";
        }
    }
}
