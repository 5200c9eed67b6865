// The glyph pointer: clicking, cyclic picking, rubber bands and drags on a
// glyph canvas, driven through the canvas's events.

#include <gtest/gtest.h>

#include "platform/panelkit/BasicGlyphToolkit.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphGroup.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/SelectGlyphTool.h"

namespace {

// A glyph whose bounds are its whole geometry. It does not override the selection distance, so
// clicks on it go through the picking that Glyph itself provides.
class SquareGlyph : public Glyph {
  public:
    SquareGlyph(const Vector2& lo, const Vector2& hi) { m_bounds = BoundingBox(lo, hi); }
    // Keeps the matrix of the latest drag step and moves nothing, so a test can check which space
    // the move was given in.
    void will_drag(const Matrix44& m) override { last_drag = m; }
    void transform(const Matrix44* m) override {
        if (m) {
            // The old box is marked for redraw before it is replaced; the resize request follows
            // once the new box is in place.
            need_redraw();
            m_bounds = *m * m_bounds;
            need_resize();
        }
    }
    void do_draw_self(GraphicCanvasPainter_PBC* painter) override {
        painter->rectfill(m_bounds.inq_rectangle());
    }
    Matrix44 last_drag;
};

// Doubles its subs' coordinates on the way to the canvas, so a canvas move of 10 is a move of 5
// inside the group.
class HalfGroup : public GlyphGroup {
  public:
    bool inq_has_transform() const override { return true; }
    Matrix44 inq_transform() const override {
        Matrix44 m;
        m.set_scale(Vector3(2, 2, 1));
        return m;
    }
};

class SelectGlyphToolTest : public ::testing::Test {
  protected:
    // Attaches the toolkit before activating the tool, then adds two squares that sit side by side
    // with a gap of 20 between them.
    void SetUp() override {
        canvas.resized(Vector2(300, 300));
        camera()->set_master_toolkit(&toolkit);
        ASSERT_TRUE(toolkit.activate_tool(SelectGlyphTool::kId));
        a = add(Vector2(10, 10), Vector2(30, 30));
        b = add(Vector2(50, 10), Vector2(70, 30));
    }
    CameraGlyph* camera() { return canvas.inq_camera(); }
    SquareGlyph* add(const Vector2& lo, const Vector2& hi) {
        auto* g = new SquareGlyph(lo, hi);
        camera()->inq_content()->add_sub(g);
        return g;
    }
    void send(KRVMouseEvent::Kind kind, const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(kind, p, modifiers, 1, KRVMouseEvent::LeftButton, &canvas);
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }
    // Press and release happen at one point with no drag between them, which keeps this apart from
    // a band or a move.
    void click(const Vector2& p, int modifiers = 0) {
        send(KRVMouseEvent::MouseDown, p, modifiers);
        send(KRVMouseEvent::MouseUp, p, modifiers);
    }

    GlyphCanvas canvas;
    // Declared after the canvas because it needs the canvas's camera when it is constructed.
    // Members are destroyed in reverse order, so the toolkit also goes first.
    BasicGlyphToolkit toolkit{canvas.inq_camera()};
    SquareGlyph* a = nullptr;
    SquareGlyph* b = nullptr;
};

TEST_F(SelectGlyphToolTest, ClickSelectsAndShiftClickAddsOrRemoves) {
    click(Vector2(20, 20));
    EXPECT_TRUE(a->is_selected());
    click(Vector2(60, 20), KRVEvent::ShiftMask);
    EXPECT_TRUE(a->is_selected());
    EXPECT_TRUE(b->is_selected());
    EXPECT_EQ(toolkit.inq_main()->inq_selection_list().size(), 2u);
    // Shift on a glyph that is already selected takes it out and leaves the others alone. The
    // plain click on empty space that follows then clears what remains.
    click(Vector2(20, 20), KRVEvent::ShiftMask);
    EXPECT_FALSE(a->is_selected());
    click(Vector2(200, 200));
    EXPECT_TRUE(camera()->inq_selection_list().empty());
    EXPECT_FALSE(b->is_selected());
}

TEST_F(SelectGlyphToolTest, RepeatedClicksCycleThroughOverlappingGlyphs) {
    // Added last, so it lies over the first square, and both contain (20, 20).
    SquareGlyph* top = add(Vector2(15, 15), Vector2(25, 25));
    click(Vector2(20, 20));
    EXPECT_TRUE(top->is_selected());
    click(Vector2(20, 20));
    EXPECT_TRUE(a->is_selected());
    EXPECT_FALSE(top->is_selected());
    // Only two glyphs lie under this point, so the third click wraps round to the first one. Each
    // plain click replaces the selection, which is why its size stays 1.
    click(Vector2(20, 20));
    EXPECT_TRUE(top->is_selected());
    EXPECT_EQ(camera()->inq_selection_list().size(), 1u);
}

TEST_F(SelectGlyphToolTest, RubberBandSelectsTheGlyphsInsideIt) {
    SquareGlyph* far = add(Vector2(200, 200), Vector2(220, 220));
    // Selected beforehand and outside the band, so a final count of 2 proves that the band
    // replaces the old selection instead of adding to it.
    far->do_select(1);
    // The press must miss every glyph, or a drag of that glyph would begin instead of a band.
    send(KRVMouseEvent::MouseDown, Vector2(0, 0));
    send(KRVMouseEvent::MouseDragged, Vector2(40, 40));
    // The band's corner follows the pointer. At (40, 40) it enclosed only the first square; at
    // (100, 50) it takes in both.
    send(KRVMouseEvent::MouseDragged, Vector2(100, 50));
    RecordingPainter painter;
    toolkit.inq_current_tool()->draw_self(&painter);
    EXPECT_EQ(painter.count(RecordingPainter::RectStroke), 1);  // the band
    send(KRVMouseEvent::MouseUp, Vector2(100, 50));
    EXPECT_TRUE(a->is_selected());
    EXPECT_TRUE(b->is_selected());
    EXPECT_EQ(camera()->inq_selection_list().size(), 2u);
}

TEST_F(SelectGlyphToolTest, DragMovesTheSelectionInEachGlyphsOwnSpace) {
    auto* group = new HalfGroup();
    auto* inner = new SquareGlyph(Vector2(50, 50), Vector2(55, 55));  // canvas 100..110
    group->add_sub(inner);
    camera()->inq_content()->add_sub(group);
    click(Vector2(20, 20));
    // The point is (52.5, 52.5) inside the group, within the inner square's 50 to 55.
    click(Vector2(105, 105), KRVEvent::ShiftMask);
    ASSERT_EQ(camera()->inq_selection_list().size(), 2u);
    // Pressing on a glyph that is already selected keeps the whole selection, so both squares take
    // part in the drag.
    send(KRVMouseEvent::MouseDown, Vector2(105, 105));
    send(KRVMouseEvent::MouseDragged, Vector2(115, 105));
    // The inner glyph is told of a 5-unit move in its own space.
    EXPECT_DOUBLE_EQ(inner->last_drag.elem(0, 3), 5);
    EXPECT_DOUBLE_EQ(a->last_drag.elem(0, 3), 10);
    // The final move runs from the press to the release, 125 - 105 = 20, not from the last drag
    // step. The first square moves by 20 and the inner one by 10, its share in the doubled group.
    send(KRVMouseEvent::MouseUp, Vector2(125, 105));
    EXPECT_EQ(a->inq_bounds(), BoundingBox(Vector2(30, 10), Vector2(50, 30)));
    EXPECT_EQ(inner->inq_bounds(), BoundingBox(Vector2(60, 50), Vector2(65, 55)));
}

}  // namespace
