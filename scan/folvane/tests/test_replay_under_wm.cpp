// Folvane's replay panel on a real X display under a window manager, with
// the main frame where it first opens and filling the screen: Ctrl+R typed
// by a hand opens it whole on the screen, beside the drawing browser and
// clear of the browser's counts, its "Move Selection to:" field and the
// drawings it shows, and a click on a drawing in the browser, which brings
// the main frame forward, leaves it in front, so the scans it shows stay in
// sight.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>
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
#include "scan/folvane/FVBrowserInfoForm_qt.h"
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

// A scanned letter page, 850 x 1100 pixels of white at 100 dpi: the replay
// shows it at 371 x 480.
Drawing* letter_page() {
    auto* pixels = new KRVPixmap(850, 1100, kPixTypeGrey8);
    for (int y = 0; y < 1100; ++y) {
        std::fill_n(pixels->inq_row(y), 850, 255);
    }
    auto* image =
        new AlignedImage(pixels, true, BitmapAlignment(100, Vector2(-425, -550), "", 0, 0, 0));
    return new RefDrawing(&image, new KRVFile(), nullptr, nullptr);
}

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

    // Shows the main frame with the browser where it first opens, filling
    // the screen when the case asks; once at rest with the keyboard, types
    // Ctrl+R and returns the replay panel at rest (null, the failure
    // reported, when any of that does not come).
    QWidget* open_replay() {
        KRVMainFrame* main = app.inq_main_frame();
        MFCZtWindow* frame = app.inq_browser_window()->inq_zt_frame();
        frame->show();
        if (GetParam().maximized) {
            main->showMaximized();
        }
        main->activateWindow();
        const QRect screen = main->screen()->availableGeometry();
        if (!comes([&] {
                return framed(main) && QApplication::activeWindow() == main &&
                       frame->isVisible() &&
                       (!GetParam().maximized ||
                        frame_on_screen(main).width() >= screen.width() - 8);
            }) ||
            !placed_windows::settled(main)) {
            ADD_FAILURE() << "the main frame never came up";
            return nullptr;
        }
        if (!harness_hand::control(hand, "r")) {
            ADD_FAILURE() << "Ctrl+R could not be typed";
            return nullptr;
        }
        FVReplayPanel* replay = app.inq_replay_panel();
        if (replay == nullptr || !comes([&] { return framed(replay->inq_window()); }) ||
            !placed_windows::settled(replay->inq_window())) {
            ADD_FAILURE() << "Replay never came up";
            return nullptr;
        }
        return replay->inq_window();
    }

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

// A level of letter pages, as a scan of paper leaves it: Ctrl+R opens the
// replay panel beside the browser, showing the first page, whole on the
// screen and clear of the browser's counts, its "Move Selection to:" field
// and every drawing it shows.
TEST_P(ReplayPlacementUnderWindowManager, ReplayOpensClearOfTheCountsTheMoveFieldAndTheDrawings) {
    for (int i = 0; i < 4; ++i) {
        DrawingListUtils::insert_drawing(app.inq_drawings(), i,
                                         KRVString(("R L" + std::to_string(i + 1)).c_str()),
                                         letter_page(), *app.inq_document());
    }
    const KRVString path = app.inq_document()->inq_local_path();
    app.set_document_changed(true);
    ASSERT_TRUE(app.save_document() && app.close_document("Closing"));
    app.open_document_file(path);
    ASSERT_NE(app.inq_drawings(), nullptr);
    QWidget* panel = open_replay();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(comes([&] { return !panel->findChild<QLabel*>("picture")->pixmap().isNull(); }))
        << "the first page is not shown";
    ASSERT_TRUE(placed_windows::settled(panel)) << "Replay never came to rest";
    const QRect placed = frame_on_screen(panel);
    const QRect screen = app.inq_main_frame()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(placed))
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();

    FVSeqBrowserWindow* browser = app.inq_browser_window();
    FVBrowserInfoForm* form = browser->inq_form();
    const auto on_screen = [](const QWidget* w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    const QRect counts = on_screen(form->findChild<QGroupBox*>());
    const QRect move_field = on_screen(form->findChild<QLineEdit*>(QStringLiteral("2214")));
    EXPECT_FALSE(placed.intersects(counts)) << "over the counts";
    EXPECT_FALSE(placed.intersects(move_field)) << "over \"Move Selection to:\"";
    auto* view = browser->inq_zt_frame()->findChild<GraphicCanvasView*>(
        QStringLiteral("Browser Canvas"));
    ASSERT_NE(view, nullptr);
    const QRect shown = on_screen(view->viewport());
    for (int i = 0; i < app.inq_drawings()->size(); ++i) {
        const KRVRectangle cell = browser->inq_browser_canvas()->inq_cell(i);
        const QRect drawing = QRectF(view->canvas2widget(cell.inq_origin()),
                                     view->canvas2widget(cell.inq_origin() +
                                                         Vector2(cell.inq_width(),
                                                                 cell.inq_height())))
                                  .normalized()
                                  .toAlignedRect()
                                  .translated(shown.topLeft()) &
                              shown;
        EXPECT_FALSE(placed.intersects(drawing)) << "over drawing " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(MainFrame, ReplayPlacementUnderWindowManager,
                         ::testing::Values(MainFrameCase{"AtItsFirstPlace", false},
                                           MainFrameCase{"Maximised", true}),
                         [](const ::testing::TestParamInfo<MainFrameCase>& info) {
                             return std::string(info.param.name);
                         });
