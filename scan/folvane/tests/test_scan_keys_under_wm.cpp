// The drawing browser's keys after a page is scanned, on a real X display
// under a window manager, which decides where the keyboard goes: Tools >
// Image > Scan, the real "Drawing Names" and "Scan" panels answered with
// Return by a hand, and then the browser's keys (Home and the arrows,
// Delete, the keypad's Delete, Backspace) act on the drawings at once, as
// after File > Open, with no click first. SANE's "test" backend brings the
// page.
//
// A scan keeps the program busy while its progress panel ("Working") is up:
// here the scan takes no events then until the window system has handed the
// panel the keyboard, as when the scanner takes a moment. The program only
// hears of that once the panel is gone.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QRectF>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/panelkit/KRVTimerDriver.h"
#include "platform/panelkit/MessageAbortPanel.h"
#include "platform/panelkit/QtTimerDriver_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "scan/folvane/tests/RingLevels.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

// Presses Return, as a hand does, once in every real panel with one of the
// titles once it is up in front with the keyboard. The panels run their own
// event loops, so the hand looks on each pass of theirs.
class ReturnHand : public QObject {
  public:
    ReturnHand(xtestinput::Input& hand, QStringList titles)
        : m_hand(hand), m_titles(std::move(titles)) {
        m_looking.setInterval(10);
        connect(&m_looking, &QTimer::timeout, this, [this] { look(); });
        m_looking.start();
    }

  private:
    void look() {
        QWidget* w = QApplication::activeModalWidget();
        if (w != nullptr && m_titles.contains(w->windowTitle()) &&
            !w->property("answered").toBool() && w->windowHandle() != nullptr &&
            w->windowHandle()->isExposed() && QGuiApplication::focusWindow() == w->windowHandle()) {
            w->setProperty("answered", true);
            m_hand.tap("Return");
        }
    }

    xtestinput::Input& m_hand;
    QStringList m_titles;
    QTimer m_looking;
};

class ScanKeysUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        sane_folder();

        // The program's own clock, so its idle passes and timers run as in
        // the program.
        manual = KRVTimerDriver::set_driver(&clock);
        ASSERT_TRUE(harness.start(app));
        MessageAbortPanel::set_event_pump([this] {
            QDialog* panel = real.inq_abort_dialog();
            if (scanning && panel != nullptr && panel->isVisible()) {
                wm.wait_for_active("Working");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        });
        app.select_image_creation_service(
            static_cast<int>(app.inq_services().find_image_service("Scan")));
        ASSERT_NE(app.inq_current_image_creation_service(), nullptr);
        // A level of two drawings, opened as File > Open opens it.
        ASSERT_TRUE(ring_levels::make_level(harness, app, folder / "s.lvl", "S",
                                            ring_levels::numbered(1, 2)));
        ASSERT_EQ(app.inq_drawings()->size(), 2);

        window = app.inq_browser_window();
        ASSERT_NE(ring_levels::show_browser(app, QRect(40, 60, 1200, 700)), nullptr);
        KRVMainFrame* main = app.inq_main_frame();
        ASSERT_TRUE(comes([&] {
            return main->windowHandle() != nullptr && main->windowHandle()->isExposed() &&
                   QApplication::activeWindow() == main;
        })) << "the main frame never came up active";
    }
    // One scanner, SANE's test backend. SANE reads $SANE_CONFIG_DIR once
    // per process, so every test here shares one folder.
    static const ScratchFolder& sane_folder() {
        static ScratchFolder folder;
        static const bool written = [] {
            std::ofstream(folder / "dll.conf") << "test\n";
            std::ofstream(folder / "test.conf") << "number_of_devices 1\nbr_x 20\nbr_y 10\n"
                                                   "resolution 127\n";
            setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1);
            return true;
        }();
        (void)written;
        return folder;
    }
    void TearDown() override {
        MessageAbortPanel::set_event_pump(nullptr);
        KRVUIServices::set_ui_services(&harness.ui());
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
        if (manual != nullptr) {
            KRVTimerDriver::set_driver(manual);
        }
    }

    // Runs the event loop as the program's does (idle passes, and what is
    // to be deleted deleted), until done().
    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            harness.run_idle_pass();
            return done();
        });
    }
    int selected() const {
        int start = -1;
        int end = -1;
        window->inq_browser_canvas()->inq_sel(&start, &end);
        return end == start + 1 && start == app.inq_selection_start() ? start : -1;
    }
    // Tools > Image > Scan with the real panels: one page, at the end.
    void scan_one_page() {
        KRVUIServices::set_ui_services(&real);
        struct Back {
            KRVAppTestHarness& harness;
            ~Back() { KRVUIServices::set_ui_services(&harness.ui()); }
        } back{harness};
        const int before = app.inq_drawings()->size();
        // The names, which way up to turn the pages (asked once), the page.
        ReturnHand answers(hand, {"Drawing Names", "Image Creation", "Scan"});
        const int scan = static_cast<int>(app.inq_services().find_image_service("Scan"));
        scanning = true;
        const bool chosen = harness.choose_menu_item(FVApp_PBC::id_image_service_first + scan);
        scanning = false;
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(comes([&] {
            return app.inq_drawings()->size() == before + 1 &&
                   QApplication::activeModalWidget() == nullptr;
        }));
    }

    xtestinput::Input hand;
    window_manager::Display wm;
    // The program's own services and clock, as long-lived as the program's.
    KRVQtUIServices real;
    QtTimerDriver clock;
    KRVTimerDriver* manual = nullptr;
    bool scanning = false;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder folder;
    KRVAppTestHarness harness;
    FVApp app;
    FVSeqBrowserWindow* window = nullptr;
};

}  // namespace

TEST_F(ScanKeysUnderWindowManager, AfterAScanTheBrowsersKeysActAtOnce) {
    scan_one_page();
    // The hand presses the keys once the keyboard is back with the program,
    // as a user does: after the window manager has dealt with the panels'
    // going.
    KRVMainFrame* main = app.inq_main_frame();
    ASSERT_TRUE(placed_windows::window_manager_caught_up(main));
    ASSERT_TRUE(comes([&] {
        return QApplication::activeWindow() == main &&
               wm.active_title() == main->windowTitle().toStdString();
    })) << "the keyboard never came back to the main frame: the window manager names '"
        << wm.active_title() << "' active, the program "
        << (QApplication::activeWindow() != nullptr
                ? "'" + QApplication::activeWindow()->windowTitle().toStdString() + "'"
                : std::string("none"));
    // What each key does, one after the other: Home, the arrows step, and
    // every way of deleting asks first (cancelled here).
    struct Case {
        const char* key;
        int selected_after;  // -1: the deletion question is asked
    };
    const Case cases[] = {{"Home", 0},    {"Right", 1},      {"Left", 0},
                          {"Delete", -1}, {"KP_Delete", -1}, {"BackSpace", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::size_t asked = harness.ui().inq_questions().size();
        if (c.selected_after < 0) {
            harness.ui().queue_alert_answer(0);  // Cancel
        }
        ASSERT_TRUE(hand.tap(c.key));
        if (c.selected_after >= 0) {
            EXPECT_TRUE(comes([&] { return selected() == c.selected_after; }))
                << "selected " << selected();
            continue;
        }
        EXPECT_TRUE(comes([&] { return harness.ui().inq_questions().size() > asked; }));
        if (harness.ui().inq_questions().size() > asked) {
            EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Delete Drawings");
        }
    }
}

// A scan that lengthens the row past the browser's view keeps the
// thumbnails at their size and scrolls to the new drawing; reopened, the
// level shows them at that size too. The browser is wide enough for eleven.
TEST_F(ScanKeysUnderWindowManager, AScanPastTheViewKeepsTheThumbnailsSizeAndShowsTheNewDrawing) {
    const std::string level = folder / "s.lvl";
    ASSERT_TRUE(ring_levels::add_pages(app, ring_levels::numbered(3, 9)));
    KRVMainFrame* main = app.inq_main_frame();
    main->setGeometry(20, 40, 1560, 760);
    MFCZtWindow* frame = window->inq_zt_frame();
    frame->setGeometry(0, 0, 1540, 460);
    auto* view = frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
    ASSERT_NE(view, nullptr);
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    ASSERT_TRUE(comes([&] {
        return view->viewport()->width() >= 11 * SeqBrowserCanvas_PBC::cell_width &&
               view->viewport()->width() < 12 * SeqBrowserCanvas_PBC::cell_width;
    })) << "the browser's view is "
        << view->viewport()->width() << " wide";
    ASSERT_EQ(app.inq_drawings()->size(), 11);
    // A thumbnail's width on the screen.
    const auto shown_width = [&] {
        const KRVRectangle cell = canvas->inq_cell(0);
        return view->canvas2widget(cell.inq_bottom_right()).x() -
               view->canvas2widget(cell.inq_bottom_left()).x();
    };
    const double width = shown_width();
    EXPECT_EQ(width, SeqBrowserCanvas_PBC::cell_width) << "eleven drawings are not at their size";

    scan_one_page();
    ASSERT_EQ(app.inq_drawings()->size(), 12);
    EXPECT_EQ(shown_width(), width) << "the thumbnails changed size";
    // The new drawing is in sight, whole.
    const KRVRectangle added = canvas->inq_cell(11);
    const QRectF seen(view->canvas2widget(added.inq_top_left()),
                      view->canvas2widget(added.inq_bottom_right()));
    EXPECT_TRUE(QRectF(view->viewport()->rect()).contains(seen))
        << "the new drawing is out of sight at " << seen.x() << ".." << seen.right()
        << " in a view " << view->viewport()->width() << " wide";

    ASSERT_TRUE(app.close_document("Closing"));
    app.open_document_file(KRVString(level));
    ASSERT_EQ(app.inq_drawings()->size(), 12);
    EXPECT_EQ(shown_width(), width) << "reopened, the thumbnails are another size";
}
