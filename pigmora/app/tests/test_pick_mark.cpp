// Fill Paint outlines the region a click would paint while the pointer is
// over it. The outline must go when the pointer leaves the canvas: left
// standing, it reads as paint that is not there (and it came back on the
// next drawing shown, where the pointer never was).
//
// On a real X display (pigmora_app_tests_onscreen) the pointer is the X
// server's, moved through XTEST; offscreen it is moved through the window
// system's own entry point. Either way the program sees it as a hand's:
// moves where the pointer is, and the view's leave when it goes onto
// another widget. What the user sees is read from the window's screen,
// where only the areas the canvas asked to redraw are painted again (a
// widget grab would paint everything afresh, and the outline is drawn only
// once).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <string>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"

// The window system's report of pointer input, delivered at once (what
// Qt's own test library calls).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace fs = std::filesystem;

namespace {

using app_fixtures::PaintingView;

// The demo level's first drawing is a ring about (30, 30): its inside is a
// region of its own, not painted yet.
const IntVector2 inside_pick_mark(30, 30);

class PickMarkOnScreen : public ::testing::Test, protected PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        app_fixtures::settle(harness);
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr);
        ASSERT_TRUE(toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
        top = view()->window();
        top->show();
        top->raise();
        app_fixtures::settle(harness);
        ASSERT_NE(top->windowHandle(), nullptr);
        real = QGuiApplication::platformName() == QStringLiteral("xcb") && hand.ok();
        if (real) {
            ASSERT_TRUE(wait_until([&] { return top->windowHandle()->isExposed(); }));
        }
    }
    void TearDown() override {
        harness.ui().queue_alert_answer(0);
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }

    // The pointer to p of the top-level window, with no button held.
    void pointer_to(const QPoint& p) {
        const QPoint global = top->mapToGlobal(p);
        if (real) {
            hand.move_to(global.x(), global.y());
            return;
        }
        qt_handleMouseEvent(top->windowHandle(), QPointF(p), QPointF(global), Qt::NoButton,
                            Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, ++m_time);
        app_fixtures::settle(harness);
    }
    // The pointer along a straight path in even steps, as a hand moves it.
    void pointer_along(const QPoint& from, const QPoint& to) {
        for (int i = 0; i <= 8; ++i) {
            pointer_to(from + (to - from) * i / 8);
        }
    }
    QPoint on_window(const IntVector2& p) const {
        return view()->viewport()->mapTo(top, view()->canvas2widget(at(p)).toPoint());
    }
    // Outline pixels (the mark's magenta) the screen shows over the view.
    int marked_pixels() {
        app_fixtures::settle(harness);
        const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
        const QRect area(view()->viewport()->mapTo(top, QPoint(0, 0)), view()->viewport()->size());
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb c = screen.pixel(x, y);
                n += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) > 200;
            }
        }
        return n;
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    std::string level;
    QWidget* top = nullptr;
    xtestinput::Input hand;
    bool real = false;
    int m_time = 0;
};

}  // namespace

TEST_F(PickMarkOnScreen, TheRegionUnderThePointerIsMarkedUntilThePointerLeavesTheCanvas) {
    // A point of the window outside the view, above it.
    const QPoint off_view = view()->viewport()->mapTo(top, QPoint(20, -12));
    ASSERT_NE(top->childAt(off_view), view()->viewport());
    ASSERT_GE(off_view.y(), 0);
    // Real input reaches the program later: each check waits for what the
    // screen shows to come.
    auto marked = [&] { return wait_until([&] { return marked_pixels() > 0; }); };
    auto unmarked = [&] { return wait_until([&] { return marked_pixels() == 0; }); };
    // Twice: a pointer back over the region is marked again.
    for (const char* round : {"first time", "back again"}) {
        SCOPED_TRACE(round);
        pointer_to(off_view);
        EXPECT_TRUE(unmarked());
        pointer_along(off_view, on_window(inside_pick_mark));
        EXPECT_TRUE(marked()) << "the region under the pointer is marked";
        // A quick move: the next the program hears of the pointer is that
        // it is off the view (the drawing here is small, and steps would
        // first cross the empty canvas around it, which marks nothing).
        pointer_to(off_view);
        EXPECT_TRUE(unmarked()) << "the mark went with the pointer";
    }
    // Nor is it drawn on the next drawing, where the pointer never was.
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_next));
    EXPECT_EQ(marked_pixels(), 0);
}
