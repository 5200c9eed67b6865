// Fast Paint: one stroke paints the regions it crosses and those they
// enclose; a reg stroke and the uninked reg lines inside the paint are
// inked in the same step.

#include <gtest/gtest.h>

#include "zteditdrawui/tools/ZtFastPaintTool.h"
#include "zteditdrawui/tools/tests/RegInkStage.h"

namespace {

using Kit = ZtDrawToolkit;
using FastPaint = CanvasStoreTest;

// 60 x 30: a frame (x = 2, 57; y = 2, 27) split by x = 20 and x = 40 into
// A (x 3-19), B (21-39) and C (41-56).
bool frame3(int x, int y) {
    // The two bounds stop the lines at the frame. Without them x = 20 would run on to the
    // drawing's edge and cut up the margin around the frame.
    const bool in_x = x >= 2 && x <= 57;
    const bool in_y = y >= 2 && y <= 27;
    return in_x && in_y && (x == 2 || x == 20 || x == 40 || x == 57 || y == 2 || y == 27);
}
// b1 inside B; x1 from B across x = 40 into C.
const std::vector<Segment> regs_fast_paint = {{{28, 14}, {32, 14}}, {{36, 8}, {44, 8}}};
// b1_fast_paint is the middle of the first reg line. The other two points lie on the second line,
// on either side of x = 40, so each half of it can be checked for ink separately.
const IntVector2 b1_fast_paint(30, 14), x1_in_b(37, 8), x1_in_c(43, 8);

// 60 x 40: a ring R between the squares (5, 5)-(45, 35) and (15, 15)-(35,
// 25) around the inner square I; T is a corner region cut off at the
// bottom right by x = 52 and y = 8; O is the rest.
bool ring_fast_paint(int x, int y) {
    // True on the outline alone, not inside it, so a square separates two regions instead of
    // filling one.
    auto square = [&](int x1, int y1, int x2, int y2) {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2 &&
               (x == x1 || x == x2 || y == y1 || y == y2);
    };
    return square(5, 5, 45, 35) || square(15, 15, 35, 25) || (x == 52 && y <= 8) ||
           (y == 8 && x >= 52);
}

// A stage with the Fast Paint tool active and the drawing's default ink as current colour. Colours
// are read by layer: 0 is the paint, 2 the layer where the tests look for reg ink.
struct FastPaintStage : ToolStage<Kit> {
    ZtFastPaintTool* tool = nullptr;
    FastPaintStage(const std::function<bool(int, int)>& lines, const std::vector<Segment>& reg,
                   int w, int h) {
        // The drawing is made with the stage's own undo object, so the steps the tool records can
        // be read and undone through it.
        show_drawing(this, make_reg_drawing(w, h, lines, reg, &undo));
        EXPECT_TRUE(toolkit.activate_tool(Kit::fast_paint));
        tool = dynamic_cast<ZtFastPaintTool*>(toolkit.inq_current_tool());
        EXPECT_NE(tool, nullptr);
        // The drawing is borrowed for as long as d lives, and default_ink needs it to find the
        // colour.
        Lent d(dd);
        set_current_colour(default_ink(d.d));
    }
    // The current colour is shared beyond this stage, so it is set back for whatever runs next.
    ~FastPaintStage() { set_current_colour(sys(1)); }
    TemplateColour colour(int layer, const IntVector2& p) {
        // The drawing is borrowed for this one reading and returned on leaving the function.
        Lent d(dd);
        return colour_at(d.d, layer, p.x, p.y);
    }
    KRVString last_step() const { return undo.inq_undo_menu_text(); }
};

// The undo label depends on what the release really changed: paint, reg ink, both, or nothing.
// With nothing changed, or with the release off the drawing, no step may appear.
TEST_F(FastPaint, LabelsSayWhatTheReleaseChanged) {
    struct Case {
        const char* name;
        bool with_regs;
        bool b_painted_before;
        std::vector<IntVector2> path;
        int mods;
        const char* label;  // null: no step
    };
    // In the fourth case B is painted already, so reg ink is the sole change and the label says
    // just that. In the last one x = 70 lies beyond the 60 pixels of the drawing, and the whole
    // stroke is dropped.
    const Case cases[] = {
        {"click", true, false, {{30, 20}}, 0, "Undo Paint"},
        {"drag without reg layers",
         false,
         false,
         {{24, 20}, {30, 22}, {36, 20}},
         0,
         "Undo Fast Paint"},
        {"drag inks the uninked reg inside",
         true,
         false,
         {{24, 20}, {36, 20}},
         0,
         "Undo Reg Ink and Paint"},
        {"stroke over painted paint", true, true, {{24, 8}, {38, 8}}, 4, "Undo Reg Ink"},
        {"drag over painted paint without regs", false, true, {{24, 20}, {36, 20}}, 0, nullptr},
        {"release off the drawing", true, false, {{24, 20}, {36, 20}, {70, 20}}, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastPaintStage s(frame3, c.with_regs ? regs_fast_paint : std::vector<Segment>(), 60, 30);
        // Paints B in advance and closes that as a step of its own, so it cannot merge with the
        // step of the stroke.
        if (c.b_painted_before) {
            Lent d(s.dd);
            ASSERT_TRUE(set_colour_at(d.d, 0, 30, 20, default_ink(d.d)));
            s.undo.end_update("Before");
        }
        // Kept for the cases without a label, where the menu text must be the same after the
        // release.
        const KRVString before = s.last_step();
        s.down(s.pixel_screen(c.path[0].x, c.path[0].y), c.mods);
        // The path starts with the press point again, so even the click gets one drag on the spot.
        // It is still labelled as a click, "Undo Paint".
        for (const IntVector2& p : c.path) {
            s.drag(s.pixel_screen(p.x, p.y), c.mods);
        }
        s.up(s.pixel_screen(c.path.back().x, c.path.back().y), c.mods);
        EXPECT_EQ(s.last_step(), c.label ? KRVString(c.label) : before);
        // Both points lie in B, so they match whether or not B was painted.
        EXPECT_EQ(s.colour(0, IntVector2(30, 20)), s.colour(0, IntVector2(24, 20)));
        if (c.label) {
            EXPECT_EQ(s.colour(0, IntVector2(30, 20)), current_colour_now()) << "B painted";
        }
        EXPECT_EQ(s.colour(0, IntVector2(10, 20)), sys(0)) << "A left alone";
        EXPECT_EQ(s.tool->inq_picked_regions(), nullptr) << "lists end with the release";
    }
}

TEST_F(FastPaint, RegInsideThePaintTakesRegOffAndTheStrokeInksOnlyInsideIt) {
    FastPaintStage s(frame3, regs_fast_paint, 60, 30);
    // Without flag 4 the stroke itself inks nothing; reg ink comes from lines lying wholly inside
    // the painted region.
    s.stroke({s.pixel_screen(24, 20), s.pixel_screen(36, 20)});
    EXPECT_EQ(s.last_step(), KRVString("Undo Reg Ink and Paint"));
    EXPECT_EQ(s.colour(2, b1_fast_paint), sys(4)) << "wholly inside the painted region";
    EXPECT_EQ(s.colour(2, x1_in_b), sys(5)) << "crosses the boundary";
    // Takes back paint and ink together, which also gives the second stroke an uninked drawing to
    // start from.
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(s.colour(2, b1_fast_paint), sys(5));
    EXPECT_EQ(s.colour(0, IntVector2(30, 20)), sys(0)) << "paint and reg ink in one step";

    // The stroke (flag 4) over x1 inks the part of it under the paint.
    s.stroke({s.pixel_screen(24, 20), s.pixel_screen(37, 12), s.pixel_screen(37, 4)}, 4);
    // The last leg runs down x = 37 from y = 12 to y = 4 and so crosses the reg line at y = 8, on
    // B's side of x = 40.
    EXPECT_EQ(s.colour(2, x1_in_b), sys(4));
    EXPECT_EQ(s.colour(2, x1_in_c), sys(5)) << "outside the paint";
    EXPECT_EQ(s.colour(0, IntVector2(43, 20)), sys(0)) << "C not painted";
}

TEST_F(FastPaint, EnclosedRegionsJoinThePickButNeverOneTouchingTheEdge) {
    FastPaintStage s(ring_fast_paint, {}, 60, 40);
    const IntVector2 o(3, 20), r(10, 20), i(25, 20), t(56, 3);
    // From O across the outer square into R: I is enclosed, T touches the
    // drawing's edge.
    s.down(s.pixel_screen(o.x, o.y));
    s.drag(s.pixel_screen(r.x, r.y));
    s.drag(s.pixel_screen(r.x, r.y + 8));
    ASSERT_NE(s.tool->inq_picked_regions(), nullptr);
    EXPECT_EQ(s.tool->inq_picked_regions()->size(), 2);
    s.up(s.pixel_screen(r.x, r.y + 8));
    const TemplateColour k = current_colour_now();
    EXPECT_EQ(s.colour(0, o), k);
    EXPECT_EQ(s.colour(0, r), k);
    EXPECT_EQ(s.colour(0, i), k) << "enclosed";
    EXPECT_EQ(s.colour(0, t), sys(0)) << "touches the edge";
    EXPECT_EQ(s.last_step(), KRVString("Undo Fast Paint"));
    ASSERT_TRUE(s.undo.undo());
    EXPECT_FALSE(s.undo.can_undo(nullptr)) << "one step";

    // Within R only: I is enclosed by R alone.
    s.stroke({s.pixel_screen(8, 10), s.pixel_screen(8, 30), s.pixel_screen(10, 32)});
    EXPECT_EQ(s.colour(0, i), k);
    EXPECT_EQ(s.colour(0, o), sys(0));
}

// Either key acts on the region under the last drag point, here R, and moves it between the picked
// and the excluded list.
TEST_F(FastPaint, DeleteKeysExcludeAndPickAgain) {
    FastPaintStage s(ring_fast_paint, {}, 60, 40);
    s.down(s.pixel_screen(8, 10));
    s.drag(s.pixel_screen(8, 30));
    // The lambda ends the loan of the drawing before the tool goes on working with it; just the
    // region id is kept.
    const zt_region r = [&] {
        Lent d(s.dd);
        return region_at(d.d, 0, 8, 30);
    }();
    ASSERT_TRUE(s.tool->inq_picked_regions()->includes(r));
    // The first press excludes R and the second picks it again, so both keys start from the same
    // state.
    for (int code : {KRVKeyEvent::KeyDelete, KRVKeyEvent::KeyBackspace}) {
        EXPECT_TRUE(s.key(code));
        EXPECT_FALSE(s.tool->inq_picked_regions()->includes(r));
        EXPECT_TRUE(s.tool->inq_excluded_regions()->includes(r));
        EXPECT_TRUE(s.key(code));
        EXPECT_TRUE(s.tool->inq_picked_regions()->includes(r)) << "picked again";
        EXPECT_FALSE(s.tool->inq_excluded_regions()->includes(r));
    }
    s.key(KRVKeyEvent::KeyDelete);
    // Dragging on over R does not pick it back.
    s.drag(s.pixel_screen(9, 32));
    EXPECT_FALSE(s.tool->inq_picked_regions()->includes(r));
    s.up(s.pixel_screen(9, 32));
    EXPECT_EQ(s.colour(0, IntVector2(25, 20)), sys(0)) << "nothing enclosed by nothing";
    EXPECT_FALSE(s.undo.can_undo(nullptr)) << "nothing changed: no step";
}

// The stroke mask needs reg layers, and the segment needs flag 4 as well. The third case has the
// flag but no reg layers, so neither exists.
TEST_F(FastPaint, StrokeFeedbackOnlyWithRegLayersAndFlag4) {
    struct Case {
        bool with_regs;
        int mods;
        bool mask;
        bool segment;
    };
    const Case cases[] = {
        {true, 4, true, true},
        {true, 0, true, false},
        {false, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.with_regs << " " << c.mods);
        FastPaintStage s(frame3, c.with_regs ? regs_fast_paint : std::vector<Segment>(), 60, 30);
        s.down(s.pixel_screen(24, 20), c.mods);
        s.drag(s.pixel_screen(36, 20), c.mods);
        EXPECT_EQ(s.tool->inq_stroke_mask() != nullptr, c.mask);
        EXPECT_EQ(s.tool->inq_stroke_segment() != nullptr, c.segment);
        if (c.segment) {
            // (30, 20) lies halfway along the straight drag from x = 24 to x = 36.
            EXPECT_TRUE(s.tool->inq_stroke_mask()->is_set(30, 20));
        }
        s.up(s.pixel_screen(36, 20), c.mods);
        EXPECT_EQ(s.tool->inq_stroke_mask(), nullptr);
    }
}

TEST_F(FastPaint, PressOffAnyRegionStillPicksWhatTheDragCrosses) {
    FastPaintStage s(frame3, {}, 60, 30);
    // The press lies outside the drawing; the drag enters B.
    const Vector2 outside = s.canvas.canvas2screen(s.pixel_point(0, 0) - Vector2(3, 3));
    // The press is 3 canvas units left of and below the first pixel, so there is no region under
    // it to start from.
    s.down(outside);
    s.drag(s.pixel_screen(30, 20));
    s.drag(s.pixel_screen(32, 22));
    ASSERT_NE(s.tool->inq_picked_regions(), nullptr);
    // The pick list must exist and be filled by the drags alone, before the release paints B.
    EXPECT_FALSE(s.tool->inq_picked_regions()->is_empty());
    s.up(s.pixel_screen(32, 22));
    EXPECT_EQ(s.colour(0, IntVector2(30, 20)), current_colour_now());
}

}  // namespace
