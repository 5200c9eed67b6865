// The pointer of display-list canvases: picking, selecting by click and by
// rubber band, cyclic picking and moving the selection.

#include <gtest/gtest.h>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

// Sends made-up mouse events to a canvas whose toolkit has the selection tool active, and checks
// which boxes end up selected or moved. `click` and `band` are built from `send`, which hands one
// event to the canvas method for its kind, so the tests take the route from canvas to toolkit to
// tool. Boxes a and b stand side by side near the origin and c far away, so one band can take in
// the first two and miss the third. The canvas must be given to the toolkit before the tool is
// activated.
class SelectToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.resized(Vector2(300, 300));
        toolkit.set_canvas(&canvas);
        ASSERT_TRUE(toolkit.activate_tool(SelectGTool::kId));
        a = add(Vector2(10, 10), Vector2(30, 30));
        b = add(Vector2(50, 10), Vector2(70, 30));
        c = add(Vector2(200, 200), Vector2(220, 220));
    }

    // The returned pointer is kept for later questions about the box; the fixture does not delete
    // it.
    BoxGraphic* add(const Vector2& lo, const Vector2& hi) {
        auto* g = new BoxGraphic(lo, hi);
        canvas.add_graphic(g);
        return g;
    }

    // The event lives on the stack and is gone once the canvas method returns.
    void send(KRVMouseEvent::Kind kind, const Vector2& p, int modifiers = 0, int clicks = 1) {
        KRVMouseEvent e(kind, p, modifiers, clicks, KRVMouseEvent::LeftButton, &canvas);
        switch (kind) {
            case KRVMouseEvent::MouseDown:
                canvas.mouse_down(&e);
                break;
            case KRVMouseEvent::MouseDragged:
                canvas.mouse_dragged(&e);
                break;
            case KRVMouseEvent::MouseUp:
                canvas.mouse_up(&e);
                break;
            case KRVMouseEvent::MouseMoved:
                canvas.mouse_moved(&e);
                break;
        }
    }

    void click(const Vector2& p, int modifiers = 0) {
        send(KRVMouseEvent::MouseDown, p, modifiers);
        send(KRVMouseEvent::MouseUp, p, modifiers);
    }

    void band(const Vector2& from, const Vector2& to, int modifiers = 0) {
        send(KRVMouseEvent::MouseDown, from, modifiers);
        // A stop halfway makes the band grow in two steps, as a real drag would: from (0, 0) to
        // (100, 50) it passes (50, 25).
        send(KRVMouseEvent::MouseDragged, (from + to) * 0.5, modifiers);
        send(KRVMouseEvent::MouseDragged, to, modifiers);
        send(KRVMouseEvent::MouseUp, to, modifiers);
    }

    GraphicCanvas_PBC canvas;
    BasicToolkit toolkit;
    BoxGraphic* a = nullptr;
    BoxGraphic* b = nullptr;
    BoxGraphic* c = nullptr;
};

TEST_F(SelectToolTest, RubberBandSelectsTheGraphicsInsideIt) {
    // Selected beforehand so that the test also shows a plain band dropping what was selected
    // outside it.
    c->select(0);
    band(Vector2(0, 0), Vector2(100, 50));
    EXPECT_TRUE(a->is_selected());
    EXPECT_TRUE(b->is_selected());
    EXPECT_FALSE(c->is_selected());
    EXPECT_EQ(canvas.inq_selection().size(), 2u);
    // A band only partly over a graphic leaves it out.
    band(Vector2(0, 0), Vector2(60, 50));
    EXPECT_TRUE(a->is_selected());
    // The band ends at x = 60, in the middle of b, which spans 50 to 70. As b was selected by the
    // first band, this also shows the old selection being replaced.
    EXPECT_FALSE(b->is_selected());
}

TEST_F(SelectToolTest, RubberBandWithShiftTogglesInsideAndKeepsTheRest) {
    a->select(0);
    c->select(0);
    band(Vector2(0, 0), Vector2(100, 50), KRVEvent::ShiftMask);
    // a was selected and is switched off, b is switched on, and c outside the band is left alone.
    EXPECT_FALSE(a->is_selected());
    EXPECT_TRUE(b->is_selected());
    EXPECT_TRUE(c->is_selected());
}

TEST_F(SelectToolTest, ClickSelectsOnlyThePickedGraphicAndShiftToggles) {
    click(Vector2(20, 20));
    EXPECT_TRUE(a->is_selected());
    click(Vector2(60, 20), KRVEvent::ShiftMask);
    EXPECT_TRUE(a->is_selected());
    EXPECT_TRUE(b->is_selected());
    click(Vector2(60, 20), KRVEvent::ShiftMask);
    EXPECT_FALSE(b->is_selected());
    click(Vector2(210, 210));
    EXPECT_FALSE(a->is_selected());
    EXPECT_TRUE(c->is_selected());
    // A click on nothing clears the selection.
    click(Vector2(150, 150));
    EXPECT_TRUE(canvas.inq_selection().empty());
}

TEST_F(SelectToolTest, RepeatedClicksCycleThroughOverlappingGraphics) {
    // Lies wholly within a and was added later, so the first click at (20, 20) picks it ahead of
    // a.
    BoxGraphic* top = add(Vector2(15, 15), Vector2(25, 25));
    click(Vector2(20, 20));
    EXPECT_TRUE(top->is_selected());
    click(Vector2(20, 20));
    EXPECT_TRUE(a->is_selected());
    EXPECT_FALSE(top->is_selected());
    click(Vector2(20, 20));
    // With two boxes under the point, the third click comes round to the first one again.
    EXPECT_TRUE(top->is_selected());
}

TEST_F(SelectToolTest, DraggingMovesTheSelectionAtTheRelease) {
    a->select(0);
    b->select(0);
    send(KRVMouseEvent::MouseDown, Vector2(20, 20));
    send(KRVMouseEvent::MouseDragged, Vector2(30, 25));
    // The bounds stay put while the drag is under way.
    EXPECT_EQ(a->inq_bounds(), BoundingBox(Vector2(10, 10), Vector2(30, 30)));
    send(KRVMouseEvent::MouseUp, Vector2(40, 50));
    // The move is release minus press, (40, 50) - (20, 20) = (20, 30), so the lower corner goes
    // from (10, 10) to (30, 40). The drag position in between adds nothing, and b moves equally
    // though the press was on a.
    EXPECT_EQ(a->inq_bounds(), BoundingBox(Vector2(30, 40), Vector2(50, 60)));
    EXPECT_EQ(b->inq_bounds(), BoundingBox(Vector2(70, 40), Vector2(90, 60)));
    EXPECT_FALSE(a->inq_is_dragging());
    // A press and release that stays within the pick distance moves nothing.
    send(KRVMouseEvent::MouseDown, Vector2(40, 50));
    send(KRVMouseEvent::MouseDragged, Vector2(41, 51));
    send(KRVMouseEvent::MouseUp, Vector2(41, 51));
    EXPECT_EQ(a->inq_bounds(), BoundingBox(Vector2(30, 40), Vector2(50, 60)));
}

class DoubleClickBox : public BoxGraphic {
  public:
    using BoxGraphic::BoxGraphic;
    // Counts the calls, so a double click delivered twice would show.
    bool do_double_click() override {
        ++double_clicks;
        return true;
    }
    int double_clicks = 0;
};

TEST_F(SelectToolTest, DoubleClickGoesToTheGraphic) {
    auto* g = new DoubleClickBox(Vector2(100, 100), Vector2(120, 120));
    canvas.add_graphic(g);
    send(KRVMouseEvent::MouseDown, Vector2(110, 110));
    send(KRVMouseEvent::MouseUp, Vector2(110, 110));
    // A double click is an ordinary click followed by a press and release with a click count of 2.
    // Only one call may result, although both of the later events carry that count.
    send(KRVMouseEvent::MouseDown, Vector2(110, 110), 0, 2);
    send(KRVMouseEvent::MouseUp, Vector2(110, 110), 0, 2);
    EXPECT_EQ(g->double_clicks, 1);
}

}  // namespace
