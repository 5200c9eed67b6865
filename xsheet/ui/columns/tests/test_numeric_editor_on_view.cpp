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
