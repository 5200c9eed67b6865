// What the painting window's canvas still shows once the pointer has moved
// on, read from the screen of a real X display, the pointer moved by a
// hand: the outline of the Paintbrush, the Inkbrush and the Trace Brush and
// Fast Paint's outline of the area under the pointer go with the pointer
// when it leaves the canvas, and an Undo chosen from the Edit menu then
// brings none of them back; the path a Gap Fix drag that closes no gap
// shows goes as soon as the pointer moves on. What they covered is drawn
// again: the canvas shows just what it showed before. The screen keeps what
// was painted until it is painted again, which a widget's own picture (made
// afresh) would hide, so these run only as the program's test under X.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>

#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

namespace fs = std::filesystem;

namespace {

using Kit = ZtDrawToolkit;

// The demo level's first drawing: a ring about (30, 30) of 61 x 61 pixels.
const IntVector2 leftover_inside(30, 30);
const IntVector2 leftover_on_ring(30, 11);
const IntVector2 paper(6, 54);

class CanvasLeftoversUnderX : public ::testing::Test, protected app_fixtures::PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!hand.ok()) {
            GTEST_SKIP() << hand.why();
        }
        ASSERT_TRUE(harness.start(app));
        started = true;
        const std::string level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        QWidget* main = app.inq_main_frame();
        ASSERT_TRUE(comes([&] {
            return main->windowHandle() != nullptr && main->windowHandle()->isExposed();
        })) << "the main frame never came up";
        ASSERT_TRUE(placed_windows::put_window(main, QPoint(0, 0), QSize(1200, 900)))
            << "the main frame was never put in place";
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr) << "the level's first drawing is shown";
        ZtFreehandBrushTool::set_shared_radius(8.0, 1.0);
        if (TracedLineQualityWin_PBC* quality = TracedLineQualityWin_PBC::inq_win()) {
            quality->set_line_width(5);
            quality->set_grey_value(0);
            quality->update();
        }
        // Clear: a stroke in it shows on paper and on the lines.
        CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(1));
        // Off the canvas: the main frame's status line, which a pointer
        // crosses on its way to the menus and changes nothing.
        QStatusBar* status = app.inq_main_frame()->statusBar();
        away = status->mapToGlobal(status->rect().center());
        ASSERT_TRUE(hand.move_to(away.x(), away.y()));
    }
    void TearDown() override {
        if (started) {
            harness.ui().queue_alert_answer(0);  // the level changed: don't save
            EXPECT_TRUE(app.about_to_terminate());
            app.terminated();
        }
    }

    // Runs the event loop, with the program's idle passes, until done().
    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    }
    // The canvas as the screen shows it.
    static QImage on_screen() {
        QWidget* port = view()->viewport();
        const QPoint at = port->mapToGlobal(QPoint(0, 0));
        return port->screen()
            ->grabWindow(0, at.x(), at.y(), port->width(), port->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static int differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) {
            return a.width() * a.height();
        }
        int n = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                n += a.pixel(x, y) != b.pixel(x, y);
            }
        }
        return n;
    }
    // Waits until the canvas on screen shows picture again.
    ::testing::AssertionResult shows(const QImage& picture) {
        if (comes([&] { return differing(on_screen(), picture) == 0; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << differing(on_screen(), picture) << " pixels of the canvas are left changed";
    }
    // Waits until the canvas on screen shows something other than picture.
    bool changes_from(const QImage& picture) {
        return comes([&] { return differing(on_screen(), picture) > 0; });
    }
    // Where drawing pixel p shows on the screen.
    static QPoint screen_at(const IntVector2& p) {
        return view()->viewport()->mapToGlobal(view()->canvas2widget(at(p)).toPoint());
    }
    bool move_to(const IntVector2& p) {
        const QPoint s = screen_at(p);
        return hand.move_to(s.x(), s.y());
    }
    // A stroke by hand from one drawing pixel to the other, a few moves on
    // the way.
    bool drag(const IntVector2& from, const IntVector2& to) {
        if (!move_to(from) || !hand.button(1, true)) {
            return false;
        }
        for (int i = 1; i <= 4; ++i) {
            if (!move_to(IntVector2(from.x + (to.x - from.x) * i / 4,
                                    from.y + (to.y - from.y) * i / 4))) {
                return false;
            }
        }
        return hand.button(1, false);
    }

    xtestinput::Input hand;
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    bool started = false;
    ScratchFolder scratch;
    QPoint away;
};

}  // namespace

TEST_F(CanvasLeftoversUnderX, PointerOutlinesGoWhenThePointerLeavesTheCanvasAndAfterUndo) {
    const struct {
        const char* name;
        int tool;
        IntVector2 from, to;  // the stroke undone
    } tools[] = {
        {"Paintbrush", Kit::paintbrush, paper, IntVector2(20, 50)},
        {"Inkbrush", Kit::inkbrush, leftover_on_ring, IntVector2(36, 12)},
        {"Fast Paint", Kit::fast_paint, leftover_inside, leftover_inside},
        {"Trace Brush", Kit::trace_brush, paper, IntVector2(20, 50)},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(hand.move_to(away.x(), away.y()));
        ASSERT_TRUE(toolkit()->activate_tool(t.tool));
        app_fixtures::settle(harness);
        const QImage clean = on_screen();

        // Over the canvas the outline shows; once the pointer has left,
        // the canvas is as it was.
        ASSERT_TRUE(move_to(leftover_inside));
        ASSERT_TRUE(move_to(IntVector2(leftover_inside.x + 1, leftover_inside.y)));
        ASSERT_TRUE(changes_from(clean)) << "no outline over the canvas";
        ASSERT_TRUE(hand.move_to(away.x(), away.y()));
        EXPECT_TRUE(shows(clean)) << "after the pointer left";

        // A stroke, the pointer out to the Edit menu, Undo: the stroke goes
        // and no outline comes back.
        ASSERT_TRUE(drag(t.from, t.to));
        ASSERT_TRUE(hand.move_to(away.x(), away.y()));
        ASSERT_TRUE(comes([&] { return app.inq_menu_item_enabled(PigmoraCommandTable::id_undo); }))
            << "the stroke was never taken";
        ASSERT_TRUE(changes_from(clean)) << "the stroke never showed";
        ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_undo));
        EXPECT_TRUE(shows(clean)) << "after Undo";
    }
}

// A Gap Fix drag over the paper closes no gap: the path it looked along
// shows, and goes as soon as the pointer moves on, over the canvas or off
// it.
TEST_F(CanvasLeftoversUnderX, TheGapFixPathOfADragThatClosesNoGapGoesWhenThePointerMovesOn) {
    ASSERT_TRUE(toolkit()->activate_tool(Kit::gap_fix));
    app_fixtures::settle(harness);
    const QImage clean = on_screen();
    const struct {
        const char* then;
        std::function<bool()> move_on;
    } ways[] = {
        {"a move over the canvas", [&] { return move_to(IntVector2(paper.x + 2, paper.y - 3)); }},
        {"the pointer leaving the canvas", [&] { return hand.move_to(away.x(), away.y()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.then);
        ASSERT_TRUE(drag(paper, IntVector2(24, 56)));
        ASSERT_TRUE(comes([] {
            return ZtDrawWindow::inq_curr_window()->inq_status_message().toStdString() ==
                   "Gap Fix closed no gap";
        }));
        ASSERT_TRUE(changes_from(clean)) << "the path never showed";
        ASSERT_TRUE(way.move_on());
        EXPECT_TRUE(shows(clean));
    }
}
