// The Inspector (View > Properties, Alt+Enter) on a real X display under a
// window manager: it opens whole on the screen, its title bar included,
// beside the main frame where there is room, and never over the main
// frame's File and Edit menus, which a click must still reach.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "OrvaneTestSupport.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/MenuPlaces.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

using namespace orvanetest;

namespace {

constexpr int id_new = 57600;

// A window up as the window manager framed it: shown, and its frame known.
bool framed(QWidget* w) {
    return w != nullptr && w->isVisible() && w->windowHandle() != nullptr &&
           w->windowHandle()->isExposed() && w->frameGeometry() != w->geometry();
}

}  // namespace

TEST(InspectorUnderWindowManager, OpensWholeBesideTheMainFrameAndOffItsMenus) {
    KRVAppTestHarness harness;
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
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new));
    KRVMainFrame* main = app.inq_main_frame();
    const QRect screen = main->screen()->availableGeometry();
    const auto comes = [&](const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    };
    struct Case {
        const char* main_frame;
        bool maximized;
        QRect geometry;
    };
    const Case cases[] = {
        {"with room at its right", false, QRect(20, 40, 1000, 700)},
        {"filling the screen", true, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main_frame);
        // Each case opens an Inspector of its own for the first time.
        if (InspectorWindow_PBC::inq_exists()) {
            InspectorWindow_PBC::inq_inspector_window()->order_out();
            InspectorWindow_PBC::destroy_inspector_window();
        }
        if (c.maximized) {
            main->showMaximized();
        } else {
            main->showNormal();
            main->setGeometry(c.geometry);
        }
        main->activateWindow();
        ASSERT_TRUE(comes([&] {
            return framed(main) && QApplication::activeWindow() == main &&
                   (c.maximized ? main->frameGeometry().width() >= screen.width() - 8
                                : main->geometry().size() == c.geometry.size());
        })) << "the main frame never came up so";
        const QRect menus = menu_titles_on_screen(main->menuBar(), {"File", "Edit"});
        ASSERT_FALSE(menus.isEmpty());

        // Alt+Enter, by the hand on the keyboard.
        ASSERT_TRUE(hand.key("Alt_L", true) && hand.tap("Return") && hand.key("Alt_L", false));
        InspectorWindow* inspector = nullptr;
        ASSERT_TRUE(comes([&] {
            inspector = InspectorWindow::inq_inspector_window();
            return inspector != nullptr && framed(inspector->inq_frame_widget());
        })) << "the Inspector never came up";
        QWidget* frame = inspector->inq_frame_widget();
        // Filled in once up, it may grow: it is judged as it stays.
        EXPECT_TRUE(comes([&] { return screen.contains(frame->frameGeometry()); }))
            << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
            << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();
        EXPECT_FALSE(frame->frameGeometry().intersects(menus)) << "covers the File and Edit menus";
        if (!c.maximized) {
            EXPECT_GT(frame->frameGeometry().left(), main->frameGeometry().right())
                << "not beside the main frame";
        }
    }
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->order_out();
    }
    app.terminated();
}
