// The drawing browser's keys after a page is scanned, worked by a hand on a
// real X display under a window manager, which decides where the keyboard
// goes once the scan's questions are answered: Tools > Image > Scan through
// the menus, the real "Drawing Names" and "Scan" panels answered with
// Return, and then a click on a thumbnail and the keys of the browser
// (Delete, the keypad's Delete, Backspace, the arrows) act on it at once.
// SANE's "test" backend brings the page.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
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
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace {

// A drawn page: a ring on white paper.
Drawing* page() {
    auto* pixels = new KRVPixmap(160, 120, kPixTypeGrey8);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double d = (x - 80.0) * (x - 80.0) + (y - 60.0) * (y - 60.0);
            pixels->inq_row(y)[x] = (d > 30 * 30 && d < 34 * 34) ? 0 : 255;
        }
    }
    auto* image =
        new AlignedImage(pixels, true, BitmapAlignment(100, Vector2(-48, -36), "", 0, 0, 0));
    return new RefDrawing(&image, new KRVFile(), nullptr, nullptr);
}

class ScanKeysUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!hand.ok()) {
            GTEST_SKIP() << hand.why();
        }
        if (!wait_until([this] { return wm.running(); })) {
            GTEST_SKIP() << "needs a window manager";
        }
        // One scanner, SANE's test backend, read once per process.
        std::ofstream(sane / "dll.conf") << "test\n";
        std::ofstream(sane / "test.conf") << "number_of_devices 1\nbr_x 20\nbr_y 10\n"
                                             "resolution 127\n";
        setenv("SANE_CONFIG_DIR", sane.path().c_str(), 1);

        ASSERT_TRUE(harness.start(app));
        // While a scan runs, the program hands it the events that come, as
        // its own services and clock do.
        MessageAbortPanel::set_event_pump([this] {
            const bool up =
                real.inq_abort_dialog() != nullptr && real.inq_abort_dialog()->isVisible();
            QCoreApplication::processEvents(
                up ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 20);
        });
        app.select_image_creation_service(
            static_cast<int>(app.inq_services().find_image_service("Scan")));
        ASSERT_NE(app.inq_current_image_creation_service(), nullptr);
        // A level with a drawing, opened as File > Open opens it.
        const std::string level = folder / "s.lvl";
        harness.ui().queue_save_answer(KRVString(level));
        harness.ui().queue_string_answer(KRVString("S"));
        app.menu_command(FVApp_PBC::tag_new_level);
        ASSERT_NE(app.inq_drawings(), nullptr);
        DrawingListUtils::insert_drawing(app.inq_drawings(), 0, KRVString("S 1"), page(),
                                         *app.inq_document());
        app.set_document_changed(true);
        ASSERT_TRUE(app.save_document());
        ASSERT_TRUE(app.close_document("Closing"));
        app.open_document_file(KRVString(level));
        ASSERT_NE(app.inq_drawings(), nullptr);
        ASSERT_EQ(app.inq_drawings()->size(), 1);

        KRVMainFrame* main = app.inq_main_frame();
        main->setGeometry(40, 60, 1200, 700);
        main->show();
        window = app.inq_browser_window();
        MFCZtWindow* frame = window->inq_zt_frame();
        frame->resize(1100, 460);
        frame->show();
        view = frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
        ASSERT_NE(view, nullptr);
        main->activateWindow();
        ASSERT_TRUE(wait_until([&] {
            return main->windowHandle() != nullptr && main->windowHandle()->isExposed() &&
                   QApplication::activeWindow() == main;
        })) << "the main frame never came up active";
    }
    void TearDown() override {
        MessageAbortPanel::set_event_pump(nullptr);
        KRVUIServices::set_ui_services(&harness.ui());
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
    }

    // Runs the event loop, with the program's idle passes as it runs them,
    // until done().
    bool comes(const std::function<bool()>& done) {
        return wait_until([&] {
            harness.run_idle_pass();
            return done();
        });
    }

    // Clicks the menus of path ("Tools", "Image", "Scan") one after the
    // other, as a hand does: the menu bar's title, then each item.
    bool choose(const QStringList& path) {
        QMenuBar* bar = app.inq_main_frame()->menuBar();
        QMenu* menu = nullptr;
        for (QAction* a : bar->actions()) {
            if (a->text().remove('&') == path.front()) {
                const QPoint at = bar->mapToGlobal(bar->actionGeometry(a).center());
                menu = a->menu();
                if (menu == nullptr || !hand.click(at.x(), at.y())) {
                    return false;
                }
            }
        }
        for (int i = 1; i < path.size(); ++i) {
            if (menu == nullptr || !comes([menu] { return menu->isVisible(); })) {
                return false;
            }
            QAction* item = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->text().remove('&').section('\t', 0, 0) == path[i]) {
                    item = a;
                }
            }
            if (item == nullptr) {
                return false;
            }
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(item).center());
            if (!hand.click(at.x(), at.y())) {
                return false;
            }
            menu = item->menu();
        }
        return true;
    }
    // Presses Return, as a hand does, in every real panel with one of the
    // titles as it gets the keyboard. The panels run their own event
    // loops, so the hand waits on the activations they deliver.
    class ReturnHand : public QObject {
      public:
        ReturnHand(xtestinput::Input& hand, QStringList titles)
            : m_hand(hand), m_titles(std::move(titles)) {
            qApp->installEventFilter(this);
        }
        ~ReturnHand() override { qApp->removeEventFilter(this); }

      protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::WindowActivate && w != nullptr && w->isWindow() &&
                m_titles.contains(w->windowTitle())) {
                m_hand.tap("Return");
            }
            return false;
        }

      private:
        xtestinput::Input& m_hand;
        QStringList m_titles;
    };
    QPoint on_image(int pos) const {
        const KRVRectangle cell = window->inq_browser_canvas()->inq_cell(pos);
        const QPointF local = view->canvas2widget(
            cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() - 20));
        return view->viewport()->mapToGlobal(local.toPoint());
    }
    int selected() const {
        int start = -1;
        int end = -1;
        window->inq_browser_canvas()->inq_sel(&start, &end);
        return end == start + 1 && start == app.inq_selection_start() ? start : -1;
    }
    // Scans one page into the level through the menus and the real panels.
    void scan_one_page() {
        KRVUIServices::set_ui_services(&real);
        // The program's clock: a scan hands the events that come meanwhile
        // to the program as often as that clock says.
        KRVTimerDriver* manual = KRVTimerDriver::set_driver(&clock);
        struct Back {
            KRVAppTestHarness& harness;
            KRVTimerDriver* manual;
            ~Back() {
                KRVUIServices::set_ui_services(&harness.ui());
                KRVTimerDriver::set_driver(manual);
            }
        } back{harness, manual};
        const int before = app.inq_drawings()->size();
        // Scanned at the end of the level, as with nothing selected.
        app.set_selection(before, before);
        // The names, which way up to turn the pages (asked once), the page.
        ReturnHand answers(hand, {"Drawing Names", "Image Creation", "Scan"});
        ASSERT_TRUE(choose({"Tools", "Image", "Scan"}));
        ASSERT_TRUE(comes([&] {
            return app.inq_drawings()->size() == before + 1 &&
                   QApplication::activeModalWidget() == nullptr;
        }));
    }

    xtestinput::Input hand;
    window_manager::Display wm;
    // The program's own services, as long-lived as the program's: the scan
    // shows its progress in a panel they keep.
    KRVQtUIServices real;
    QtTimerDriver clock;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder sane;
    ScratchFolder folder;
    KRVAppTestHarness harness;
    FVApp app;
    FVSeqBrowserWindow* window = nullptr;
    GraphicCanvasView* view = nullptr;
};

}  // namespace

TEST_F(ScanKeysUnderWindowManager, AfterAScanTheBrowsersKeysActOnTheThumbnailClicked) {
    // What a key does to the clicked thumbnail: the arrows step, and every
    // way of deleting asks first (cancelled here).
    struct Case {
        const char* key;
        int clicked;
        int selected_after;  // -1: the deletion question is asked
    };
    const Case cases[] = {{"Right", 0, 1},
                          {"Left", 1, 0},
                          {"Delete", 0, -1},
                          {"KP_Delete", 0, -1},
                          {"BackSpace", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        scan_one_page();
        const QPoint at = on_image(c.clicked);
        ASSERT_TRUE(hand.click(at.x(), at.y()));
        ASSERT_TRUE(comes([&] { return selected() == c.clicked; }));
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
