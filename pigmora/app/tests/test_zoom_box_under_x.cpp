// The painting window's zoom box worked by a hand on a real X display.
// While another window of the program is the current one, the click into
// the box's field makes the painting window current and leaves the keyboard
// in the box: digits and Return typed then change nothing, the arrow keys
// choose the next zoom. A zoom clicked in the box's open list is applied,
// and a zoom key pressed over the drawing afterwards is read in the box.
// Offscreen there is no server to inject input into, so this runs only on
// a real X display: bare, and under a window manager as the painter has it.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawWindowBar_qt.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace {

class ZoomBoxUnderX : public ::testing::Test {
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
        QWidget* main = app.inq_main_frame();
        ASSERT_NE(main, nullptr);
        main->move(0, 0);
        main->resize(1200, 900);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(comes([&] {
            return main->windowHandle() != nullptr && main->windowHandle()->isExposed() &&
                   QApplication::activeWindow() == main;
        })) << "the main frame never came up active";
    }
    void TearDown() override {
        if (started) {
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
    // Puts the pointer over w at the point at() gives in w's coordinates, as
    // the X server sees it, and gives that screen point. The window manager
    // can settle the main frame's place after it is up, and the program
    // hears of the move later: a point worked out from what the program
    // last heard can land elsewhere in the window. So the point is worked
    // out again, and the pointer moved to it, until the server has entered
    // w itself.
    bool point_into(QWidget* w, const std::function<QPoint()>& at, QPoint& global) {
        return comes([&] {
            global = w->mapToGlobal(at());
            return QApplication::widgetAt(global) == w && hand.move_to(global.x(), global.y()) &&
                   w->underMouse();
        });
    }

    xtestinput::Input hand;
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    bool started = false;
    ScratchFolder scratch;
};

}  // namespace

TEST_F(ZoomBoxUnderX, TheBoxTakesNoTypingAndZoomsAreChosenFromItsListUnderWindowManager) {
    const std::string level = write_demo_level(std::filesystem::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    ZtDrawWindow* painting = ZtDrawWindow::inq_curr_window();
    ASSERT_NE(painting, nullptr);
    ZtDrawCanvas* canvas = painting->inq_drawcanvas();
    ASSERT_TRUE(comes([&] { return canvas->inq_displaydraw() != nullptr; }));
    auto* box =
        painting->inq_bar()->findChild<QComboBox*>(QString::number(ZtDrawWindowBar::zoom_box_id));
    ASSERT_NE(box, nullptr);
    const auto at = [&](double factor) {
        return std::abs(canvas->inq_zoom_factor() - factor) < 1e-6;
    };
    canvas->zoom_abs_ui(100);
    ASSERT_TRUE(comes([&] { return box->currentText() == QStringLiteral("100%"); }));

    // The level's browser is the current window, as after a click on it.
    auto* browser = dynamic_cast<KRVWindow*>(PGBrowserWindow_PBC::inq_curr_window());
    ASSERT_NE(browser, nullptr);
    auto* browser_frame = qobject_cast<QMdiSubWindow*>(browser->inq_frame_widget());
    ASSERT_NE(browser_frame, nullptr);
    app.inq_main_frame()->inq_mdi_area()->setActiveSubWindow(browser_frame);
    ASSERT_TRUE(comes([&] { return KRVWindow_PBC::inq_main_window() == browser; }));
    QLineEdit* field = box->lineEdit();
    QPoint into;
    ASSERT_TRUE(point_into(
        field, [&] { return field->rect().center(); }, into))
        << "the zoom box is on screen, uncovered";

    ASSERT_TRUE(hand.click(into.x(), into.y()));
    ASSERT_TRUE(comes([&] {
        return KRVWindow_PBC::inq_main_window() == painting &&
               (QApplication::focusWidget() == box ||
                QApplication::focusWidget() == box->lineEdit());
    })) << "the keyboard is not in the box";
    // Typed over what the box reads, and entered: nothing is taken.
    ASSERT_TRUE(hand.key("Control_L", true) && hand.tap("a") && hand.key("Control_L", false));
    ASSERT_TRUE(hand.tap("2") && hand.tap("5") && hand.tap("0") && hand.tap("BackSpace") &&
                hand.tap("Return"));
    // Down chooses the entry after "100%": the keys above have all been
    // taken by the time it is.
    ASSERT_TRUE(hand.tap("Down"));
    EXPECT_TRUE(comes([&] { return at(2.0); }))
        << "the painting is at " << canvas->inq_zoom_factor() * 100 << " %";
    EXPECT_EQ(box->currentText().toStdString(), "200%");

    // The list opened with a click on the box's arrow; "400%" clicked in it.
    QPoint arrow;
    ASSERT_TRUE(point_into(
        box, [&] { return QPoint(box->width() - 6, box->height() / 2); }, arrow));
    ASSERT_TRUE(hand.click(arrow.x(), arrow.y()));
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(comes([&] { return list->isVisible(); })) << "the list never opened";
    const QModelIndex entry = list->model()->index(box->findText("400%"), 0);
    const QPoint on_entry = list->viewport()->mapToGlobal(list->visualRect(entry).center());
    ASSERT_TRUE(comes([&] { return QApplication::widgetAt(on_entry) == list->viewport(); }));
    ASSERT_TRUE(hand.click(on_entry.x(), on_entry.y()));
    EXPECT_TRUE(comes([&] { return at(4.0) && !list->isVisible(); }))
        << "the painting is at " << canvas->inq_zoom_factor() * 100 << " %";
    EXPECT_EQ(box->currentText().toStdString(), "400%");

    // The choice gave the keyboard back to the drawing: its zoom-out key.
    ASSERT_TRUE(hand.tap("minus"));
    EXPECT_TRUE(comes([&] { return at(2.0); }))
        << "the painting is at " << canvas->inq_zoom_factor() * 100 << " %";
    EXPECT_TRUE(comes([&] { return box->currentText() == QStringLiteral("200%"); }))
        << box->currentText().toStdString();
}
