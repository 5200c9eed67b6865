// The Inspector (View > Properties, Alt+Enter, or a double-click on a key)
// on a real X display under a window manager: it opens whole on the screen,
// its frame included and at the size its page gives it, beside the main
// frame where there is room, and never over the main frame's File and Edit
// menus, which a click must still reach. Opened by a double-click on a cell,
// it leaves the cell's whole column in sight, where the next key goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DrawingWindowAppSupport.h"
#include "OrvaneTestSupport.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/NodeDropTarget.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ClicksTaken.h"
#include "tests/fixtures/FramedWindows.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/MenuPlaces.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

using namespace orvanetest;

namespace {

constexpr int id_new_inspector_under_wm = 57600;

}  // namespace

TEST(InspectorPlacementUnderWindowManager, OpensWholeBesideTheMainFrameAndOffItsMenus) {
    KRVAppTestHarness harness;
    xtestinput::Input hand;
    window_manager::Display wm;
    if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
        GTEST_SKIP() << lacking;
    }
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new_inspector_under_wm));
    KRVMainFrame* main = app.inq_main_frame();
    const QRect screen = main->screen()->availableGeometry();
    const auto comes = [&](const std::function<bool()>& done) {
        return harness_hand::comes(harness, done);
    };
    struct Case {
        const char* main_frame;
        bool maximized;
        QRect geometry;
    };
    const Case cases[] = {
        // Room for the Inspector at its right on any screen the tests run
        // on (1000 x 700 on one of 1600 x 1000).
        {"with room at its right", false,
         QRect(20, 40, screen.width() - 600, screen.height() - 300)},
        {"filling the screen", true, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main_frame);
        // Each case opens an Inspector of its own for the first time.
        if (InspectorWindow_PBC::inq_exists()) {
            InspectorWindow_PBC::inq_inspector_window()->order_out();
            InspectorWindow_PBC::destroy_inspector_window();
        }
        if (c.maximized) {
            main->showMaximized();
        } else {
            main->showNormal();
            main->setGeometry(c.geometry);
        }
        main->activateWindow();
        const auto up = [&] {
            return framed(main) && QApplication::activeWindow() == main &&
                   main->isMaximized() == c.maximized &&
                   (c.maximized ? frame_on_screen(main).width() >= screen.width() - 8
                                : main->geometry().size() == c.geometry.size());
        };
        ASSERT_TRUE(comes(up)) << "the main frame never came up so";
        // The menus are read from the program, and the Inspector placed by
        // what it knows: both once the main frame is where it stays.
        ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
        ASSERT_TRUE(up()) << "the main frame did not stay so";
        const QRect menus = menu_titles_on_screen(main->menuBar(), {"File", "Edit"});
        ASSERT_FALSE(menus.isEmpty());

        // Alt+Enter, by the hand on the keyboard.
        ASSERT_TRUE(hand.key("Alt_L", true) && hand.tap("Return") && hand.key("Alt_L", false));
        InspectorWindow* inspector = nullptr;
        ASSERT_TRUE(comes([&] {
            inspector = InspectorWindow::inq_inspector_window();
            return inspector != nullptr && framed(inspector->inq_frame_widget());
        })) << "the Inspector never came up";
        QWidget* frame = inspector->inq_frame_widget();
        // Filled in once up, it may grow, and a window placed before it was
        // framed is placed again once it is: it is judged as it stays.
        ASSERT_TRUE(placed_windows::settled(frame)) << "the Inspector never came to rest";
        EXPECT_TRUE(comes([&] { return screen.contains(frame_on_screen(frame)); }))
            << frame_on_screen(frame).x() << "," << frame_on_screen(frame).y() << " "
            << frame_on_screen(frame).width() << "x" << frame_on_screen(frame).height();
        EXPECT_FALSE(frame_on_screen(frame).intersects(menus)) << "covers the File and Edit menus";
        if (!c.maximized) {
            EXPECT_GT(frame_on_screen(frame).left(), frame_on_screen(main).right())
                << "not beside the main frame";
        }
    }
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->order_out();
    }
    app.terminated();
}

// As a user meets it: the example scene open, the main frame where it first
// opens or filling the screen, and the Inspector opened on a key of the
// Move column, by Alt+Enter with the key chosen or by a double-click on it.
// The key's page makes the Inspector wider than it is empty; it is judged
// with that page in it. Opened by a double-click, it leaves the cell the
// double-click opened for typing in sight.
TEST(InspectorPlacementUnderWindowManager, OpensWholeOffTheMenusFilledWithAKeysPage) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) != "xcb") {
        GTEST_SKIP() << "needs a real X display";
    }
    ExampleInOrvane e("inspector-under-wm");
    ASSERT_NE(e.ui, nullptr);
    xtestinput::Input hand;
    window_manager::Display wm;
    if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
        GTEST_SKIP() << lacking;
    }
    const auto comes = [&](const std::function<bool()>& done) {
        return harness_hand::comes(e.harness, done);
    };
    // Two clicks at one place make a double-click however long the
    // program takes over the first (a busy machine is no slow hand).
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(600000);
    const std::unique_ptr<QStyleHints, std::function<void(QStyleHints*)>> restore(
        hints, [interval](QStyleHints* h) { h->setMouseDoubleClickInterval(interval); });
    KRVMainFrame* main = e.app.inq_main_frame();
    ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }));
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    // Where the program first put it, before any case moves it.
    const QRect first_place = main->geometry();
    const QRect screen = main->screen()->availableGeometry();

    ASSERT_NE(e.move, nullptr);
    KeyCell* key = nullptr;
    for (KRVObject* o : *e.move->inq_translate_subcolumn()->inq_sub_column_list()) {
        auto* track = dynamic_cast<NumericSubColumn*>(o);
        if (key == nullptr && track != nullptr && track->inq_first_key() != nullptr) {
            key = track->inq_first_key();
        }
    }
    ASSERT_NE(key, nullptr);
    auto* shown = dynamic_cast<DisplayNumericKeyCell*>(key->inq_display_cell());
    ASSERT_NE(shown, nullptr);
    XSheetWindow* sheet = e.ui->inq_xsheet_window();
    GraphicCanvasView* view = sheet->inq_mdi_frame()->inq_canvas_view();
    // Where a hand points in the key's cell, on the screen: at its number
    // to open it, at its right end to choose it. The two lie far enough
    // apart that a click at one and then the other is never taken for a
    // double-click.
    const auto key_on_screen = [&](bool number) {
        const KRVRectangle r = shown->inq_bounds().inq_rectangle();
        const double x = number ? r.inq_left() + shown->inq_numeric_display()->inq_value_width() / 2
                                : r.inq_right() - 6;
        const Vector2 at(x, (r.inq_bottom() + r.inq_top()) / 2);
        return view->viewport()->mapToGlobal(view->canvas2widget(at).toPoint());
    };
    const auto filled = [](InspectorWindow* w) {
        return w != nullptr && w->inq_tab_count() > 0 && !w->inq_showing_blank_view();
    };

    struct Case {
        const char* how;
        bool maximized;
        bool double_click;
        bool key_at_right;  // the sheet moved so the key lies at the main frame's right
    };
    const Case cases[] = {
        {"first place, Alt+Enter", false, false, false},
        {"first place, double-click", false, true, false},
        {"maximised, Alt+Enter", true, false, false},
        {"maximised, double-click", true, true, false},
        {"first place, double-click on a key at the right", false, true, true},
        {"maximised, double-click on a key at the right", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case opens an Inspector of its own for the first time, on the
        // key chosen afresh.
        if (InspectorWindow_PBC::inq_exists()) {
            InspectorWindow_PBC::inq_inspector_window()->order_out();
            InspectorWindow_PBC::destroy_inspector_window();
        }
        sheet->inq_main_canvas()->unselect_all_redisplay();
        if (c.maximized) {
            main->showMaximized();
        } else {
            main->showNormal();
            main->setGeometry(first_place);
        }
        main->activateWindow();
        const auto up = [&] {
            return framed(main) && QApplication::activeWindow() == main &&
                   main->isMaximized() == c.maximized &&
                   (c.maximized ? frame_on_screen(main).width() >= screen.width() - 8
                                : main->geometry() == first_place);
        };
        ASSERT_TRUE(comes(up)) << "the main frame never came up so";
        // Where the hand clicks and where the menus are is read from the
        // program: only once the main frame is where it stays is that where
        // the X server has them.
        ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
        ASSERT_TRUE(up()) << "the main frame did not stay so";
        // The sheet widened over the window area, as a user makes room
        // for the Move column's keys.
        sheet->make_key_and_order_to_front();
        const QRect area = e.app.inq_mdi_area()->viewport()->rect();
        sheet->inq_mdi_frame()->setGeometry(area);
        if (c.key_at_right) {
            // Where a tool window opens when no side of the main frame has
            // room for it: the key's cell under it.
            const QPoint key = e.app.inq_mdi_area()->viewport()->mapFromGlobal(key_on_screen(true));
            sheet->inq_mdi_frame()->setGeometry(area.translated(area.right() - 40 - key.x(), 0));
        }
        const QPoint at = key_on_screen(c.double_click);
        ASSERT_TRUE(comes([&] { return QApplication::widgetAt(at) == view->viewport(); }))
            << "the key is not in sight";
        const QRect menus = menu_titles_on_screen(main->menuBar(), {"File", "Edit"});
        ASSERT_FALSE(menus.isEmpty());

        if (c.double_click) {
            // The second click only once the first is taken: one sent
            // while the program is still busy with the first can be lost.
            const ClicksTaken taken(view->viewport());
            ASSERT_TRUE(hand.click(at.x(), at.y()));
            ASSERT_TRUE(comes([&] { return taken.count() == 1; }));
            ASSERT_TRUE(hand.click(at.x(), at.y()));
        } else {
            ASSERT_TRUE(hand.click(at.x(), at.y()));
            ASSERT_TRUE(comes([&] { return shown->is_selected(); })) << "the key was not chosen";
            ASSERT_TRUE(hand.key("Alt_L", true) && hand.tap("Return") && hand.key("Alt_L", false));
        }
        InspectorWindow* inspector = nullptr;
        ASSERT_TRUE(comes([&] {
            inspector = InspectorWindow_PBC::inq_exists() ? InspectorWindow::inq_inspector_window()
                                                          : nullptr;
            return inspector != nullptr && framed(inspector->inq_frame_widget()) &&
                   filled(inspector);
        })) << "the Inspector never came up with the key's page";
        QWidget* frame = inspector->inq_frame_widget();
        ASSERT_TRUE(placed_windows::settled(frame)) << "the Inspector never came to rest";
        EXPECT_TRUE(comes([&] { return screen.contains(frame_on_screen(frame)); }))
            << frame_on_screen(frame).x() << "," << frame_on_screen(frame).y() << " "
            << frame_on_screen(frame).width() << "x" << frame_on_screen(frame).height()
            << " on a screen of " << screen.width() << "x" << screen.height();
        // As it stays: every event the opening brought has been taken.
        e.harness.run_idle_pass();
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(frame_on_screen(frame)));
        EXPECT_FALSE(frame_on_screen(frame).intersects(menus)) << "covers the File and Edit menus";
        if (c.double_click) {
            // The cell the double-click opened for typing stays in sight,
            // the keyboard still in it.
            auto* editor =
                dynamic_cast<CellTextEditor*>(sheet->inq_main_canvas()->inq_cell_editor());
            ASSERT_NE(editor, nullptr);
            QLineEdit* line = editor->inq_control();
            ASSERT_NE(line, nullptr);
            ASSERT_TRUE(line->isVisible()) << "the cell is not open for typing";
            EXPECT_TRUE(line->hasFocus()) << "the cell lost the keyboard";
            const QRect cell(line->mapToGlobal(QPoint(0, 0)), line->size());
            EXPECT_FALSE(frame_on_screen(frame).intersects(cell))
                << "covers the cell being typed into at " << cell.x() << "," << cell.y();
            EXPECT_EQ(QApplication::widgetAt(cell.center()), line);
            ASSERT_TRUE(hand.tap("Escape"));
        }
    }
    if (InspectorWindow_PBC::inq_exists()) {
        InspectorWindow_PBC::inq_inspector_window()->order_out();
    }
}

// As the README's shot has it: a new scene, an E/W Move dropped under the
// camera, and a double-click on the E/W cell of frame 1 to key it. The
// Inspector the double-click opens stays clear of the whole E/W column as
// the sheet shows it, frame 12's cell (the next one the README types
// into) among it, and of the cell open for typing.
TEST(InspectorPlacementUnderWindowManager, OpenedFromAKeyItLeavesTheKeysColumnInSight) {
    KRVAppTestHarness harness;
    xtestinput::Input hand;
    window_manager::Display wm;
    if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
        GTEST_SKIP() << lacking;
    }
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    const auto comes = [&](const std::function<bool()>& done) {
        return harness_hand::comes(harness, done);
    };
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(600000);
    const std::unique_ptr<QStyleHints, std::function<void(QStyleHints*)>> restore(
        hints, [interval](QStyleHints* h) { h->setMouseDoubleClickInterval(interval); });
    ASSERT_TRUE(harness.choose_menu_item(id_new_inspector_under_wm));
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    KRVMainFrame* main = app.inq_main_frame();
    ASSERT_TRUE(comes([&] { return framed(main) && QApplication::activeWindow() == main; }));
    ASSERT_TRUE(placed_windows::settled(main)) << "the main frame never came to rest";
    const QRect screen = main->screen()->availableGeometry();

    // The E/W Move dropped just under the camera.
    CNodeGraph* graph = ui->inq_scene()->inq_graph();
    CNodeCamera* camera = nullptr;
    for (KRVObject* o : *graph->inq_nodes_list()) {
        camera = camera != nullptr ? camera : dynamic_cast<CNodeCamera*>(o);
    }
    ASSERT_NE(camera, nullptr);
    GraphicCanvas_PBC* graph_canvas = ui->inq_graph_window()->get_canvas();
    const Vector2 under =
        graph_canvas->canvas2screen(camera->inq_position() + Vector2(0, -3 * camera->inq_height()));
    NodeDropTarget target(ui->inq_graph_window());
    ASSERT_TRUE(target.drop(
        KRVDragPayload::from_text(NodeDropTarget::format_name, KRVString("CNodeEWTranslate ")),
        Vector2(under.x, graph_canvas->inq_s_area().inq_height() - under.y)));
    CNodeEWTranslate* move = nullptr;
    for (KRVObject* o : *graph->inq_nodes_list()) {
        move = move != nullptr ? move : dynamic_cast<CNodeEWTranslate*>(o);
    }
    ASSERT_NE(move, nullptr);
    harness.run_idle_pass();
    SubColumn* east = move->inq_subcolumn(1);
    ASSERT_NE(east, nullptr);
    DisplaySubColumn* east_track = east->inq_display_graphic();
    ASSERT_NE(east_track, nullptr);
    DisplayColumn* column = east_track->inq_container();
    ASSERT_NE(column, nullptr);

    XSheetWindow* sheet = ui->inq_xsheet_window();
    sheet->make_key_and_order_to_front();
    GraphicCanvasView* view = sheet->inq_mdi_frame()->inq_canvas_view();
    harness.run_idle_pass();
    const auto on_screen = [&](const KRVRectangle& r) {
        const QPointF a = view->canvas2widget(Vector2(r.inq_left(), r.inq_top()));
        const QPointF b = view->canvas2widget(Vector2(r.inq_right(), r.inq_bottom()));
        const QRect inside =
            QRect(a.toPoint(), b.toPoint()).normalized().intersected(view->viewport()->rect());
        return QRect(view->viewport()->mapToGlobal(inside.topLeft()), inside.size());
    };
    const QRect frame_12 = on_screen(east_track->inq_bounds_for_row(12));
    ASSERT_FALSE(frame_12.isEmpty()) << "frame 12's cell is not in sight to begin with";
    const QRect cell_1 = on_screen(east_track->inq_bounds_for_row(1));
    const QPoint at = cell_1.center();
    ASSERT_TRUE(comes([&] { return QApplication::widgetAt(at) == view->viewport(); }))
        << "frame 1's cell is not in sight";
    {
        const ClicksTaken taken(view->viewport());
        ASSERT_TRUE(hand.click(at.x(), at.y()));
        ASSERT_TRUE(comes([&] { return taken.count() == 1; }));
        ASSERT_TRUE(hand.click(at.x(), at.y()));
    }
    InspectorWindow* inspector = nullptr;
    ASSERT_TRUE(comes([&] {
        inspector =
            InspectorWindow_PBC::inq_exists() ? InspectorWindow::inq_inspector_window() : nullptr;
        return inspector != nullptr && framed(inspector->inq_frame_widget()) &&
               inspector->inq_tab_count() > 0 && !inspector->inq_showing_blank_view();
    })) << "the Inspector never came up with the key's page";
    QWidget* frame = inspector->inq_frame_widget();
    ASSERT_TRUE(placed_windows::settled(frame)) << "the Inspector never came to rest";
    harness.run_idle_pass();
    QApplication::processEvents();
    const QRect inspector_frame = frame_on_screen(frame);
    const QRect column_shown = on_screen(column->inq_bounds().inq_rectangle());
    // The exposure sheet's window, as it shows inside the main frame.
    QWidget* sheet_window = sheet->inq_mdi_frame();
    while (sheet_window != nullptr && qobject_cast<QMdiSubWindow*>(sheet_window) == nullptr) {
        sheet_window = sheet_window->parentWidget();
    }
    ASSERT_NE(sheet_window, nullptr);
    const QRect sheet_shown(
        sheet_window->parentWidget()->mapToGlobal(sheet_window->geometry().topLeft()),
        sheet_window->size());
    EXPECT_TRUE(screen.contains(inspector_frame))
        << inspector_frame.x() << "," << inspector_frame.y() << " " << inspector_frame.width()
        << "x" << inspector_frame.height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_FALSE(inspector_frame.intersects(frame_12))
        << "covers frame 12's cell at " << frame_12.x() << "," << frame_12.y();
    EXPECT_FALSE(inspector_frame.intersects(column_shown))
        << "covers the E/W Move column, " << column_shown.x() << "," << column_shown.y() << " "
        << column_shown.width() << "x" << column_shown.height() << ", from " << inspector_frame.x()
        << "," << inspector_frame.y() << " " << inspector_frame.width() << "x"
        << inspector_frame.height();
    // Beside the sheet it serves, which has room at its left on either
    // screen, its page filled in included.
    EXPECT_FALSE(inspector_frame.intersects(sheet_shown))
        << "covers the exposure sheet's window, " << sheet_shown.x() << "," << sheet_shown.y()
        << " " << sheet_shown.width() << "x" << sheet_shown.height();
    auto* editor = dynamic_cast<CellTextEditor*>(sheet->inq_main_canvas()->inq_cell_editor());
    ASSERT_NE(editor, nullptr);
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible() && line->hasFocus()) << "the cell is not open for typing";
    ASSERT_TRUE(hand.tap("Escape"));
    InspectorWindow_PBC::inq_inspector_window()->order_out();
    app.terminated();
}
