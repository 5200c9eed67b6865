// The Qt canvas view: events turned into the framework's, painting through
// the QPainter painter, the scroll bars and the input table.

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVInputMap_qt.h"
#include "platform/panelkit/ScrollDelegate.h"
#include "platform/panelkit/Toolkit_PBC.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

// Hands out a RecordingTool whatever id is asked for, and remembers the latest one so that tests
// can read what the view delivered.
class OneToolToolkit : public Toolkit_PBC {
  public:
    GraphicTool* get_tool(int id) override {
        auto* t = new RecordingTool(id);
        made = t;
        return t;
    }
    // Null until get_tool first runs; a further call replaces it, and the earlier tool can then no
    // longer be reached from here.
    RecordingTool* made = nullptr;
};

class CanvasViewTest : public ::testing::Test {
  protected:
    // The view is shown and its events processed first, so that the viewport has its real size
    // when a test asks for it. Activating the tool then fills toolkit.made, which the tests use
    // without a null check.
    void SetUp() override {
        view.reset(canvas.create_view());
        view->resize(240, 140);
        view->show();
        QCoreApplication::processEvents();
        toolkit.set_canvas(&canvas);
        toolkit.activate_tool(7);
    }

    void key(QEvent::Type type, int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString& text = QString()) {
        QKeyEvent ev(type, qt_key, mods, text);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the tool's record is up to date on return.
        QCoreApplication::sendEvent(view.get(), &ev);
    }

    // Members are destroyed in reverse order: the toolkit goes first, then the view, then the
    // canvas both of them refer to, and the harness last.
    KRVAppTestHarness harness;
    GraphicCanvas canvas;
    std::unique_ptr<GraphicCanvasView> view;
    OneToolToolkit toolkit;
};

TEST_F(CanvasViewTest, ViewShowsCanvasWithYUpward) {
    int h = view->viewport()->height();
    canvas.set_zoom(-10, -20, 2, false);
    // Canvas (-10, -20) is the bottom-left pixel corner of the viewport.
    EXPECT_EQ(view->canvas2widget(Vector2(-10, -20)), QPointF(0, h));
    EXPECT_LT(view->canvas2widget(Vector2(0, 10)).y(), view->canvas2widget(Vector2(0, 5)).y());
    // 20 pixels right and 40 up from the bottom-left corner are 10 and 20 units at zoom 2, which
    // leads from (-10, -20) to (0, 0).
    EXPECT_EQ(view->widget2canvas(QPointF(20, h - 40)), Vector2(0, 0));
    EXPECT_EQ(canvas.inq_s_area().inq_width(), view->viewport()->width());
}

TEST_F(CanvasViewTest, ToolReceivesDownDraggedAndUpWithCanvasPoints) {
    // Neither the origin nor the zoom is neutral here, so a location left in pixels would not
    // match: canvas (105, 210) lies 10 pixels right of and 20 above the corner.
    canvas.set_zoom(100, 200, 2, false);
    harness.press(view.get(), Vector2(105, 210));
    harness.move_to(view.get(), Vector2(115, 220));
    harness.release(view.get(), Vector2(125, 230));
    // Sent after the release, so it must arrive as MouseMoved and not as one more MouseDragged.
    harness.move_to(view.get(), Vector2(126, 230));
    RecordingTool* tool = toolkit.made;
    ASSERT_EQ(tool->seen.size(), 4u);
    EXPECT_EQ(tool->seen[0].kind, KRVMouseEvent::MouseDown);
    EXPECT_EQ(tool->seen[0].location, Vector2(105, 210));
    EXPECT_EQ(tool->seen[0].click_count, 1);
    EXPECT_EQ(tool->seen[1].kind, KRVMouseEvent::MouseDragged);
    EXPECT_EQ(tool->seen[1].location, Vector2(115, 220));
    EXPECT_EQ(tool->seen[2].kind, KRVMouseEvent::MouseUp);
    EXPECT_EQ(tool->seen[2].location, Vector2(125, 230));
    EXPECT_EQ(tool->seen[3].kind, KRVMouseEvent::MouseMoved);
    EXPECT_FALSE(Toolkit_PBC::inq_doing_drag());
}

TEST_F(CanvasViewTest, DragSendsItsIntermediateMovesAtCanvasPoints) {
    canvas.set_zoom(0, 0, 1, false);
    // Modifier bits 1 and 4 moves: with the press and the release that makes 6 events. Move i is
    // at (10i, 10 + 5i), so the fourth already reaches the end point (40, 30), where the release
    // follows.
    harness.drag(view.get(), Vector2(0, 10), Vector2(40, 30), 1, 4);
    const auto& seen = toolkit.made->seen;
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.front().kind, KRVMouseEvent::MouseDown);
    EXPECT_EQ(seen.front().location, Vector2(0, 10));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(seen[i].kind, KRVMouseEvent::MouseDragged);
        EXPECT_EQ(seen[i].location, Vector2(10 * i, 10 + 5 * i));
        EXPECT_EQ(seen[i].modifiers, 1);
    }
    EXPECT_EQ(seen.back().kind, KRVMouseEvent::MouseUp);
    EXPECT_EQ(seen.back().location, Vector2(40, 30));
}

TEST_F(CanvasViewTest, DoubleClickGivesClickCountTwo) {
    harness.double_click(view.get(), Vector2(40, 40));
    RecordingTool* tool = toolkit.made;
    // A double click arrives as down, up, down, up. Only the second pair, at indexes 2 and 3,
    // carries the count of two.
    ASSERT_EQ(tool->seen.size(), 4u);
    EXPECT_EQ(tool->seen[0].click_count, 1);
    EXPECT_EQ(tool->seen[2].kind, KRVMouseEvent::MouseDown);
    EXPECT_EQ(tool->seen[2].click_count, 2);
    EXPECT_EQ(tool->seen[3].click_count, 2);
}

// A press while the view still holds an earlier one: a second button with
// the first still held is ignored, but when the held button is pressed
// again, or is no longer held, its release went elsewhere (a modal loop took
// it): the earlier press ends where it was last seen and the new one is
// taken, so no click is lost.
TEST_F(CanvasViewTest, APressAfterALostReleaseEndsTheEarlierPressFirst) {
    // Sends a mouse event straight to the viewport with the pressed button and the set of held
    // buttons given separately. That is how a case can say that the left button is up although no
    // release for it was sent.
    const auto send = [&](QEvent::Type type, const Vector2& at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        const QPointF local = view->canvas2widget(at);
        QMouseEvent ev(type, local, view->viewport()->mapToGlobal(local), button, held,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &ev);
    };
    using K = KRVMouseEvent;
    // The part of an event that matters here, with a default equality so that whole sequences
    // compare in one expectation.
    struct Seen {
        K::Kind kind;
        Vector2 at;
        int button;
        bool operator==(const Seen&) const = default;
    };
    const struct {
        const char* what;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        std::vector<Seen> seen;
    } cases[] = {
        {"the held button pressed again",
         Qt::LeftButton,
         Qt::LeftButton,
         {{K::MouseDown, {10, 10}, K::LeftButton},
          {K::MouseDragged, {20, 20}, K::LeftButton},
          {K::MouseUp, {20, 20}, K::LeftButton},
          {K::MouseDown, {40, 40}, K::LeftButton}}},
        {"another button, the first no longer held",
         Qt::RightButton,
         Qt::RightButton,
         {{K::MouseDown, {10, 10}, K::LeftButton},
          {K::MouseDragged, {20, 20}, K::LeftButton},
          {K::MouseUp, {20, 20}, K::LeftButton},
          {K::MouseDown, {40, 40}, K::RightButton}}},
        {"another button, the first still held",
         Qt::RightButton,
         Qt::LeftButton | Qt::RightButton,
         {{K::MouseDown, {10, 10}, K::LeftButton}, {K::MouseDragged, {20, 20}, K::LeftButton}}},
    };
    canvas.set_zoom(0, 0, 1, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tool's record runs on through all cases, so only what comes after this index belongs
        // to the present one.
        const std::size_t before = toolkit.made->seen.size();
        send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::LeftButton);
        // The left button's release never reaches the view.
        send(QEvent::MouseButtonPress, {40, 40}, c.button, c.held);
        std::vector<Seen> seen;
        for (std::size_t i = before; i < toolkit.made->seen.size(); ++i) {
            const auto& s = toolkit.made->seen[i];
            seen.push_back({s.kind, s.location, s.button});
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_TRUE(Toolkit_PBC::inq_doing_drag()) << "a press is held";
        // Every button up: the press held ends.
        const Qt::MouseButton held =
            c.seen.back().button == K::RightButton ? Qt::RightButton : Qt::LeftButton;
        // The last expected event names the button still down: right in the second case, left in
        // the other two, as the third ignores the right press. Releasing it leaves no press behind
        // for the next case.
        send(QEvent::MouseButtonRelease, {40, 40}, held, Qt::NoButton);
        EXPECT_EQ(toolkit.made->seen.back().kind, K::MouseUp);
        EXPECT_FALSE(Toolkit_PBC::inq_doing_drag());
    }
}

TEST_F(CanvasViewTest, ModifierKeysGiveTheFrameworkBits) {
    // Each bit is tried alone and then combined: 13 is 1 + 4 + 8, and 15 is all four.
    for (int bits : {1, 2, 4, 8, 13, 15}) {
        harness.click(view.get(), Vector2(5, 5), bits);
        const auto& seen = toolkit.made->seen;
        // The record grows from click to click, so the latest press and release are its last two
        // entries. The size check guards the unsigned subtraction below.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[seen.size() - 2].modifiers, bits);  // the press
        EXPECT_EQ(seen.back().modifiers, bits);            // the release
    }
    // Pressing and releasing a modifier alone reports the new state.
    key(QEvent::KeyPress, Qt::Key_Control);
    // The event's modifiers give the state before the key acts: none at the press, Control at the
    // release. The view must therefore apply the key itself to report 4 and then 0.
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(toolkit.made->modifier_changes, (std::vector<int>{4, 0}));
}

TEST_F(CanvasViewTest, MiddleButtonIsReported) {
    harness.click(view.get(), Vector2(5, 5), 0, KRVMouseEvent::MiddleButton);
    harness.click(view.get(), Vector2(5, 5), 0, KRVMouseEvent::RightButton);
    // Each click is a press and a release: entries 0 and 1 belong to the middle button, 2 and 3 to
    // the right one.
    ASSERT_EQ(toolkit.made->seen.size(), 4u);
    EXPECT_EQ(toolkit.made->seen[0].button, KRVMouseEvent::MiddleButton);
    EXPECT_EQ(toolkit.made->seen[1].button, KRVMouseEvent::MiddleButton);
    EXPECT_EQ(toolkit.made->seen[3].button, KRVMouseEvent::RightButton);
}

TEST_F(CanvasViewTest, KeysArriveAsFrameworkCodes) {
    // Delete and Backspace come with no text, so their codes have to be found from the Qt key
    // alone.
    key(QEvent::KeyPress, Qt::Key_Delete);
    key(QEvent::KeyPress, Qt::Key_Backspace);
    key(QEvent::KeyPress, Qt::Key_T, Qt::ShiftModifier, "T");
    key(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier, "4");
    key(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier, "-");
    EXPECT_EQ(toolkit.made->keys, (std::vector<int>{60, 61, 'T', 34, 200}));
    EXPECT_EQ(toolkit.made->key_modifiers.back(), 4);
}

TEST_F(CanvasViewTest, PaintedThroughQPainterTheCanvasGrabsToANonEmptyImage) {
    canvas.set_zoom(0, 0, 1, false);
    canvas.add_graphic(new BoxGraphic(Vector2(10, 10), Vector2(60, 40), KRVColour(1, 0, 0)));
    QImage image = view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    int h = image.height();
    // Image rows count downward, so row h - 25 is canvas y 25. The point (30, 25) is inside the
    // box, while (100, 100) below is outside it and shows the background.
    EXPECT_EQ(image.pixelColor(30, h - 25), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(100, h - 100), QColor(255, 255, 255));
    // The same drawn off screen, at twice the size.
    QImage off(480, 280, QImage::Format_ARGB32);
    off.fill(Qt::black);
    {
        // The scope ends the painter before the image's pixels are read.
        QPainter qp(&off);
        GraphicCanvas::render(&canvas, &qp, canvas.inq_area(), QRectF(0, 0, 480, 280));
    }
    // Twice the size puts canvas (30, 25) at 60 across and 50 up from the foot.
    EXPECT_EQ(off.pixelColor(60, 280 - 50), QColor(255, 0, 0));
}

TEST_F(CanvasViewTest, ScrollBarsFollowTheDelegateAndMoveTheView) {
    canvas.set_frame(KRVRectangle(Vector2(0, 0), Vector2(2000, 2000)));
    canvas.set_scroll_delegate(new ScrollDelegate(&canvas, nullptr, true, true));
    canvas.set_zoom_xy(0, 0);
    QCoreApplication::processEvents();  // the bars appear and the viewport shrinks
    QScrollBar* v = view->verticalScrollBar();
    // Without this check the comparison below could pass with both values at 0, when there is
    // nothing to scroll.
    ASSERT_GT(v->maximum(), 0);
    // The bottom of the extent shows: Qt's vertical bar is at its end.
    EXPECT_EQ(v->value(), v->maximum());
    // Qt's bar value grows downward while canvas y grows upward, so value 0 must bring the top of
    // the frame, y 2000, to the top of the view.
    v->setValue(0);  // the user drags to the top
    EXPECT_NEAR(canvas.inq_area().inq_top(), 2000, 1.0);
}

TEST(InputMap, TableHoldsTheFixedCodes) {
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_Delete, Qt::NoModifier, ""), 60);
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_Backspace, Qt::NoModifier, ""), 61);
    // Letters give the code of their capital with or without Shift: "b" is 66, the code of 'B'.
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_B, Qt::NoModifier, "b"), 66);
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_H, Qt::ShiftModifier, "H"), 72);
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_1, Qt::NoModifier, "1"), 1);
    // The same Qt key with the keypad modifier has a code of its own, so keypad digits stay
    // distinct from the main row.
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_1, Qt::KeypadModifier, "1"), 42);
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_F1, Qt::NoModifier, ""), 104);
    // '<' is character 60, which is already the code of Delete. With 1000 added it becomes 1060
    // and the two cannot be confused.
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_Less, Qt::NoModifier, "<"), 1000 + '<');
    // A key that has neither a table entry nor text gives -1.
    EXPECT_EQ(KRVInputMap::key_code(Qt::Key_unknown, Qt::NoModifier, ""), -1);
    // Bits add up: Shift and Alt together make 9, and the two lines below give Meta as 2 and
    // Control as 4.
    EXPECT_EQ(KRVInputMap::modifiers(Qt::ShiftModifier | Qt::AltModifier), 9);
    EXPECT_EQ(KRVInputMap::modifiers(Qt::MetaModifier), 2);
    EXPECT_EQ(KRVInputMap::modifiers(Qt::ControlModifier), 4);
    EXPECT_EQ(KRVInputMap::button(Qt::RightButton), KRVMouseEvent::RightButton);
}

}  // namespace
