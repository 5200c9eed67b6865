// The exposure-sheet window: an MDI child of the main frame showing its
// scene's sheet, with the header form, the dialog bar, the edit commands
// and scrolling through its view.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVSplitter_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "scene/KRVScene.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetCellEditor.h"
#include "xsheet/ui/XSheetDialogBar_qt.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetScribbleTool.h"
#include "xsheet/ui/XSheetScrollHandler.h"
#include "xsheet/ui/XSheetToolkit_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

TEST(XSheetWindow, IsAChildOfTheMainFrameAndActivatingItMakesItsSceneCurrent) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* first = app.inq_current_ui_scene();
    app.new_scene();
    UIKRVScene* second = app.inq_current_ui_scene();
    ASSERT_NE(first, second);
    XSheetWindow* window = first->inq_xsheet_window();
    EXPECT_EQ(window->inq_xsheet(), first->inq_scene()->inq_xsheet());
    EXPECT_EQ(window->inq_ui_scene(), first);
    ASSERT_NE(window->inq_display_xsheet(), nullptr);
    EXPECT_EQ(window->inq_display_xsheet()->inq_xsheet(), window->inq_xsheet());
    auto* frame = qobject_cast<QMdiSubWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), app.inq_mdi_area());

    // The second scene is current at this point, so the check can pass only if bringing the first
    // scene's window to the front switches the scene. The event pass lets the activation arrive.
    window->make_key_and_order_to_front();
    harness.process_events();
    EXPECT_EQ(app.inq_current_ui_scene(), first);
    app.terminated();
}

TEST(XSheetWindow, TheEditedMarkShowsInTheFrameTitle) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    QWidget* frame = window->inq_frame_widget();
    EXPECT_FALSE(frame->isWindowModified());
    ASSERT_TRUE(harness.choose_menu_item(51057));  // XSheet > Add Notes Column
    // Both flags are read after an idle pass, and the frame was checked as unmodified beforehand,
    // so the mark must come from the added column.
    harness.run_idle_pass();
    EXPECT_TRUE(window->inq_document_edited());
    EXPECT_TRUE(frame->isWindowModified());
    app.terminated();
}

namespace {

// An open scene's exposure-sheet window in a started program.
struct OpenWindow {
    // The outcome of the start is kept in a flag because a fatal gtest assertion cannot be used in
    // a constructor. A test must therefore check started before it relies on the other members.
    OpenWindow() {
        started = harness.start(app);
        app.new_scene();
        ui_scene = app.inq_current_ui_scene();
        window = ui_scene->inq_xsheet_window();
        header = window->inq_header();
        cover = ui_scene->inq_scene()->inq_cover_sheet();
    }
    // The program is ended while the harness and the program object are both still alive: members
    // are destroyed after this body, in reverse order, the program before the harness.
    ~OpenWindow() { app.terminated(); }

    XSheet* sheet() const { return window->inq_xsheet(); }
    KRVString undo_label() const {
        KRVString label;
        // can_undo fills in the label through its pointer; tests that want just the yes or no pass
        // null.
        ui_scene->can_undo(&label);
        return label;
    }
    // The field loses the focus, as when the user tabs out of it.
    void leave(int id, const char* text) {
        // Setting the text is not enough, as the window acts on a field when it loses the focus.
        // sendEvent delivers the event at once and does not take ownership, so a local event will
        // do and the results can be checked as soon as this returns.
        header->set_text(id, KRVString(text));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(header->find_control(id), &out);
    }

    KRVAppTestHarness harness;
    OrvaneApp app;
    bool started = false;
    UIKRVScene* ui_scene = nullptr;
    XSheetWindow* window = nullptr;
    XSheetHeader* header = nullptr;
    CoverSheet* cover = nullptr;
};

// Records what the window asks of the cell editor.
class FakeEditor : public XSheetCellEditor {
  public:
    void set_cell(BaseDisplayCell* cell) override { m_cell = cell; }
    BaseDisplayCell* inq_cell() const override { return m_cell; }
    void set_text(const KRVString&) override {}
    void start_edit(const KRVRectangle&) override { editing = true; }
    void place(const KRVRectangle&) override {}
    // Forgetting the cell here matters: the window ends an edit only while a cell is bound, so a
    // later resign, undo or redo adds no further end code.
    void finish(int end_code) override {
        finished.push_back(end_code);
        editing = false;
        m_cell = nullptr;
    }
    KRVString take_text() override { return {}; }
    bool is_editing() const override { return editing; }
    void follow_scroll() override { ++follows; }
    // Refusing while no edit is open is what lets the window pass a command on to the key
    // clipboard. Accepted commands are recorded in order of arrival.
    bool edit_command(EditCommand command) override {
        if (!editing) {
            return false;
        }
        commands.push_back(command);
        return true;
    }

    bool editing = false;
    int follows = 0;
    std::vector<int> finished;
    std::vector<EditCommand> commands;

  private:
    BaseDisplayCell* m_cell = nullptr;
};

}  // namespace

TEST(XSheetWindow, HasItsHeaderHiddenUntilAskedAndItsBarOffersTheThreeModes) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    EXPECT_EQ(w.window->inq_title(), KRVString("XSheet - Untitled"));
    KRVSplitter* splitter = w.window->inq_mdi_frame()->inq_splitter();
    EXPECT_FALSE(w.header->isVisible());
    int height = -1;
    int minimum = -1;
    splitter->inq_row_info(0, height, minimum);
    EXPECT_EQ(height, 0);

    EXPECT_TRUE(w.harness.choose_menu_item(51021));  // Show Header Area
    splitter->inq_row_info(0, height, minimum);
    EXPECT_TRUE(w.header->isVisible());
    // The shown row takes both its height and its minimum from the form's size hint, so it cannot
    // be made smaller than the form asks for.
    EXPECT_EQ(height, w.header->sizeHint().height());
    EXPECT_EQ(minimum, w.header->sizeHint().height());
    EXPECT_TRUE(w.harness.choose_menu_item(51020));  // Hide Header Area
    splitter->inq_row_info(0, height, minimum);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(w.header->isVisible());

    XSheetDialogBar* bar = w.window->inq_mdi_frame()->inq_dialog_bar_form();
    auto* modes = bar->control<QComboBox>(XSheetDialogBar::lightbox_id);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(0), "All frames");
    EXPECT_EQ(modes->itemText(1), "Break down");
    EXPECT_EQ(modes->itemText(2), "Keys only");
    EXPECT_EQ(modes->currentIndex(), 0);
    EXPECT_FALSE(bar->inq_check(XSheetDialogBar::insert_mode_id));
    auto* insert = bar->control<QCheckBox>(XSheetDialogBar::insert_mode_id);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->text(), "Insert Mode Editing");
    // Setting the index from code does not send activated in Qt, which is kept for choices by the
    // user, so the signal is sent by hand. The list counts from 0 and the modes from 1: index 2,
    // Keys only, is mode 3.
    modes->setCurrentIndex(2);
    emit modes->activated(2);
    EXPECT_EQ(w.window->inq_lightbox_mode(), 3);
}

TEST(XSheetWindow, ClosingHidesItAndTheViewMenuBringsBackTheSameWindow) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    // The shown header and mode 2 differ from the state a window starts in, so finding them again
    // after the reopening shows that the window was hidden and not built anew.
    w.window->show_header_area();
    w.window->change_lightbox_mode(2);
    w.window->inq_frame_widget()->close();
    w.harness.process_events();
    EXPECT_FALSE(w.window->inq_is_visible());
    EXPECT_EQ(w.ui_scene->inq_xsheet_window(), w.window);

    EXPECT_TRUE(w.harness.choose_menu_item(51075));  // View > XSheet
    w.harness.process_events();
    EXPECT_TRUE(w.window->inq_is_visible());
    EXPECT_EQ(w.ui_scene->inq_xsheet_window(), w.window);
    EXPECT_TRUE(w.header->isVisible());
    EXPECT_EQ(w.window->inq_lightbox_mode(), 2);
    EXPECT_NE(w.window->inq_display_xsheet(), nullptr);
}

TEST(XSheetWindow, TheHeaderFieldsKeepTheirValuesAndRecordOnlyRealChanges) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    w.window->show_header_area();
    w.window->change_frame(5);
    ASSERT_EQ(w.ui_scene->inq_current_frame(), 5);
    const int length = w.sheet()->inq_scene_length();

    // Production keeps what was typed and leaves the frame alone.
    w.leave(XSheetHeader::production_id, "Rainy Day");
    EXPECT_EQ(w.cover->inq_string(1), KRVString("Rainy Day"));
    EXPECT_TRUE(w.cover->inq_needs_saving());
    EXPECT_EQ(w.ui_scene->inq_current_frame(), 5);
    EXPECT_EQ(w.header->inq_text(XSheetHeader::production_id), KRVString("Rainy Day"));

    // Footage: leaving it unchanged records nothing.
    w.leave(XSheetHeader::footage_id, std::to_string(length).c_str());
    // Nothing can be undone at this point, which also shows that the production text marked the
    // cover sheet for saving without making an undo entry.
    EXPECT_FALSE(w.ui_scene->can_undo(nullptr));
    // The fraction is cut off, not rounded: 160.9 is stored and shown as 160.
    w.leave(XSheetHeader::footage_id, "160.9");
    EXPECT_EQ(w.sheet()->inq_scene_length(), 160);
    EXPECT_EQ(w.undo_label(), KRVString("Change length"));
    EXPECT_EQ(w.header->inq_text(XSheetHeader::footage_id), KRVString("160"));

    // Text that is not a number is refused, in the words the cover sheet
    // refuses a length with, and the stored length shown.
    w.leave(XSheetHeader::footage_id, " lots ");
    EXPECT_EQ(w.sheet()->inq_scene_length(), 160);
    EXPECT_EQ(w.header->inq_text(XSheetHeader::footage_id), KRVString("160"));
    EXPECT_EQ(w.harness.ui().inq_questions().back().message,
              KRVString("\"lots\" is not a number: the value stays 160."));

    // Frame moves the current frame.
    w.leave(XSheetHeader::frame_id, "12");
    EXPECT_EQ(w.ui_scene->inq_current_frame(), 12);
}

// Footage shows the whole length in frames, however long, and a length
// below one frame is refused saying so; the longest length undoes in one
// step.
TEST(XSheetWindow, FootageShowsWholeFramesAndRefusesLengthsBelowOneFrame) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    w.window->show_header_area();
    const int length = w.sheet()->inq_scene_length();
    struct Case {
        const char* typed;
        int length;
        const char* shown;
        const char* refusal;
    };
    // The refusals come first because they must leave nothing to undo, while accepting 1000000
    // makes an entry. A null shown stands for the starting length, and a null refusal means that
    // no message may appear.
    const Case cases[] = {
        {"-5", length, nullptr, "A scene must be at least 1 frame long."},
        {"0", length, nullptr, "A scene must be at least 1 frame long."},
        {"1000000", 1000000, "1000000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Messages pile up over the cases, so the count from before is compared: exactly one more
        // for a refusal, none for an accepted length.
        const size_t asked = w.harness.ui().inq_questions().size();
        w.leave(XSheetHeader::footage_id, c.typed);
        EXPECT_EQ(w.sheet()->inq_scene_length(), c.length);
        const std::string shown = c.shown != nullptr ? c.shown : std::to_string(length);
        EXPECT_EQ(w.header->inq_text(XSheetHeader::footage_id).str(), shown);
        if (c.refusal != nullptr) {
            ASSERT_EQ(w.harness.ui().inq_questions().size(), asked + 1);
            EXPECT_EQ(w.harness.ui().inq_questions().back().message.str(), c.refusal);
            EXPECT_FALSE(w.ui_scene->can_undo(nullptr));
        } else {
            EXPECT_EQ(w.harness.ui().inq_questions().size(), asked);
        }
    }
    ASSERT_TRUE(w.harness.choose_menu_item(57643));  // Edit > Undo
    EXPECT_EQ(w.sheet()->inq_scene_length(), length);
    EXPECT_EQ(w.header->inq_text(XSheetHeader::footage_id).str(), std::to_string(length));
}

TEST(XSheetWindow, EditCommandsGoToTheOpenCellEditorElseToTheKeyClipboard) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    // The canvas takes over the editor; the plain pointer is kept to look into it and holds good
    // while the canvas keeps the editor.
    auto owned = std::make_unique<FakeEditor>();
    FakeEditor* editor = owned.get();
    w.window->inq_main_canvas()->set_cell_editor(std::move(owned));
    EXPECT_EQ(w.window->inq_display_xsheet()->inq_cell_editor(), editor);

    // The fake is installed but idle here, so it would refuse the commands; they still count as
    // handled and none is recorded.
    EXPECT_TRUE(w.window->handle_command(57635)) << "the key clipboard takes the cut";
    EXPECT_TRUE(w.window->handle_command(51002));
    EXPECT_TRUE(editor->commands.empty());

    // With an edit open the same ids reach the editor: 57635 as cut, 57634 as copy, 57637 as paste
    // and 51002 as clear.
    editor->editing = true;
    using Command = XSheetCellEditor::EditCommand;
    EXPECT_TRUE(w.window->handle_command(57635));
    EXPECT_TRUE(w.window->handle_command(57634));
    EXPECT_TRUE(w.window->handle_command(57637));
    EXPECT_TRUE(w.window->handle_command(51002));
    EXPECT_EQ(editor->commands,
              (std::vector<Command>{Command::cut, Command::copy, Command::paste, Command::clear}));
}

TEST(XSheetWindow, AnEditEndsWhenTheWindowResignsAndFollowsAVerticalScroll) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    auto owned = std::make_unique<FakeEditor>();
    FakeEditor* editor = owned.get();
    w.window->inq_main_canvas()->set_cell_editor(std::move(owned));
    w.window->add_empty_column();
    auto* column = static_cast<Column*>(w.sheet()->inq_sub_column_list()->inq_first());
    BaseDisplayCell* cell = column->inq_header_cell()->inq_display_cell();
    ASSERT_NE(cell, nullptr);

    w.window->resigned_main();
    EXPECT_TRUE(editor->finished.empty()) << "no cell bound";
    // The bound cell makes the difference: with none the window leaves the editor alone, with one
    // it ends the edit with code 0.
    editor->set_cell(cell);
    editor->editing = true;
    w.window->resigned_main();
    EXPECT_EQ(editor->finished, std::vector<int>{0});

    // The edit is already over, yet the scroll is still passed on to the editor. The fake counts
    // the call whether or not it is editing.
    w.window->inq_xsheet_scroll_handler()->did_scroll(-1, 0.5);
    EXPECT_EQ(editor->follows, 1);
}

TEST(XSheetWindow, TheScrollBarAndADragHeldBelowTheViewScrollByRows) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    w.window->change_length(300);
    GraphicCanvasView* view = w.window->inq_mdi_frame()->inq_canvas_view();
    DisplayXSheet* display = w.window->inq_display_xsheet();
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->minimum());
    // The widget's bar runs downward, with its maximum at the last rows, the reverse of the
    // handler's positions, where 1.0 is the top.
    bar->setValue(bar->maximum());
    EXPECT_GT(display->inq_first_shown_row(), 200);
    bar->setValue(bar->minimum());
    EXPECT_EQ(display->inq_first_shown_row(), 1);

    const KRVRectangle area = w.window->inq_main_canvas()->inq_area();
    const double x = area.inq_left() + 20;
    w.harness.press(view, Vector2(x, area.inq_bottom() + 30));
    // The press starts inside the view and the pointer is then held 1.6 rows below it. With the
    // half-row rule that makes one row, so the one autoscroll step that comes as the time advances
    // leads from row 1 to row 2.
    w.harness.move_to(view, Vector2(x, area.inq_bottom() - 1.6 * display->inq_row_height()));
    w.harness.advance_time(0.06);
    EXPECT_EQ(display->inq_first_shown_row(), 2);
    w.harness.release(view, Vector2(x, area.inq_bottom() + 30));
}

TEST(XSheetWindow, TheFrameGoesThroughTheTrimsAndStopsAtTheLastFrame) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    w.window->show_header_area();
    w.cover->set_start_trim_frames(3);
    // The frame asked for counts from after the start trim, while the scene's current frame
    // includes it: 7 with a trim of 3 is 10, and the header shows 7.
    w.window->change_frame(7);
    EXPECT_EQ(w.ui_scene->inq_current_frame(), 10);
    EXPECT_EQ(w.header->inq_text(XSheetHeader::frame_id), KRVString("7"));
    // -5 is raised to 1 before the trim is added, giving 4.
    w.window->change_frame(-5);
    EXPECT_EQ(w.ui_scene->inq_current_frame(), 4);
    EXPECT_EQ(w.header->inq_text(XSheetHeader::frame_id), KRVString("1"));
    // The current frame is held at the scene length, but the field shows 5000 as asked.
    w.window->change_frame(5000);
    EXPECT_EQ(w.ui_scene->inq_current_frame(), w.sheet()->inq_scene_length());
    EXPECT_EQ(w.header->inq_text(XSheetHeader::frame_id), KRVString("5000"));
}

TEST(XSheetWindow, TwoScenesShareOneToolBarWithABarEach) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    KRVToolBar* shared = XSheetToolkit::inq_shared_tool_bar();
    ASSERT_NE(shared, nullptr);
    // The count is compared with the bars already there, since the shared tool bar comes from a
    // static call and is not tied to one scene.
    const int bars = shared->inq_num_bars();
    w.app.new_scene();
    XSheetWindow* second = w.app.inq_current_ui_scene()->inq_xsheet_window();
    ASSERT_NE(second, w.window);
    EXPECT_EQ(XSheetToolkit::inq_shared_tool_bar(), shared);
    EXPECT_EQ(shared->inq_num_bars(), bars + 1);
    EXPECT_EQ(w.window->inq_xsheet_toolkit()->inq_toolkitui(), shared);
    EXPECT_EQ(second->inq_xsheet_toolkit()->inq_toolkitui(), shared);
    EXPECT_EQ(std::string(w.window->inq_xsheet_toolkit()->inq_description()->name),
              "IDR_XSTOOLKIT");
    QList<QToolBar*> first_bars = w.window->inq_frame_widget()->findChildren<QToolBar*>();
    QList<QToolBar*> second_bars = second->inq_frame_widget()->findChildren<QToolBar*>();
    ASSERT_EQ(first_bars.size(), 1);
    ASSERT_EQ(second_bars.size(), 1);
    // What is shared is the object that manages the bars; each of the two window frames has
    // exactly one Qt tool bar of its own.
    EXPECT_NE(first_bars[0], second_bars[0]);
    EXPECT_NE(KRVToolBar::inq_action(first_bars[0], 2), nullptr);
    EXPECT_NE(KRVToolBar::inq_action(first_bars[0], 3), nullptr);
}

TEST(XSheetWindow, TheToolkitTakesTheDeleteKeysAndLeavesTheRestToTheBase) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    XSheetToolkit* toolkit = w.window->inq_xsheet_toolkit();
    EXPECT_EQ(toolkit->inq_current_tool_id(), 2);
    EXPECT_EQ(toolkit->inq_window(), w.window);
    EXPECT_EQ(toolkit->inq_canvas(), w.window->inq_main_canvas());
    for (int code : {60, 61}) {
        KRVKeyEvent key(code);
        key.set_canvas(w.window->inq_main_canvas());
        // The result tells whether the toolkit used the key: true for 60 and 61, false for 65,
        // which is left to others.
        EXPECT_TRUE(toolkit->handle_keydown(&key)) << code;
    }
    KRVKeyEvent other(65);
    other.set_canvas(w.window->inq_main_canvas());
    EXPECT_FALSE(toolkit->handle_keydown(&other));

    // Tool 3 is the notes scribble tool; other types are the base's.
    std::unique_ptr<GraphicTool> scribble(toolkit->get_tool(3));
    EXPECT_NE(dynamic_cast<XSheetScribbleTool*>(scribble.get()), nullptr);
    BasicToolkit base;
    for (int type : {2, 10, 99}) {
        // The caller owns the tool it gets, hence the unique_ptr. A type may give no tool at all,
        // so the comparison is just whether both sides give one or neither does.
        std::unique_ptr<GraphicTool> ours(toolkit->get_tool(type));
        std::unique_ptr<GraphicTool> theirs(base.get_tool(type));
        EXPECT_EQ(ours == nullptr, theirs == nullptr) << type;
    }
}

TEST(XSheetWindow, UndoAndRedoEndAnOpenCellEditFirst) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    auto owned = std::make_unique<FakeEditor>();
    FakeEditor* editor = owned.get();
    w.window->inq_main_canvas()->set_cell_editor(std::move(owned));
    w.window->add_empty_column();
    auto* column = static_cast<Column*>(w.sheet()->inq_sub_column_list()->inq_last());
    BaseDisplayCell* cell = column->inq_header_cell()->inq_display_cell();
    const KRVString text("typed");
    // Starting the edit through the cell binds it to the editor with no help from the test. undo
    // then ends it with code 0 and the fake drops the cell, so redo finds nothing to end and the
    // list stays at one entry.
    ASSERT_TRUE(cell->start_text_edit(&text));
    ASSERT_EQ(editor->inq_cell(), cell);

    w.window->undo();
    EXPECT_EQ(editor->finished, std::vector<int>{0});
    EXPECT_EQ(editor->inq_cell(), nullptr);
    w.window->redo();
    EXPECT_EQ(editor->finished, std::vector<int>{0}) << "nothing open any more";
}

TEST(XSheetWindow, ShorteningANewSceneDropsTheFrameNumbersPastTheEnd) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    const int length = w.sheet()->inq_scene_length();
    ASSERT_GT(length, 30);
    w.window->change_length(30);
    ASSERT_EQ(w.sheet()->inq_scene_length(), 30);
    // No value is checked after this call: the layout here and the later idle pass simply have to
    // run through with 30 frames. The undo in between brings back the longer sheet, so the
    // shortening is tried twice, once directly and once by redo.
    w.window->inq_display_xsheet()->set_bounds();
    w.app.undo();
    EXPECT_EQ(w.sheet()->inq_scene_length(), length);
    w.app.redo();
    EXPECT_EQ(w.sheet()->inq_scene_length(), 30);
    w.window->inq_display_xsheet()->set_bounds();
    w.harness.run_idle_pass();
}

TEST(XSheetWindow, TheWheelScrollsByRowsAndNeverMovesTheHeaderOrTheFirstColumn) {
    OpenWindow w;
    ASSERT_TRUE(w.started);
    w.window->change_length(300);
    for (int i = 0; i < 12; ++i) {
        w.window->add_empty_column();
    }
    // The added columns and the narrow frame make the sheet wider than the view; without that the
    // sideways wheel would have nowhere to go and the pan would stay 0.
    w.window->inq_frame_widget()->resize(300, 400);
    w.harness.process_events();
    GraphicCanvasView* view = w.window->inq_mdi_frame()->inq_canvas_view();
    XSheetCanvas* canvas = w.window->inq_main_canvas();
    DisplayXSheet* display = w.window->inq_display_xsheet();
    const Vector2 middle = canvas->inq_area().inq_centre();

    w.harness.wheel(view, middle, -2);  // toward the user: later frames
    const int after = display->inq_first_shown_row();
    EXPECT_GT(after, 1);
    EXPECT_EQ(canvas->inq_zoom_xy().y, 0.0);
    // Turning back by 5 after going on by 2 overshoots the start, and the sheet stops at row 1.
    w.harness.wheel(view, middle, 5);
    EXPECT_EQ(display->inq_first_shown_row(), 1);
    EXPECT_EQ(canvas->inq_zoom_xy().y, 0.0);

    w.harness.wheel(view, middle, -1, 1);  // Shift: sideways
    EXPECT_GT(canvas->inq_zoom_xy().x, 0.0);
    EXPECT_EQ(display->inq_first_column()->inq_top_point().x, canvas->inq_zoom_xy().x + 1.0);
    w.harness.wheel(view, middle, 1, 4);  // Control would zoom
    EXPECT_EQ(canvas->inq_zoom(), 1.0);
}
