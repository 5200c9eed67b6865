// The freehand brushes: the stroke mask, the safety toggles, the seed, the
// shared brush size and the one undo step per stroke.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "zteditdrawui/tools/ZtInkBrushTool.h"
#include "zteditdrawui/tools/ZtPaintBrushTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

using Kit = ZtDrawToolkit;
using Brushes = CanvasStoreTest;

// The tests tell results apart by colour, so these three differ from each other and from system
// colour 0, which unpainted areas read. guarded_colour is the one that paint safety protects in
// the test below.
const TemplateColour paint_colour = SysTempCol::inq_system_colour(2);
const TemplateColour guarded_colour = SysTempCol::inq_system_colour(5);
const TemplateColour ink_colour = SysTempCol::inq_system_colour(4);

bool no_lines(int, int) {
    return false;
}

// One full-height column, which splits a drawing 100 wide into the regions x 0 to 29 and x 31 to
// 99.
bool line_at_30(int x, int) {
    return x == 30;
}

// Borrows the shown drawing for reading, from construction to destruction, and reads colours and
// region ids of one layer. Tests that go on to another stroke keep it in a block of its own, so
// the drawing is back before the brush writes.
struct Probe {
    DisplayDraw* dd;
    const Drawing* d;
    std::unique_ptr<RegionLyrROInterface> lyr;
    Probe(DisplayDraw* dd_, int layer) : dd(dd_), d(dd_->inq_draw4read()) {
        lyr = d->new_region_lyr_interface4read(layer);
    }
    ~Probe() {
        // The layer reader works on the borrowed drawing, so it goes first. Left to the member's
        // own destructor, it would outlive the loan, because members are destroyed after this
        // body.
        lyr.reset();
        dd->finished_with_draw(&d);
    }
    TemplateColour colour(int x, int y) const { return lyr->colour_at(IntVector2(x, y)); }
    zt_region region(int x, int y) const { return lyr->region_at(IntVector2(x, y)); }
};

// A stage showing a w x h drawing at one screen pixel per drawing pixel,
// with the brush's size reset and the current colour set.
struct BrushStage : ToolStage<Kit> {
    BrushStage(int w, int h, const std::function<bool(int, int)>& line, int tool,
               const TemplateColour& colour) {
        show(w, h, line);
        const auto d2c = dd->inq_zoom_d2c().inq_scale();
        // The zoom is one over the mean of the two drawing-to-canvas scales. With 0.5 in both
        // directions it is 2 / (0.5 + 0.5) = 2, which brings one drawing pixel to one screen
        // pixel.
        canvas.set_zoom_no_stack(2.0 / (d2c.x + d2c.y));
        // The radius is static and shared by the brushes, so without this line a size left by an
        // earlier test would carry over.
        ZtFreehandBrushTool::set_shared_radius(8.0, 1.0);
        CurrLColManager::inq_sysmanager()->set_currlcol(colour);
        EXPECT_TRUE(toolkit.activate_tool(tool));
        // Makes the brush take up the zoom and radius set above.
        brush()->update();
    }
    ZtFreehandBrushTool* brush() {
        return dynamic_cast<ZtFreehandBrushTool*>(toolkit.inq_current_tool());
    }
    // The first and last x of row y painted in colour c (-1, -1: none).
    std::pair<int, int> span(int y, const TemplateColour& c, int w) {
        Probe p(dd, 0);
        // lo keeps the first match and hi moves on to the last. Gaps between them go unnoticed:
        // pixels 2 to 4 and 8 would also give (2, 8).
        int lo = -1;
        int hi = -1;
        for (int x = 0; x < w; ++x) {
            if (p.colour(x, y) == c) {
                lo = lo < 0 ? x : lo;
                hi = x;
            }
        }
        return {lo, hi};
    }
};

}  // namespace

// A press and release without movement must leave a full disc. Its shape is checked row by row,
// followed by the undo label and the clearing of the stroke's mask and area.
TEST_F(Brushes, AClickPaintsADiscOfTheBrushRadius) {
    BrushStage stage(100, 80, no_lines, Kit::paintbrush, paint_colour);
    ASSERT_NE(stage.brush(), nullptr);
    EXPECT_EQ(stage.brush()->inq_size(), 8);
    EXPECT_DOUBLE_EQ(stage.brush()->inq_drawing_radius(), 8.0);
    stage.stroke({stage.pixel_screen(50, 40)});
    struct Row {
        int dy;
        int x0;
        int x1;
    };
    // Half of each row's width is the square root of 64 - dy * dy, rounded to the nearest whole
    // number. For dy = 7 that is 3.87, so 4, giving 46 to 54; for dy = 3 it is 7.42, so 7, giving
    // 43 to 57.
    const Row rows[] = {{-8, 50, 50}, {-7, 46, 54}, {-6, 45, 55}, {-5, 44, 56}, {-4, 43, 57},
                        {-3, 43, 57}, {-2, 42, 58}, {-1, 42, 58}, {0, 42, 58},  {1, 42, 58},
                        {2, 42, 58},  {3, 43, 57},  {4, 43, 57},  {5, 44, 56},  {6, 45, 55},
                        {7, 46, 54},  {8, 50, 50}};
    for (const Row& r : rows) {
        EXPECT_EQ(stage.span(40 + r.dy, paint_colour, 100), std::make_pair(r.x0, r.x1))
            << "row " << r.dy;
    }
    // Rows 31 and 49 lie 9 from the centre, just past the radius, and must hold no paint.
    EXPECT_EQ(stage.span(31, paint_colour, 100), std::make_pair(-1, -1));
    EXPECT_EQ(stage.span(49, paint_colour, 100), std::make_pair(-1, -1));
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Paint Brush"));
    EXPECT_EQ(stage.brush()->inq_stroke_mask(), nullptr);
    EXPECT_TRUE(stage.brush()->inq_stroke_area().rect_is_empty());
}

TEST_F(Brushes, SegmentMaskIsClippedToTheDrawing) {
    struct Case {
        IntVector2 a;
        IntVector2 b;
        double r;
        IntRect rect;
        int set;
    };
    // 20 x 10 drawing.
    const Case cases[] = {
        {{5, 5}, {5, 5}, 0.0, IntRect(IntVector2(4, 4), IntVector2(7, 7)), 1},
        {{0, 0}, {0, 0}, 2.0, IntRect(IntVector2(0, 0), IntVector2(4, 4)), 7},
        {{2, 5}, {17, 5}, 0.0, IntRect(IntVector2(1, 4), IntVector2(19, 7)), 16},
        {{19, 9}, {19, 9}, 1.0, IntRect(IntVector2(17, 7), IntVector2(20, 10)), 3},
    };
    // The rectangle leaves one pixel around the brush, has exclusive upper bounds and is cut to
    // the drawing. Radius 2 at (0, 0) would give (-3, -3) to (4, 4), cut to start at (0, 0); the
    // rows inside hold 3 + 3 + 1 = 7 pixels. The line from x = 2 to 17 at radius 0 sets 16.
    for (const Case& c : cases) {
        IntRect rect;
        auto mask = ZtFreehandBrushTool::segment_mask(c.a, c.b, c.r, 20, 10, &rect);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(rect, c.rect) << c.a.x << "," << c.a.y << " r " << c.r;
        EXPECT_EQ(mask->count_set(), c.set) << c.a.x << "," << c.a.y << " r " << c.r;
    }
    IntRect rect;
    // A segment wholly outside the drawing gives a null mask, so callers have to test for it.
    EXPECT_EQ(ZtFreehandBrushTool::segment_mask({-50, -50}, {-40, -40}, 2.0, 20, 10, &rect),
              nullptr);
    // A radius that is not a number acts like 0: the single centre pixel is set.
    EXPECT_EQ(
        ZtFreehandBrushTool::segment_mask({5, 5}, {5, 5}, std::nan(""), 20, 10, &rect)->count_set(),
        1);
}

TEST_F(Brushes, ResizingByDragStepsTheSharedRadius) {
    BrushStage stage(100, 80, no_lines, Kit::paintbrush, paint_colour);
    struct Case {
        double start;
        Vector2 motion;
        int size;
    };
    // The sum of the motion decides the direction, and even the small move (2, 1) gives a full
    // step. The size is held between 1 and 128, as the cases starting at 127, 1 and 128 show.
    const Case cases[] = {
        {8, {10, 6}, 10},    {8, {2, 1}, 9},   {8, {-1, -2}, 7},     {8, {0, 0}, 8},
        {127, {16, 0}, 128}, {1, {-16, 0}, 1}, {128, {40, 40}, 128},
    };
    const Vector2 at = stage.pixel_screen(50, 40);
    for (const Case& c : cases) {
        // Each case sets its own starting radius, since the previous one has just changed the
        // shared value.
        ZtFreehandBrushTool::set_shared_radius(c.start, 1.0);
        stage.down(at, ZtFreehandBrushTool::resize_flag);
        stage.drag(at + c.motion, ZtFreehandBrushTool::resize_flag);
        // The resizing state holds from the drag to the release and must be gone afterwards.
        EXPECT_TRUE(stage.brush()->inq_resizing());
        stage.up(at + c.motion, ZtFreehandBrushTool::resize_flag);
        EXPECT_EQ(ZtFreehandBrushTool::inq_shared_radius(), c.size)
            << c.start << " by " << c.motion.x << "," << c.motion.y;
        EXPECT_EQ(stage.brush()->inq_size(), c.size);
        EXPECT_FALSE(stage.brush()->inq_resizing());
    }
    EXPECT_FALSE(stage.undo.can_undo(nullptr)) << "resizing paints nothing";
}

TEST_F(Brushes, ZoomingKeepsThePaintedWidthAndScalesTheOutline) {
    BrushStage stage(100, 80, no_lines, Kit::paintbrush, paint_colour);
    ZtFreehandBrushTool* brush = stage.brush();
    stage.canvas.set_zoom_no_stack(stage.canvas.GraphicCanvas_PBC::inq_zoom() * 2.0);
    brush->update();
    // Doubling the zoom doubles the size on screen from 8 to 16, while the radius in drawing
    // pixels stays 8. The stroke below therefore covers the same 42 to 58 as it did without the
    // zoom.
    EXPECT_EQ(brush->inq_size(), 16);
    EXPECT_DOUBLE_EQ(brush->inq_drawing_radius(), 8.0);
    stage.stroke({stage.pixel_screen(50, 40)});
    EXPECT_EQ(stage.span(40, paint_colour, 100), std::make_pair(42, 58));
    EXPECT_EQ(stage.span(48, paint_colour, 100), std::make_pair(50, 50));

    // The outline is held to 128 screen pixels.
    ZtFreehandBrushTool::set_shared_radius(100.0, ZtFreehandBrushTool::inq_shared_scale());
    stage.canvas.set_zoom_no_stack(stage.canvas.GraphicCanvas_PBC::inq_zoom() * 2.0);
    // A radius of 100 at the old scale would be 200 after the zoom doubles again, so the limit of
    // 128 applies.
    brush->update();
    EXPECT_EQ(brush->inq_size(), 128);
}

TEST_F(Brushes, ProtectedRegionsStayUnpainted) {
    // The same stroke is made with the toggle on and off, each time on a new stage. It crosses the
    // line at x = 30, from the guarded region on the left into the unpainted one on the right.
    for (const bool safety : {true, false}) {
        BrushStage stage(100, 80, line_at_30, Kit::paintbrush, paint_colour);
        {
            Drawing* d = stage.dd->inq_draw4readwrite();
            auto lyr = d->new_region_lyr_interface4read(0);
            // The map pairs the region left of the line with the guarded colour, and fill() then
            // applies it to the paint layer.
            DrawRegionLColourMap m(d->inq_templates_used());
            m.create_specific_region(lyr->region_at(IntVector2(10, 10)), IntRect(), guarded_colour);
            // The reader is dropped before fill() writes to the layer it reads.
            lyr.reset();
            ASSERT_TRUE(d->fill(0, m));
            // Closes the preparation as a step of its own, apart from the stroke's.
            stage.undo.end_update("Fill");
            stage.dd->finished_with_draw(&d);
        }
        // The toolkit is used here through a flip, so the current state is compared first;
        // flipping blindly could set the wrong value.
        if (stage.toolkit.inq_paint_safety_on() != safety) {
            stage.toolkit.flip_paint_safety();
        }
        ASSERT_EQ(stage.toolkit.inq_paint_safety_on(), safety);
        stage.down(stage.pixel_screen(10, 40));
        stage.drag(stage.pixel_screen(60, 40));
        // Left out of the stroke itself, so neither highlighted nor sent.
        const DrawOneBitRLERunArray* mask = stage.brush()->inq_stroke_mask();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->is_set(15, 40), !safety) << "safety " << safety;
        EXPECT_TRUE(mask->is_set(50, 40));
        stage.up(stage.pixel_screen(60, 40));
        Probe p(stage.dd, 0);
        EXPECT_EQ(p.colour(15, 40) == guarded_colour, safety) << "safety " << safety;
        EXPECT_EQ(p.colour(15, 40) == paint_colour, !safety) << "safety " << safety;
        EXPECT_EQ(p.colour(50, 40), paint_colour);
        // This point is 20 rows from the stroke and the radius is 8, so it still reads as
        // unpainted.
        EXPECT_EQ(p.colour(50, 60), SysTempCol::inq_system_colour(0));
    }
}

// The colour under the press decides. On the brush's own colour the stroke extends the region
// already there, and elsewhere it makes a new one. The region ids show which of the two happened.
TEST_F(Brushes, AStrokeStartedOnItsOwnColourGrowsThatRegion) {
    BrushStage stage(100, 80, no_lines, Kit::paintbrush, paint_colour);
    stage.stroke({stage.pixel_screen(20, 40)});
    zt_region first;
    {
        Probe p(stage.dd, 0);
        // The id is kept past the end of the block to be compared after the next stroke.
        first = p.region(20, 40);
        ASSERT_EQ(p.colour(20, 40), paint_colour);
    }
    stage.stroke({stage.pixel_screen(20, 40), stage.pixel_screen(60, 40)});
    {
        Probe p(stage.dd, 0);
        EXPECT_EQ(p.region(60, 40), first) << "grown, no new id";
        EXPECT_EQ(p.region(20, 40), first);
    }
    // Started elsewhere, the stroke makes a region of its own.
    stage.stroke({stage.pixel_screen(85, 10)});
    Probe p(stage.dd, 0);
    EXPECT_EQ(p.colour(85, 10), paint_colour);
    // The colour is the same as that of the first region, so the id alone shows that the two are
    // separate.
    EXPECT_NE(p.region(85, 10), first);
}

TEST_F(Brushes, ReleaseRecordsOneLabelledStepOrNothing) {
    struct Case {
        int tool;
        TemplateColour colour;
        const char* label;
    };
    // Each brush gets the colour it is to paint with and the label its release must leave in the
    // undo menu.
    const Case cases[] = {{Kit::inkbrush, ink_colour, "Undo Ink Brush"},
                          {Kit::paintbrush, paint_colour, "Undo Paint Brush"}};
    for (const Case& c : cases) {
        BrushStage stage(100, 80, line_at_30, c.tool, c.colour);
        // Pressed and released outside the drawing: an empty stroke.
        const Vector2 outside = stage.pixel_screen(-40, -40);
        stage.stroke({outside, outside + Vector2(-5, 0)});
        EXPECT_FALSE(stage.undo.can_undo(nullptr)) << c.label;

        // The stroke runs from x = 25 to x = 35 across the line, so either brush finds something
        // to change: the line for the ink brush, the areas beside it for the paint brush.
        stage.stroke({stage.pixel_screen(25, 40), stage.pixel_screen(35, 42)});
        EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString(c.label));
        ASSERT_TRUE(stage.undo.undo());
        EXPECT_FALSE(stage.undo.can_undo(nullptr)) << "one step per stroke";
    }
}

// Layer 1 holds the lines and layer 0 the paint, and both are read after a stroke along the line
// at x = 30.
TEST_F(Brushes, InkbrushColoursOnlyTheLines) {
    BrushStage stage(100, 80, line_at_30, Kit::inkbrush, ink_colour);
    TemplateColour line_before;
    {
        Probe lines(stage.dd, 1);
        line_before = lines.colour(30, 75);
        // If the line had the ink colour from the start, the check after the stroke would prove
        // nothing.
        ASSERT_NE(line_before, ink_colour);
    }
    stage.stroke({stage.pixel_screen(30, 20), stage.pixel_screen(30, 50)});
    Probe lines(stage.dd, 1);
    EXPECT_EQ(lines.colour(30, 35), ink_colour);
    // The stroke ends at y = 50 and reaches 8 further, to 58, so y = 75 is out of its range.
    EXPECT_EQ(lines.colour(30, 75), line_before) << "beyond the brush";
    Probe paint(stage.dd, 0);
    // This point is 4 pixels beside the stroke and so under the brush; it stays unpainted because
    // the ink brush leaves layer 0 alone.
    EXPECT_EQ(paint.colour(26, 35), SysTempCol::inq_system_colour(0)) << "paint untouched";
}

TEST_F(Brushes, StrokesLeavingTheDrawingAreClipped) {
    BrushStage stage(100, 80, no_lines, Kit::paintbrush, paint_colour);
    // The count is compared as a difference, since the brush may have highlighted something before
    // the stroke.
    const int before = stage.brush()->inq_highlight_count();
    // In, out past the right edge, and back in from outside.
    stage.down(stage.pixel_screen(90, 40));
    stage.drag(stage.pixel_screen(300, 40));
    stage.drag(stage.pixel_screen(400, 60));
    stage.drag(stage.pixel_screen(95, 20));
    // The press, the drag out and the drag back each add pixels. The middle drag, from x = 300 to
    // x = 400, lies wholly outside and adds none.
    EXPECT_EQ(stage.brush()->inq_highlight_count(), before + 3)
        << "one highlight per segment that added pixels";
    stage.up(stage.pixel_screen(95, 20));
    // 90 - 8 = 82 is the left end, and 99 is the last column of the drawing.
    EXPECT_EQ(stage.span(40, paint_colour, 100), std::make_pair(82, 99));
    Probe p(stage.dd, 0);
    // The way back from (400, 60) to (95, 20) passes x = 99 at about y = 20.5, so y = 25 is within
    // its radius of 8. The first segment, at y = 40, reaches down to 32 and cannot have painted
    // it.
    EXPECT_EQ(p.colour(99, 25), paint_colour) << "the segment from outside, clipped at the edge";
}

TEST_F(Brushes, OutlineFollowsThePointerAndLeavesWithTheTool) {
    BrushStage stage(100, 80, no_lines, Kit::inkbrush, ink_colour);
    ZtFreehandBrushTool* brush = stage.brush();
    const KRVMouseEvent moved = stage.event(KRVMouseEvent::MouseMoved, Vector2(120.4, 80.6));
    // The event goes through the canvas, so the check also covers that the canvas passes moves on
    // to its current tool.
    stage.canvas.mouse_moved(&moved);
    // The pointer position is rounded to the nearest pixel: 120.4 becomes 120 and 80.6 becomes 81.
    EXPECT_EQ(brush->inq_cursor_point(), IntVector2(120, 81));
    EXPECT_EQ(brush->inq_size(), 8);
    EXPECT_NE(brush->inq_outline_colour(), brush->inq_brush_colour());
    brush->tool_unselected();
    // Once the tool is unselected, no_size marks both the size and the cursor's x as unset.
    EXPECT_EQ(brush->inq_size(), ZtFreehandBrushTool::no_size);
    EXPECT_EQ(brush->inq_cursor_point().x, ZtFreehandBrushTool::no_size);
}
