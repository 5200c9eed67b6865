// Which scene the menus reach when windows come and go: after a scene is
// closed, the window left in front belongs to the scene that the commands
// act on. CTest runs these tests again under Xvfb (app_tests_onscreen),
// where the window system decides what is active.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "DrawingWindowAppSupport.h"
#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetFindDialog_qt.h"
#include "xsheet/ui/XSheetFinder.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

using namespace orvanetest;

namespace {

constexpr int id_new_scene_focus_onscreen = 57600;
constexpr int id_open_scene_focus_onscreen = 57601;
constexpr int id_close_scene_focus_onscreen = 57602;
constexpr int id_drawing_window_scene_focus_onscreen = 51074;
constexpr int id_add_notes_column = 51057;
constexpr int id_find = 57636;

int column_count(UIKRVScene* ui) {
    return ui->inq_scene()->inq_xsheet()->inq_sub_column_list()->count();
}

}  // namespace

TEST(SceneFocusOnScreen, ClosingASceneLeavesTheCommandsOnTheSceneInFront) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_focus_onscreen));
    UIKRVScene* a = app.inq_current_ui_scene();
    ASSERT_NE(a, nullptr);
    // One step in A that Undo can take back.
    const int columns = column_count(a);
    ASSERT_TRUE(harness.choose_menu_item(id_add_notes_column));
    ASSERT_EQ(column_count(a), columns + 1);
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_focus_onscreen));
    ASSERT_NE(app.inq_current_ui_scene(), a);
    harness.process_events();
    harness.run_idle_pass();

    // File > Close closes B (unchanged: no question); A's windows are what
    // is left in front.
    ASSERT_TRUE(harness.choose_menu_item(id_close_scene_focus_onscreen));
    harness.process_events();
    harness.run_idle_pass();
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    EXPECT_TRUE(harness.ui().inq_questions().empty());
    EXPECT_EQ(app.inq_current_ui_scene(), a);

    // View > Drawing Window opens A's drawing window, without a click on
    // any of A's windows first.
    ASSERT_TRUE(harness.choose_menu_item(id_drawing_window_scene_focus_onscreen));
    harness.process_events();
    EXPECT_NE(a->inq_swatch_manager()->inq_window(), nullptr);
    // Ctrl+Z reaches A's history: the notes column goes again.
    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    harness.process_events();
    EXPECT_EQ(column_count(a), columns);
    app.terminated();
}

// The Inspector and the Find dialog are tool windows of the main frame: the
// window system keeps them above it when the main frame is clicked, and the
// Inspector opens wholly on the main frame's screen.
TEST(SceneFocusOnScreen, ToolWindowsStayAboveTheMainFrameAndOpenOnScreen) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_focus_onscreen));
    harness.process_events();
    QWidget* main = app.inq_main_frame();
    ASSERT_NE(main->windowHandle(), nullptr);

    // Placed far off to the right and below, as a stored position may be.
    InspectorWindow* inspector = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector, nullptr);
    QWidget* frame = inspector->inq_frame_widget();
    const QRect room = main->screen()->availableGeometry();
    frame->move(room.right() - 40, room.bottom() - 40);
    ASSERT_TRUE(harness.press_key("Alt+Return"));  // View > Properties
    harness.process_events();
    ASSERT_TRUE(frame->isVisible());
    ASSERT_NE(frame->windowHandle(), nullptr);
    EXPECT_EQ(frame->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_TRUE(room.contains(frame->frameGeometry().topLeft()));
    EXPECT_TRUE(room.contains(frame->geometry().bottomRight()));

    ASSERT_TRUE(harness.choose_menu_item(id_find));
    harness.process_events();
    XSheetFindDialog* find = XSheetFinder::inq_finder()->inq_dialog();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    ASSERT_NE(find->windowHandle(), nullptr);
    EXPECT_EQ(find->windowHandle()->transientParent(), main->windowHandle());

    // A click on the main frame activates it; both stay shown.
    main->activateWindow();
    harness.process_events();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(find->isVisible());
    find->hide();
    inspector->order_out();
    app.terminated();
}

// Typing into a cell: Return keeps the text and leaves the editor on the
// cell; Ctrl+Z there, with nothing typed since, is Edit > Undo: it takes
// the kept text back.
TEST(SceneFocusOnScreen, CtrlZInTheCellEditorUndoesTheLastStep) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_focus_onscreen));
    harness.process_events();
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_NE(ui, nullptr);
    XSheetWindow* window = ui->inq_xsheet_window();
    window->make_key_and_order_to_front();
    harness.process_events();
    // The notes track of the "Action" column.
    SubColumn* notes = nullptr;
    for (KRVObject* o : *ui->inq_scene()->inq_xsheet()->inq_sub_column_list()) {
        for (KRVObject* t : *static_cast<Column*>(o)->inq_sub_column_list()) {
            if (auto* n = dynamic_cast<NotesSubColumn*>(t)) {
                notes = n;
            }
        }
    }
    ASSERT_NE(notes, nullptr);
    DisplaySubColumn* shown = notes->inq_display_graphic();
    ASSERT_NE(shown, nullptr);
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    harness.double_click(view, shown->inq_bounds_for_row(2).inq_centre());
    harness.process_events();
    auto* editor = dynamic_cast<CellTextEditor*>(window->inq_main_canvas()->inq_cell_editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->is_editing());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText("walk");
    ASSERT_TRUE(harness.press_key("Return"));
    ASSERT_NE(notes->inq_cell(2), nullptr);
    const CellData* kept = notes->inq_cell(2)->inq_data();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept->inq_string(), nullptr);
    EXPECT_EQ(*kept->inq_string(), KRVString("walk"));
    EXPECT_TRUE(editor->is_editing()) << "Return leaves the editor on the cell";

    line->setFocus();
    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    harness.process_events();
    const BaseCell* cell = notes->inq_cell(2);
    const CellData* data = cell != nullptr ? const_cast<BaseCell*>(cell)->inq_data() : nullptr;
    const KRVString* text = data != nullptr ? data->inq_string() : nullptr;
    EXPECT_TRUE(text == nullptr || *text != KRVString("walk")) << "Ctrl+Z took the text back";
    app.terminated();
}

// A number typed into a cell that is no number is not taken, and the
// sheet's status line says why instead of putting the old value back in
// silence; the next number that is taken clears the line.
TEST(SceneFocusOnScreen, ANumberThatCannotBeReadIsRefusedAndTheStatusLineSaysWhy) {
    ExampleInOrvane e("refused-number");
    ASSERT_NE(e.move, nullptr);
    MoveColumn* move = e.move->inq_translate_subcolumn();
    ASSERT_NE(move, nullptr);
    NumericSubColumn* track = nullptr;
    for (KRVObject* o : *move->inq_sub_column_list()) {
        auto* n = dynamic_cast<NumericSubColumn*>(o);
        if (track == nullptr && n != nullptr && n->inq_first_key() != nullptr) {
            track = n;
        }
    }
    ASSERT_NE(track, nullptr);
    KeyCell* key = track->inq_first_key();
    auto* shown = dynamic_cast<DisplayNumericKeyCell*>(key->inq_display_cell());
    ASSERT_NE(shown, nullptr);
    const double value = static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(0);
    XSheetWindow* window = e.ui->inq_xsheet_window();
    if (QGuiApplication::platformName() == "offscreen") {
        // The offscreen platform makes every window it shows the active
        // one, which a window system leaves to a tool window's owner: with
        // the Inspector shown first, the double-click below only raises it.
        e.app.orderfront_inspector_window();
        e.idle();
    }
    window->make_key_and_order_to_front();
    e.idle();
    const KRVRectangle r = shown->inq_bounds().inq_rectangle();
    const Vector2 first_number(r.inq_left() + shown->inq_numeric_display()->inq_value_width() / 2,
                               (r.inq_bottom() + r.inq_top()) / 2);
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    e.harness.double_click(view, first_number);
    e.harness.process_events();
    auto* editor = dynamic_cast<CellTextEditor*>(window->inq_main_canvas()->inq_cell_editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->is_editing());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->setText("abc");
    ASSERT_TRUE(e.harness.press_key("Return"));
    EXPECT_DOUBLE_EQ(static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(0), value);
    const QString said = window->inq_mdi_frame()->inq_message_text();
    EXPECT_TRUE(said.contains("\"abc\" is not a number")) << said.toStdString();

    line->setFocus();
    line->setText("5");
    ASSERT_TRUE(e.harness.press_key("Return"));
    EXPECT_NE(static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(0), value);
    EXPECT_TRUE(window->inq_mdi_frame()->inq_message_text().isEmpty());
}

// File > Open after closing a scene shows that scene chosen in the folder
// that holds it, and Return opens it again. Under X the key is a real one,
// pressed on the keyboard the window system gives to the panel; offscreen
// it goes to the panel's focus widget.
TEST(SceneFocusOnScreen, TheOpenPanelAfterAClosedSceneReopensItOnReturn) {
    const std::string folder = scratch_folder("reopen-on-return");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_focus_onscreen));
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    ASSERT_TRUE(harness.choose_menu_item(id_close_scene_focus_onscreen));
    harness.process_events();
    ASSERT_TRUE(app.inq_open_scenes().empty());

    xtestinput::Input keyboard;
    const bool real_keys =
        QGuiApplication::platformName() == QStringLiteral("xcb") && keyboard.ok();
    panel_hand::PanelHandServices panels;
    QString listed;
    QStringList chosen;
    bool active = false;
    panels.queue_hand([&](KRVFolderDocumentDialog& panel) {
        listed = panel.inq_folder();
        chosen = panel.inq_selected_paths();
        if (real_keys) {
            active = wait_until([&panel] { return panel.isActiveWindow(); });
            keyboard.tap("Return");
            wait_until([&panel] { return !panel.isVisible(); });
            return;
        }
        QWidget* focus = panel.focusWidget();
        panel_hand::key(focus != nullptr ? focus : panel.inq_path_field(), Qt::Key_Return);
    });
    KRVUIServices::set_ui_services(&panels);
    const bool chose = harness.choose_menu_item(id_open_scene_focus_onscreen);
    KRVUIServices::set_ui_services(&harness.ui());
    ASSERT_TRUE(chose);
    EXPECT_EQ(listed.toStdString(), std::filesystem::path(path).parent_path().string());
    EXPECT_EQ(chosen, QStringList{QString::fromStdString(path)});
    if (real_keys) {
        EXPECT_TRUE(active);
    }
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    EXPECT_EQ(app.inq_current_ui_scene()->inq_scene()->inq_current_file().str(), path);
    app.terminated();
}
