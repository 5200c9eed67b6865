// Every window opens wholly on screen, on a real X display: a tool window
// taller than the screen, one placed partly below it, and a window of the
// main frame placed partly below the frame's window area are moved and cut
// to fit when they open; a window the user moves later stays where it is
// put. The offscreen platform has no screen to fit into, so there nothing
// moves and these tests skip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QScreen>
#include <QWindow>
#include <functional>

#include "AppTestFixtures.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "tests/fixtures/WaitUntil.h"

using namespace apptest;

namespace {

bool exposed(QWidget* w) {
    return w->windowHandle() != nullptr && w->windowHandle()->isExposed();
}

class WindowPlacementOnScreen : public AppTest {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        AppTest::SetUp();
    }
};

}  // namespace

TEST_F(WindowPlacementOnScreen, ToolWindowsOpenInsideTheScreenHoweverTheyAreAskedFor) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect asked;
    };
    for (const Case& c :
         {Case{"taller than the screen", QRect(100, 50, 320, screen.height() + 400)},
          Case{"partly below it", QRect(100, screen.height() - 150, 320, 420)},
          Case{"partly right of it", QRect(screen.width() - 80, 40, 320, 420)}}) {
        SCOPED_TRACE(c.what);
        QWidget tool(nullptr, Qt::Tool);
        tool.setGeometry(c.asked);
        tool.show();
        ASSERT_TRUE(wait_until([&] { return exposed(&tool); }));
        EXPECT_TRUE(screen.contains(tool.frameGeometry()))
            << tool.frameGeometry().x() << "," << tool.frameGeometry().y() << " "
            << tool.frameGeometry().width() << "x" << tool.frameGeometry().height();
    }
}

TEST_F(WindowPlacementOnScreen, AWindowOfTheFrameOpensInsideTheVisibleWindowArea) {
    KRVMainFrame* main = app->inq_main_frame();
    ASSERT_NE(main, nullptr);
    main->setGeometry(20, 40, 900, 640);
    main->show();
    ASSERT_TRUE(wait_until([&] { return exposed(main); }));
    QMdiArea* area = app->inq_mdi_area();
    ASSERT_NE(area, nullptr);
    const QRect visible = area->viewport()->rect();

    KRVWindow window;
    auto* frame = new KRVMDIWindow;
    frame->Create(&window, "Below", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle(), area);
    frame->setGeometry(visible.width() / 2, visible.height() - 100, 300, 400);
    window.order_to_front();
    ASSERT_TRUE(wait_until([&] { return visible.contains(frame->geometry()); }))
        << frame->geometry().y() << " + " << frame->geometry().height() << " in "
        << visible.height();
    EXPECT_EQ(frame->height(), 400);  // moved up, not cut: it fits

    // Moved by the user afterwards, partly out of the area, it stays.
    const QRect put(visible.width() - 100, 10, 300, 200);
    frame->setGeometry(put);
    window.order_out();
    window.order_to_front();
    QApplication::processEvents();
    EXPECT_EQ(frame->geometry(), put);
}
