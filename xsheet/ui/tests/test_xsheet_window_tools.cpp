// The exposure sheet's tools on a Qt view: the cell editor's line edit,
// the pointer tool's gestures sent as a hand would, and the scene's undo
// and current frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/OrvaneApp_qt.h"
#include "app/SceneWatcher.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

namespace {

// Presses and releases a key through sendEvent, which runs the widget's handlers before it
// returns, so a test can check the result on its next line. The text matters as well as the key
// code: a line edit inserts the event's text, and a key sent without any, such as Return, acts
// only as a command.
void send_key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Sends one key per character. Qt's codes for letters and digits equal the upper-case Latin
// characters, so 'a' goes out as Qt::Key_A while the text keeps its lower case; '2' has no case
// and passes unchanged.
void type_text(QWidget* w, const QString& text) {
    for (QChar c : text) {
        send_key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

}  // namespace

// Follows one line edit through its ending keys, on a track with a key at frame 9 and none at 5.
// Each step starts from the cell where the step before left the editor, so the order of the keys
// is part of the test.
TEST(CellTextEditorOnView, TheLineEditOnTheViewEndsEditsByItsKeys) {
    KRVAppTestHarness harness;
    ToolSheet s(40, ToolSheet::with_view);
    auto* view = static_cast<GraphicCanvasView*>(s.view.get());
    KeyCell* nine = make_note(s, 9, "nine");

    // Frame 5 holds no key yet, so finding one there afterwards shows that the double-click made
    // it as well as opening the editor.
    harness.double_click(view, s.at(1, 0, 5));
    KeyCell* five = notes_key(s, 5);
    ASSERT_NE(five, nullptr);
    auto* editor = static_cast<CellTextEditor*>(s.editor.get());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->objectName(), QString("230"));
    // The line edit is a child of the viewport, not of the view itself, so its geometry is in
    // viewport coordinates. The position check below relies on this when it compares that geometry
    // with a converted canvas point.
    EXPECT_EQ(line->parentWidget(), view->viewport());
    EXPECT_TRUE(line->isVisibleTo(view));
    EXPECT_EQ(line->focusPolicy(), Qt::ClickFocus);
    // Over the cell: the cell's middle is inside the line edit.
    QPointF middle = view->canvas2widget(s.at(1, 0, 5));
    EXPECT_TRUE(line->geometry().contains(middle.toPoint()));

    type_text(line, "abc");
    send_key(line, Qt::Key_Return);
    EXPECT_EQ(text_of(five), KRVString("abc"));
    EXPECT_EQ(s.undo_label(), KRVString("edit cell text"));
    // Return applies the text but does not move on: the editor is still on frame 5, which is where
    // the Tab below starts from.
    EXPECT_EQ(editor->inq_cell(), five->inq_display_cell());

    // Tab skips the empty frames between and lands on the next key, from frame 5 to frame 9,
    // loading that key's text into the same line edit.
    send_key(line, Qt::Key_Tab);
    EXPECT_EQ(editor->inq_cell(), nine->inq_display_cell());
    EXPECT_EQ(line->text(), QString("nine"));
    // Qt reports Shift and Tab together as Key_Backtab, so that code is sent along with the
    // modifier.
    send_key(line, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor->inq_cell(), five->inq_display_cell());
    EXPECT_EQ(line->text(), QString("abc"));

    // Text over the limit is cut, not refused: of 300 characters the cell keeps the first 254.
    // Key_Enter is the keypad's key, a different code from the Key_Return used above, and has to
    // apply the text too.
    line->setText(QString(300, QChar('y')));
    send_key(line, Qt::Key_Enter);
    EXPECT_EQ(text_of(five).str(), std::string(254, 'y'));
}

// What a person types into a cell replaces the text the editor opens
// with, however the editor came to the cell: a double-click, Return staying
// on the cell, Tab going on to the next key.
TEST(CellTextEditorOnView, TypingReplacesTheTextTheEditorOpensWith) {
    KRVAppTestHarness harness;
    ToolSheet s(40, ToolSheet::with_view);
    auto* view = static_cast<GraphicCanvasView*>(s.view.get());
    KeyCell* four = make_note(s, 4, "four");
    KeyCell* nine = make_note(s, 9, "nine");
    auto* editor = static_cast<CellTextEditor*>(s.editor.get());

    harness.double_click(view, s.at(1, 0, 4));
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(editor->inq_cell(), four->inq_display_cell());
    // Nothing is selected or cleared by hand here. The cell can end as "2" only if the editor
    // opened with "four" selected; with a bare caret the old letters would remain beside the new
    // one.
    type_text(line, "2");
    send_key(line, Qt::Key_Return);
    EXPECT_EQ(text_of(four), KRVString("2")) << "after a double-click";

    // The editor never left the cell, so no new opening selects the text. Return itself has to
    // leave "2" selected, or the next character would give a mixture such as "23".
    ASSERT_EQ(editor->inq_cell(), four->inq_display_cell());
    type_text(line, "3");
    send_key(line, Qt::Key_Tab);
    EXPECT_EQ(text_of(four), KRVString("3")) << "after Return stayed on the cell";

    // Tab has both applied "3" to frame 4 and opened frame 9, whose "nine" must be selected in its
    // turn for "5" to replace it.
    ASSERT_EQ(editor->inq_cell(), nine->inq_display_cell());
    type_text(line, "5");
    send_key(line, Qt::Key_Return);
    EXPECT_EQ(text_of(nine), KRVString("5")) << "after Tab went on to the next key";

    // The caret keys still edit inside the text.
    send_key(line, Qt::Key_End);
    type_text(line, "0");
    send_key(line, Qt::Key_Return);
    EXPECT_EQ(text_of(nine), KRVString("50"));
}

// Escape in the line edit: what was typed is dropped, on an existing key and
// on the key a double-click just made, and the focus moving away afterwards
// applies nothing.
TEST(CellTextEditorOnView, EscapeCancelsTheEditAndKeepsTheCellsText) {
    KRVAppTestHarness harness;
    // One row per starting state. A null before leaves the frame empty for the double-click to
    // fill; a null undo_after means the undo label must equal the one read before the
    // double-click.
    struct Case {
        const char* name;
        int frame;
        const char* before;      // null: the double-click makes the key
        const char* undo_after;  // null: the history as it was
    } cases[] = {
        {"an existing key", 4, "four", nullptr},
        {"a new key", 6, nullptr, "create key"},
    };
    for (const Case& c : cases) {
        ToolSheet s(40, ToolSheet::with_view);
        auto* view = static_cast<GraphicCanvasView*>(s.view.get());
        if (c.before != nullptr) {
            make_note(s, c.frame, c.before);
        }
        // Read after make_note and before the double-click, so anything recorded while setting up
        // the key counts as part of the starting history.
        const KRVString label_before = s.undo_label();
        harness.double_click(view, s.at(1, 0, c.frame));
        KeyCell* key = notes_key(s, c.frame);
        ASSERT_NE(key, nullptr) << c.name;
        auto* editor = static_cast<CellTextEditor*>(s.editor.get());
        QLineEdit* line = editor->inq_control();
        ASSERT_NE(line, nullptr) << c.name;
        ASSERT_TRUE(editor->is_editing()) << c.name;
        // Read once the editor is open, so for the new key this is the text the double-click gave
        // it, and both cases can be compared in the same way.
        const KRVString old_text = text_of(key);

        type_text(line, "xyz");
        send_key(line, Qt::Key_Escape);
        EXPECT_FALSE(editor->is_editing()) << c.name;
        EXPECT_FALSE(line->isVisibleTo(view)) << c.name;
        // Escape also lets go of the cell, unlike Return, which stays on it. With no cell held, a
        // later focus loss has nowhere to put the text.
        EXPECT_EQ(editor->inq_cell(), nullptr) << c.name;
        EXPECT_EQ(text_of(key), old_text) << c.name;
        // Hiding a widget that has the focus can bring a focus-out of its own. This one is sent by
        // hand so that the check does not depend on whether the test window really had the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(line, &out);
        EXPECT_EQ(text_of(key), old_text) << c.name;
        // For the new key the last step is still "create key": cancelling drops the typed text but
        // does not take back the key that the double-click made.
        EXPECT_EQ(s.undo_label(), c.undo_after ? KRVString(c.undo_after) : label_before) << c.name;
    }
}

// A double-click on the sheet's last row, only partly shown: its first click
// makes the row current and scrolls it into view, and the second acts on
// that same row wherever it went, on a key there or on the key it makes.
TEST(CellTextEditorOnView, ADoubleClickOnAPartlyShownRowOpensThatRow) {
    KRVAppTestHarness harness;
    // Both passes build a fresh sheet, so the scrolling and the key made in the first cannot
    // affect the second.
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "a key there" : "an empty frame");
        ToolSheet s(40, ToolSheet::with_view);
        auto* view = static_cast<GraphicCanvasView*>(s.view.get());
        // Half a row taller: the window's lower edge cuts a row in two.
        view->resize(view->width(), view->height() + 8);
        // Events still pending from the resize are handled before the display is fitted, since the
        // row search below depends on the final canvas area.
        QCoreApplication::processEvents();
        s.display->fit_to_canvas();
        s.display->recalc_column_positions_and_width();
        const KRVRectangle area = s.canvas->inq_area();
        // The row the window's lower edge cuts.
        int row = s.display->inq_first_shown_row();
        // Canvas y grows upwards, so rows further down the sheet have smaller bottoms. The loop
        // passes each row that ends at or above the window's lower edge and stops at the first one
        // that reaches below it.
        while (s.track_display(1)->inq_bounds_for_row(row).inq_bottom() >= area.inq_bottom()) {
            ++row;
        }
        const KRVRectangle cut = s.track_display(1)->inq_bounds_for_row(row);
        // These two checks guard the setup: more than 2 units of the row must show, so there is
        // something to click, and its bottom must be hidden, or no scrolling would be needed and
        // the test would prove nothing.
        ASSERT_GT(cut.inq_top(), area.inq_bottom() + 2.0) << "the row does not show at all";
        ASSERT_LT(cut.inq_bottom(), area.inq_bottom()) << "the row shows whole";
        if (keyed) {
            make_note(s, row, "cut");
        }
        // Aims at the middle of the visible strip, not of the row, which could be out of sight.
        // With the window's edge at 0 and a row from -8 to 8, the pointer's y is 4.
        const Vector2 pointer((cut.inq_left() + cut.inq_right()) / 2.0,
                              (area.inq_bottom() + cut.inq_top()) / 2.0);
        const int first_before = s.display->inq_first_shown_row();

        harness.double_click(view, pointer);
        EXPECT_GT(s.display->inq_first_shown_row(), first_before) << "the row came into view";
        KeyCell* key = notes_key(s, row);
        ASSERT_NE(key, nullptr) << "no key at frame " << row;
        // After the scroll a later row lies under the unmoved pointer. If the second click were
        // resolved from its position again, the key would be made there, so every frame after the
        // cut row up to 40 must be empty.
        for (int other = row + 1; other <= 40; ++other) {
            EXPECT_EQ(notes_key(s, other), nullptr) << "a key made at frame " << other;
        }
        auto* editor = static_cast<CellTextEditor*>(s.editor.get());
        ASSERT_TRUE(editor->is_editing());
        EXPECT_EQ(editor->inq_cell(), key->inq_display_cell());
        QLineEdit* line = editor->inq_control();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisibleTo(view));
        // The geometry is relative to the viewport, the line edit's parent, so it can be tested
        // directly against the viewport's own rectangle.
        EXPECT_TRUE(view->viewport()->rect().contains(line->geometry()))
            << "the cell being typed into is not wholly in sight";
        type_text(line, "in view");
        send_key(line, Qt::Key_Return);
        EXPECT_EQ(text_of(key), KRVString("in view"));
    }
}

// The reason carried by the focus event decides the outcome. A popup or menu bar takes the focus
// only for a while, and a command chosen there may be meant for the open edit, so the text stays
// unapplied and the line edit stays on screen.
TEST(CellTextEditorOnView, LosingTheFocusAppliesTheTextUnlessAMenuTookIt) {
    KRVAppTestHarness harness;
    struct Case {
        Qt::FocusReason reason;
        bool applied;
    } cases[] = {
        {Qt::MouseFocusReason, true},
        {Qt::ActiveWindowFocusReason, true},
        {Qt::PopupFocusReason, false},
        {Qt::MenuBarFocusReason, false},
    };
    for (const Case& c : cases) {
        ToolSheet s(40, ToolSheet::with_view);
        KeyCell* key = make_note(s, 4, "four");
        // Opens the editor directly, with no pointer event, so that no click plays a part in the
        // focus.
        ASSERT_TRUE(key->inq_display_cell()->start_text_edit(nullptr));
        auto* editor = static_cast<CellTextEditor*>(s.editor.get());
        QLineEdit* line = editor->inq_control();
        ASSERT_NE(line, nullptr);
        line->setText("gone");
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QCoreApplication::sendEvent(line, &out);
        EXPECT_EQ(text_of(key), KRVString(c.applied ? "gone" : "four")) << c.reason;
        EXPECT_EQ(editor->is_editing(), !c.applied) << c.reason;
        EXPECT_EQ(line->isVisibleTo(s.view.get()), !c.applied) << c.reason;
        // The cell is kept in all four cases, even where the edit has ended; this is where losing
        // the focus differs from Escape.
        EXPECT_EQ(editor->inq_cell(), key->inq_display_cell()) << c.reason;
    }
}

// The steps form a chain, each starting from the text and clipboard the one before left: "hello",
// "llo", "llohe", "lohe". The cell itself must not change until the edit is applied.
TEST(CellTextEditorOnView, EditCommandsActOnTheOpenLineEdit) {
    KRVAppTestHarness harness;
    ToolSheet s(40, ToolSheet::with_view);
    KeyCell* key = make_note(s, 4, "hello");
    auto* editor = static_cast<CellTextEditor*>(s.editor.get());
    // With no edit open the command returns false, which tells the caller that the editor did not
    // take it.
    EXPECT_FALSE(editor->edit_command(XSheetCellEditor::EditCommand::copy));
    ASSERT_TRUE(key->inq_display_cell()->start_text_edit(nullptr));
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);

    // Selects "he", so the cut leaves "llo" and puts "he" on the clipboard. The paste at caret 3,
    // the end of "llo", then gives "llohe".
    line->setSelection(0, 2);
    EXPECT_TRUE(editor->edit_command(XSheetCellEditor::EditCommand::cut));
    EXPECT_EQ(line->text(), QString("llo"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("he"));
    line->setCursorPosition(3);
    EXPECT_TRUE(editor->edit_command(XSheetCellEditor::EditCommand::paste));
    EXPECT_EQ(line->text(), QString("llohe"));
    // Clear without a selection takes the character after the caret.
    line->setCursorPosition(0);
    EXPECT_TRUE(editor->edit_command(XSheetCellEditor::EditCommand::clear));
    EXPECT_EQ(line->text(), QString("lohe"));
    line->selectAll();
    EXPECT_TRUE(editor->edit_command(XSheetCellEditor::EditCommand::copy));
    EXPECT_EQ(QApplication::clipboard()->text(), QString("lohe"));
    // Nothing reached the cell yet.
    EXPECT_EQ(text_of(key), KRVString("hello"));
}

// Undo with an edit open has to apply the text first and then take back that step. If it undid
// straight away, it would remove the key's creation while the editor was still on that key.
TEST(SceneUndo, UndoAndRedoEndTheEditFirst) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    DisplayXSheet* display = ui->inq_display_xsheet();
    if (!display || !display->inq_cell_editor()) {
        app.terminated();
        GTEST_SKIP() << "the window shows no sheet with a cell editor yet";
    }
    XSheet* sheet = ui->inq_scene()->inq_xsheet();
    auto* column = new Column();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    auto* notes = new NotesSubColumn();
    notes->init_after_construction();
    column->add_sub_column(notes, nullptr);
    // The display must catch up with the new column before the track is asked for its display
    // graphic, which is checked for null just below.
    display->update_display_columns();
    display->recalc_column_positions_and_width();
    DisplaySubColumn* track = notes->inq_display_graphic();
    ASSERT_NE(track, nullptr);
    // Makes the key at frame 5 and opens its editor, so the history now ends with the creation of
    // the key, the step that the second undo takes back.
    ASSERT_TRUE(track->handle_double_click(5, Vector2()));
    XSheetCellEditor* editor = display->inq_cell_editor();
    ASSERT_TRUE(editor->is_editing());
    // Typed into the line edit when the editor has one on screen.
    auto* on_screen = dynamic_cast<CellTextEditor*>(editor);
    if (on_screen && on_screen->inq_control()) {
        on_screen->inq_control()->setText("abc");
    } else {
        editor->set_text("abc");
    }
    ui->undo();
    EXPECT_EQ(editor->inq_cell(), nullptr);
    EXPECT_FALSE(editor->is_editing());
    // The text landed as its own step, which the undo took back; the key
    // is still there until the next undo.
    BaseCell* key = notes->inq_key_cell_list()->find_cell_at_or_before(5);
    // The lookup also accepts earlier cells, but this track has just the one key. A result here
    // means that key is still there, and null after the second undo means it is gone.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key->inq_data()->inq_string(), KRVString(""));
    ui->undo();
    EXPECT_EQ(notes->inq_key_cell_list()->find_cell_at_or_before(5), nullptr);
    app.terminated();
}

namespace {

// Counts the current frames a scene tells it.
class FrameWatcher : public SceneWatcher {
  public:
    using SceneWatcher::SceneWatcher;
    // Counts each notice, repeats included, so a test can tell one notice from two that carry the
    // same frame.
    void current_frame_changed(int frame) override {
        ++told;
        last = frame;
    }
    int told = 0;
    int last = 0;
};

// A key with no display cell counts as not selected, so EXPECT_FALSE on this alone does not show
// that the key is displayed.
bool selected_xsheet_window_tools(KeyCell* key) {
    BaseDisplayCell* d = key->inq_display_cell();
    return d && d->is_selected();
}

}  // namespace

TEST(XSheetPointerToolOnView, AClickMakesItsFrameTheScenesCurrentFrameOnce) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    {
        // The inner scope destroys the sheet and then the watcher before the application is
        // terminated, because both are attached to objects the application's scene provides.
        FrameWatcher watcher(ui);
        ToolSheet s(40, ToolSheet::with_view, ui->inq_scene());
        auto* view = static_cast<GraphicCanvasView*>(s.view.get());
        harness.click(view, s.at(2, 1, 7));
        EXPECT_EQ(watcher.told, 1);
        EXPECT_EQ(watcher.last, 7);
        EXPECT_EQ(ui->inq_current_frame(), 7);
        EXPECT_EQ(s.display->inq_current_row(), 7);
        // Another track but still frame 7: the scene is told when the frame changes, not at each
        // click, so the count stays at 1.
        harness.click(view, s.at(2, 2, 7));
        EXPECT_EQ(watcher.told, 1) << "the same frame again";
        // Pressed at frame 9 and released at 12. Neither frame becomes current, since a press
        // makes its row current only if it is released on that same row.
        harness.drag(view, s.at(2, 1, 9), s.at(2, 1, 12));
        EXPECT_EQ(watcher.told, 1) << "released on another row";
    }
    app.terminated();
}

// All the gestures share one sheet, and later ones rely on the keys and selection left by earlier
// ones. Each section works mainly on its own track to keep them apart.
TEST(XSheetPointerToolOnView, EachGestureThroughTheView) {
    KRVAppTestHarness harness;
    ToolSheet s(40, ToolSheet::with_view);
    auto* view = static_cast<GraphicCanvasView*>(s.view.get());
    KeyCell* k10 = s.key(2, 0, 10);
    KeyCell* k12 = s.key(2, 0, 12);
    KeyCell* other = s.key(2, 1, 6);

    // Click and Shift-click.
    harness.click(view, s.at(2, 0, 10));
    EXPECT_TRUE(selected_xsheet_window_tools(k10));
    // Shift-click on a key that is already selected takes it out of the selection.
    harness.click(view, s.at(2, 0, 10), KRVEvent::ShiftMask);
    EXPECT_FALSE(selected_xsheet_window_tools(k10));

    // A band over whole cells.
    harness.drag(view, s.at(2, 1, 5), s.at(2, 1, 7));
    EXPECT_TRUE(selected_xsheet_window_tools(other));
    EXPECT_FALSE(selected_xsheet_window_tools(k12));

    // A cell drag onto an occupied frame.
    harness.click(view, s.at(2, 0, 10));
    harness.drag(view, s.at(2, 0, 10), s.at(2, 0, 12));
    BaseCell* moved = s.track(2, 0)->inq_key_cell_list()->inq_first_cell();
    EXPECT_EQ(moved->inq_number(), 11);
    EXPECT_EQ(s.undo_label(), KRVString("move cells"));

    // A hold-line drag stops before the next key.
    KeyCell* held = s.key(2, 2, 20);
    s.key(2, 2, 30);
    // A length of 2 on the key at 20 holds it through frames 21 and 22. The bounds are then set
    // again so that row 22 is measured with the hold line in place.
    held->set_target_interp_len(2);
    s.display->set_bounds();
    KRVRectangle end = s.track_display(2, 2)->inq_bounds_for_row(22);
    harness.drag(view, Vector2((end.inq_left() + end.inq_right()) / 2.0, end.inq_bottom() + 1.0),
                 s.at(2, 2, 38));
    EXPECT_EQ(held->inq_interp_len(), 9);
    EXPECT_EQ(s.undo_label(), KRVString("change hold length"));

    // B held while clicking: the hold ends just above the frame.
    QKeyEvent b_down(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    // The press and release are sent separately, not with send_key, because B has to be down while
    // the click happens. The tool's own flag is checked on both sides of it.
    QCoreApplication::sendEvent(view, &b_down);
    EXPECT_TRUE(s.tool()->inq_b_held());
    harness.click(view, s.at(2, 2, 25));
    QKeyEvent b_up(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::sendEvent(view, &b_up);
    EXPECT_FALSE(s.tool()->inq_b_held());
    // The click on frame 25 ends the hold at 24, so the length is 24 - 20 = 4.
    EXPECT_EQ(held->inq_interp_len(), 4);

    // A header drag reorders the tracks.
    DisplayColumn* column = s.column_display(2);
    // Remembers which track stands first by its pointer. After the drag it is enough that a
    // different one is there; the full new order is not checked.
    auto* first_shown = column->inq_sub_column_list().inq_at(0);
    harness.click(view, s.header_of(2, 0));
    harness.drag(view, s.header_of(2, 0), s.header_of(2, 2));
    EXPECT_NE(column->inq_sub_column_list().inq_at(0), first_shown);
    EXPECT_EQ(s.undo_label(), KRVString("move columns"));
}
