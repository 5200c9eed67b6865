// Typing numbers with the line edit on a Qt view: the keys the user presses
// end and move the edit as on the portable editor.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/columns/tests/NumericKeyTestSupport.h"

namespace {

void send_key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w, &release);
}

}  // namespace

TEST(NumericEditorOnView, TabOnTheOnlyKeyAppliesAndStaysOnIt) {
    KRVAppTestHarness harness;
    NumericToolSheet s(20, ToolSheet::with_view);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 4, {3.0});
    auto* view = static_cast<GraphicCanvasView*>(s.view.get());
    harness.double_click(view, NumericToolSheet::number_point(key, 0));
    auto* editor = static_cast<CellTextEditor*>(s.editor.get());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(editor->is_editing());
    EXPECT_EQ(line->text(), QString("3.00"));
    line->setText("5");
    send_key(line, Qt::Key_Tab);
    harness.process_events();
    EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 5.0);
    EXPECT_TRUE(editor->is_editing());
    EXPECT_EQ(editor->inq_cell(), NumericToolSheet::shown(key));
    EXPECT_TRUE(NumericToolSheet::shown(key)->is_selected());
    EXPECT_EQ(line->text(), QString("5.00"));
}

// A double-click on a frame between keys makes a key there, in its own
// step "create key", and opens it for typing. Escape drops what was typed
// and keeps that key, holding what the column had at the frame; Undo then
// takes the key away.
TEST(NumericEditorOnView, EscapeKeepsTheKeyTheDoubleClickMadeWithTheValueItHad) {
    KRVAppTestHarness harness;
    NumericToolSheet s(20, ToolSheet::with_view);
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* held = s.key_at(track, 4, {3.0});
    auto* view = static_cast<GraphicCanvasView*>(s.view.get());
    const KRVRectangle row = NumericToolSheet::numeric_display(track)->inq_bounds_for_row(9);
    const Vector2 at(NumericToolSheet::number_point(held, 0).x,
                     (row.inq_bottom() + row.inq_top()) / 2.0);
    harness.double_click(view, at);
    BaseCell* made = track->inq_key_cell_list()->find_cell_at_or_before(9);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->inq_number(), 9) << "no key made at frame 9";
    EXPECT_EQ(s.undo_label(), KRVString("create key"));
    auto* editor = static_cast<CellTextEditor*>(s.editor.get());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(editor->is_editing());
    EXPECT_EQ(line->text(), QString("3.00"));
    line->setText("7");
    send_key(line, Qt::Key_Escape);
    harness.process_events();
    EXPECT_FALSE(editor->is_editing());
    made = track->inq_key_cell_list()->find_cell_at_or_before(9);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->inq_number(), 9) << "the key went with the typing";
    EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(static_cast<KeyCell*>(made)), 3.0);
    EXPECT_EQ(s.undo_label(), KRVString("create key"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(track->inq_key_cell_list()->find_cell_at_or_before(9), held);
}
