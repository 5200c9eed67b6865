// Folvane's replay panel on a real X display under a window manager, with
// the main frame where it first opens and filling the screen: Ctrl+R typed
// by a hand opens it whole on the screen, and a click on a drawing in the
// browser, which brings the main frame forward, leaves it in front, so the
// scans it shows stay in sight.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <ostream>
#include <string>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVReplayPanel_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "scan/folvane/tests/RingLevels.h"
#include "tests/fixtures/ClicksTaken.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

struct MainFrameCase {
    const char* name;
    bool maximized;
};

void PrintTo(const MainFrameCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayPlacementUnderWindowManager : public ::testing::TestWithParam<MainFrameCase> {
  protected:
    void SetUp() override {
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        ASSERT_TRUE(harness.start(app));
        dynamic_cast<FVPrefs*>(app.inq_preferences())->set_auto_save(false);
        // A level of six drawings, as a scan leaves it.
        ASSERT_TRUE(ring_levels::make_level(harness, app, folder / "r.lvl", "R",
                                            ring_levels::numbered(1, 6)));
    }
    void TearDown() override {
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(harness, done); }

    xtestinput::Input hand;
    window_manager::Display wm;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder folder;
    KRVAppTestHarness harness;
    FVApp app;
};

}  // namespace

// Tools > Replay... (Ctrl+R) opens the replay panel whole on the screen; a
// click on a drawing of the browser that it leaves in sight selects that
// drawing and brings the main frame forward, and the panel stays above it.
TEST_P(ReplayPlacementUnderWindowManager, ReplayStaysAboveTheMainFrameAtAClickInTheBrowser) {
    KRVMainFrame* main = app.inq_main_frame();
    FVSeqBrowserWindow* browser = app.inq_browser_window();
    MFCZtWindow* frame = browser->inq_zt_frame();
    frame->show();
    if (GetParam().maximized) {
        main->showMaximized();
    }
    main->activateWindow();
    const QRect screen = main->screen()->availableGeometry();
    ASSERT_TRUE(comes([&] {
        return framed(main) && QApplication::activeWindow() == main && frame->isVisible() &&
               (!GetParam().maximized || frame_on_screen(main).width() >= screen.width() - 8);
    })) << "the main frame never came up";
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";

    // Ctrl+R, as the hand types it to the main frame.
    ASSERT_TRUE(harness_hand::control(hand, "r"));
    FVReplayPanel* replay = app.inq_replay_panel();
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(comes([&] { return framed(replay->inq_window()); })) << "Replay never came up";
    QWidget* panel = replay->inq_window();
    ASSERT_TRUE(placed_windows::settled(panel)) << "Replay never came to rest";
    const QRect placed = frame_on_screen(panel);
    EXPECT_TRUE(screen.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    ASSERT_TRUE(wm.above(panel->winId(), main->winId())) << "opened behind the main frame";

    // The middle of the picture of a drawing the panel leaves in sight.
    auto* view = frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
    ASSERT_NE(view, nullptr);
    SeqBrowserCanvas_PBC* canvas = browser->inq_browser_canvas();
    int pos = -1;
    QPoint at;
    for (int i = 0; i < app.inq_drawings()->size() && pos < 0; ++i) {
        const KRVRectangle cell = canvas->inq_cell(i);
        const QPointF local = view->canvas2widget(
            cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() - 20));
        const QPoint global = view->viewport()->mapToGlobal(local.toPoint());
        if (QApplication::widgetAt(global) == view->viewport()) {
            pos = i;
            at = global;
        }
    }
    ASSERT_GE(pos, 0) << "every drawing of the browser is covered";
    {
        const ClicksTaken taken(view->viewport());
        ASSERT_TRUE(hand.click(at.x(), at.y()));
        ASSERT_TRUE(comes([&] { return taken.count() == 1; }));
    }
    ASSERT_TRUE(comes([&] {
        return QApplication::activeWindow() == main && app.inq_selection_start() == pos;
    })) << "the click did not reach the browser";
    ASSERT_TRUE(placed_windows::window_manager_caught_up(main));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(wm.above(panel->winId(), main->winId())) << "fell behind the main frame";
}

INSTANTIATE_TEST_SUITE_P(MainFrame, ReplayPlacementUnderWindowManager,
                         ::testing::Values(MainFrameCase{"AtItsFirstPlace", false},
                                           MainFrameCase{"Maximised", true}),
                         [](const ::testing::TestParamInfo<MainFrameCase>& info) {
                             return std::string(info.param.name);
                         });
