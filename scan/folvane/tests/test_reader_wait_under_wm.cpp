// Folvane waiting on an image reader, on a real X display under a window
// manager: Tools > Reference Image... of a PNG whose reader never answers.
// The clicks, keys and close a hand makes while the program waits are
// handled once the command is over, in order, to the widgets still there;
// the alert the command ends with takes none of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/ReaderWaitPump_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "scan/folvane/tests/RingLevels.h"
#include "tests/fixtures/ChosenFileServices.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/StalledReaders.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

// Folvane whose answer to a request to quit is the test's.
class QuitWatchingFolvane : public FVApp {
  public:
    bool about_to_terminate() override { return quit_answer(); }
    std::function<bool()> quit_answer = [] { return false; };
};

class FolvaneReaderWaitUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        ASSERT_TRUE(harness.start(app));
        dynamic_cast<FVPrefs*>(app.inq_preferences())->set_auto_save(false);
        ASSERT_TRUE(ring_levels::make_level(harness, app, folder / "w.lvl", "W",
                                            ring_levels::numbered(1, 4)));
        view = ring_levels::show_browser(app, QRect(0, 0, 1200, 640));
        ASSERT_NE(view, nullptr);
        KRVMainFrame* main = app.inq_main_frame();
        ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }))
            << "the main frame never came up with the keyboard";
        ASSERT_TRUE(placed_windows::settled(main));
    }
    void TearDown() override {
        KRVUIServices::set_ui_services(&harness.ui());
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(harness, done); }

    // Where a hand clicks the picture of drawing pos, on the screen.
    QPoint on_image(int pos) const {
        const KRVRectangle cell = app.inq_browser_window()->inq_browser_canvas()->inq_cell(pos);
        const QPointF local = view->canvas2widget(
            cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() - 20));
        return view->viewport()->mapToGlobal(local.toPoint());
    }

    xtestinput::Input hand;
    window_manager::Display wm;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder folder;
    KRVAppTestHarness harness;
    QuitWatchingFolvane app;
    GraphicCanvasView* view = nullptr;
};

}  // namespace

// While Reference Image... waits on the reader, the hand clicks the second
// drawing, presses Right (Drawing > Next) and closes the main frame. The
// read is given up with the alert saying so, which the hand answers. Then
// the click selects the second drawing, Right moves on to the third, and
// the close is asked last, with both done.
TEST_F(FolvaneReaderWaitUnderWindowManager, InputMadeWhileAReadWaitsIsHandledAfterItInOrder) {
    ASSERT_EQ(app.inq_selection_start(), 0);
    ASSERT_TRUE(comes([&] { return QApplication::widgetAt(on_image(1)) == view->viewport(); }))
        << "the second drawing is covered";
    const std::string png = folder / "reference.png";
    QImage page(64, 48, QImage::Format_Grayscale8);
    page.fill(200);
    ASSERT_TRUE(page.save(QString::fromStdString(png), "PNG"));
    ChosenFileServices services(png);
    KRVUIServices::set_ui_services(&services);
    std::vector<int> selected_at_quit;
    app.quit_answer = [&] {
        selected_at_quit.push_back(app.inq_selection_start());
        return false;
    };
    KRVMainFrame* main = app.inq_main_frame();
    bool acted = false;
    int alerts = 0;
    QTimer hand_at_work;
    hand_at_work.setInterval(20);
    QObject::connect(&hand_at_work, &QTimer::timeout, [&] {
        if (!acted && ReaderWaitPump::inq_waiting()) {
            acted = true;
            // The click let through by the window manager (it holds the
            // pointer at a click on a window until it has seen it) before
            // the key, as a hand's pace leaves it time to.
            placed_windows::detail::Server server;
            const QPoint second = on_image(1);
            EXPECT_TRUE(hand.click(second.x(), second.y()) &&
                        server.window_manager_round_trip() && hand.tap("Right") &&
                        hand.ask_to_close(main->winId()));
        }
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (alert != nullptr && alert->property("answered").isNull() &&
            QApplication::activeWindow() == alert) {
            alert->setProperty("answered", true);
            ++alerts;
            EXPECT_TRUE(hand.tap("Return"));
        }
    });
    hand_at_work.start();
    {
        // Given up after 3 seconds (once more with a new reader).
        StalledReaders stalled(3, 3);
        ASSERT_TRUE(harness_hand::choose_from_menu(harness, hand, main->menuBar(), "Tools",
                                                   "Reference Image..."));
        EXPECT_TRUE(comes([&] { return !selected_at_quit.empty(); })) << "the close was lost";
    }
    hand_at_work.stop();
    EXPECT_TRUE(acted) << "Reference Image never waited";
    EXPECT_EQ(alerts, 1) << "the alert was not the hand's to answer";
    EXPECT_EQ(selected_at_quit, std::vector<int>{2}) << "the click or Right was lost";
}
