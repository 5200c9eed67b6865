// The drawing browser worked by a hand on a real X display, with the
// preferences a new user has (the level saved on every change of drawing):
// clicks, Shift-clicks, keys and Drawing > Next reach the browser through the
// X server, one after the other, and each moves the selection, the move
// field and the application's selection together. Offscreen there is no
// server to inject input into, so these run only as the program's onscreen
// test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <filesystem>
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
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVBrowserInfoForm_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "scan/folvane/tests/RingLevels.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"

namespace {

class FolvaneBrowserUnderX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs a real X display";
        }
        if (!hand.ok()) {
            GTEST_SKIP() << hand.why();
        }
        ASSERT_TRUE(harness.start(app));
        auto* prefs = dynamic_cast<FVPrefs*>(app.inq_preferences());
        ASSERT_NE(prefs, nullptr);
        ASSERT_TRUE(prefs->inq_auto_save()) << "a new user's preferences save on every change";

        ASSERT_TRUE(ring_levels::make_level(harness, app, folder / "s.lvl", "S",
                                            ring_levels::numbered(1, 3)));
        ASSERT_EQ(app.inq_drawings()->size(), 3);

        KRVMainFrame* main = app.inq_main_frame();
        ASSERT_NE(main, nullptr);
        main->move(0, 0);
        main->resize(1200, 640);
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
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
    }

    // Where a hand clicks the picture of drawing pos, on the screen.
    QPoint on_image(int pos) const {
        const KRVRectangle cell = window->inq_browser_canvas()->inq_cell(pos);
        const QPointF local = view->canvas2widget(
            cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() - 20));
        return view->viewport()->mapToGlobal(local.toPoint());
    }
    bool click_image(int pos) {
        const QPoint at = on_image(pos);
        return hand.click(at.x(), at.y());
    }
    bool click_menu(QMenuBar* bar, const QString& menu_text, const QString& item_text) {
        QAction* menu_action = nullptr;
        for (QAction* a : bar->actions()) {
            if (a->text().remove('&') == menu_text) {
                menu_action = a;
            }
        }
        if (menu_action == nullptr || menu_action->menu() == nullptr) {
            return false;
        }
        const QPoint title = bar->mapToGlobal(bar->actionGeometry(menu_action).center());
        QMenu* menu = menu_action->menu();
        if (!hand.click(title.x(), title.y()) || !wait_until([&] { return menu->isVisible(); })) {
            return false;
        }
        for (QAction* a : menu->actions()) {
            if (a->text().remove('&').section('\t', 0, 0) == item_text) {
                const QPoint item = menu->mapToGlobal(menu->actionGeometry(a).center());
                return hand.click(item.x(), item.y());
            }
        }
        return false;
    }

    // What the user sees selected: the application's selection, the
    // browser's marked pictures and the move field's name.
    struct Seen {
        int start;
        int end;
        std::string field;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() const {
        int start = -1;
        int end = -1;
        window->inq_browser_canvas()->inq_sel(&start, &end);
        const bool agree = start == app.inq_selection_start() && end == app.inq_selection_end();
        return {agree ? start : -1, agree ? end : -1,
                window->inq_form()->inq_field(2214)->text().toStdString()};
    }
    ::testing::AssertionResult comes_to(const Seen& want) {
        if (wait_until([&] { return seen() == want; })) {
            return ::testing::AssertionSuccess();
        }
        const Seen now = seen();
        return ::testing::AssertionFailure()
               << "shows " << now.start << ".." << now.end << " \"" << now.field << "\", not "
               << want.start << ".." << want.end << " \"" << want.field << "\"";
    }

    xtestinput::Input hand;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder folder;
    KRVAppTestHarness harness;
    FVApp app;
    FVSeqBrowserWindow* window = nullptr;
    GraphicCanvasView* view = nullptr;
};

}  // namespace

TEST_F(FolvaneBrowserUnderX, EveryClickKeyAndNextMovesTheSelectionWhileEachChangeSavesOnScreen) {
    ASSERT_TRUE(click_image(1));
    EXPECT_TRUE(comes_to({1, 2, "S 2"}));
    // The second click is where the browser stopped listening: the save
    // the change of drawing starts must not put the old selection back.
    ASSERT_TRUE(click_image(2));
    EXPECT_TRUE(comes_to({2, 3, "S 3"}));
    ASSERT_TRUE(hand.key("Shift_L", true));
    ASSERT_TRUE(click_image(0));
    ASSERT_TRUE(hand.key("Shift_L", false));
    EXPECT_TRUE(comes_to({0, 3, "S 1"}));
    ASSERT_TRUE(click_image(1));
    EXPECT_TRUE(comes_to({1, 2, "S 2"}));
    ASSERT_TRUE(hand.tap("Home"));
    EXPECT_TRUE(comes_to({0, 1, "S 1"}));
    ASSERT_TRUE(hand.tap("Right"));
    EXPECT_TRUE(comes_to({1, 2, "S 2"}));
    ASSERT_TRUE(click_menu(app.inq_main_frame()->menuBar(), "Drawing", "Next"));
    EXPECT_TRUE(comes_to({2, 3, "S 3"}));
    // Each change of drawing saved the level: nothing is left unsaved.
    EXPECT_FALSE(app.inq_document_changed());
}
