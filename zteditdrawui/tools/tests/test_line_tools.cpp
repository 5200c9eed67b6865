// Pencil and Eraser: strokes collect drawing pixels that reach the drawing
// only when the edit is applied, as one undo step.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/panelkit/RecordingPainter.h"
#include "zteditdrawui/tools/ZtEraserTool.h"
#include "zteditdrawui/tools/ZtPencilTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

using Kit = ZtDrawToolkit;
using LineTools = CanvasStoreTest;
using Pixels = std::set<std::pair<int, int>>;

// 100 x 80 with lines at x = 20, 60 and y = 20, 60.
bool grid(int x, int y) {
    // Crossings belong to both lines and count once. In the box from 10 to 30 the lines x = 20 and
    // y = 20 give 21 + 21 - 1 = 41 pixels, the number the eraser test expects.
    return x == 20 || x == 60 || y == 20 || y == 60;
}

// Reads one pixel of layer 1. The label is read before finished_with_draw hands the drawing back,
// and each call ends its own loan, so none is open when a tool writes next.
bool is_line(DisplayDraw* dd, int x, int y) {
    const Drawing* d = dd->inq_draw4read();
    const bool line = d->inq_layers()->inq_layer(1)->label_at(x, y) != ZT_NO_REGION;
    dd->finished_with_draw(&d);
    return line;
}

// Both corners are included, so the whole drawing is 0, 0 to 99, 79.
Pixels line_pixels(DisplayDraw* dd, int x1, int y1, int x2, int y2) {
    Pixels out;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (is_line(dd, x, y)) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

// A set drops order and repeats, so strokes that cross or touch compare equal to the plain
// collection of their pixels.
Pixels as_set(const IntPoint2List& list) {
    Pixels out;
    for (const IntVector2& p : list) {
        out.insert({p.x, p.y});
    }
    return out;
}

// Takes the expected pixels from IntPoint2PixList itself, so the straight-line checks depend on
// its stepping and not on a list written by hand.
Pixels bresenham(IntVector2 a, IntVector2 b) {
    IntPoint2PixList l;
    l.add(a, b);
    return as_set(l);
}

// Gives null when the current tool is not a T. T may be the shared base ZtLineTool, which lets one
// loop handle both the pencil and the eraser.
template <class T>
T* current(ToolStage<Kit>& stage) {
    return dynamic_cast<T*>(stage.toolkit.inq_current_tool());
}

TEST_F(LineTools, PencilStrokesBecomeOneStepAtTheToolChange) {
    ToolStage<Kit> stage;
    stage.show(100, 80, grid);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pencil));
    auto* pencil = current<ZtPencilTool>(stage);
    ASSERT_NE(pencil, nullptr);

    stage.stroke(
        {stage.pixel_screen(30, 30), stage.pixel_screen(35, 31), stage.pixel_screen(40, 30)});
    stage.stroke({stage.pixel_screen(30, 45), stage.pixel_screen(44, 45)});
    // Copied now, because these pixels are still needed after the tool change has applied them.
    // Both strokes stay between the grid lines at 20 and 60, so none of them was a line before.
    const Pixels pending = as_set(pencil->inq_line_points());
    // Each count is 0 or 1, so 3 means that both ends of the second stroke and the end of the
    // first are there. The second stroke was added to the first and did not replace it.
    EXPECT_EQ(pending.count({30, 45}) + pending.count({44, 45}) + pending.count({40, 30}), 3u);
    for (const auto& [x, y] : pending) {
        EXPECT_FALSE(is_line(stage.dd, x, y)) << "nothing written before the apply";
    }
    EXPECT_FALSE(stage.undo.can_undo(nullptr));

    // Choosing another tool is what applies the pending edit here; the test makes no apply call of
    // its own.
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pan));
    for (const auto& [x, y] : pending) {
        EXPECT_TRUE(is_line(stage.dd, x, y)) << x << "," << y;
    }
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Pencil"));
    ASSERT_TRUE(stage.undo.undo());
    EXPECT_FALSE(stage.undo.can_undo(nullptr)) << "both strokes in one step";
    for (const auto& [x, y] : pending) {
        EXPECT_FALSE(is_line(stage.dd, x, y)) << x << "," << y;
    }
}

TEST_F(LineTools, EraserBoxQueuesTheLinePixelsInsideIt) {
    ToolStage<Kit> stage;
    stage.show(100, 80, grid);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::eraser));
    auto* eraser = current<ZtEraserTool>(stage);
    // Taken before the stroke, as the drawing's own answer to which pixels the box should queue.
    // The size check guards against an empty set that would match trivially.
    const Pixels inside = line_pixels(stage.dd, 10, 10, 30, 30);
    ASSERT_EQ(inside.size(), 41u);
    const Pixels all_before = line_pixels(stage.dd, 0, 0, 99, 79);

    // A click with the box flag queues nothing.
    stage.stroke({stage.pixel_screen(10, 10)}, 4);
    EXPECT_TRUE(eraser->inq_line_points().is_empty());

    // Only the press and the release set the box. The middle point at 22, 18 would give a smaller
    // one and must leave no trace in the result.
    stage.stroke(
        {stage.pixel_screen(10, 10), stage.pixel_screen(22, 18), stage.pixel_screen(30, 30)}, 4);
    EXPECT_EQ(as_set(eraser->inq_line_points()), inside);
    // Queued pixels are held by the tool alone; the drawing still has all its lines and there is
    // nothing to undo until apply_edits.
    EXPECT_EQ(line_pixels(stage.dd, 0, 0, 99, 79), all_before) << "unchanged until applied";
    EXPECT_FALSE(stage.undo.can_undo(nullptr));

    EXPECT_TRUE(stage.canvas.apply_edits());
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Erase"));
    Pixels left = all_before;
    // Exactly the queued pixels must go, so the rest of the lines at 20 and the ones at 60 have to
    // survive.
    for (const auto& p : inside) {
        left.erase(p);
    }
    EXPECT_EQ(line_pixels(stage.dd, 0, 0, 99, 79), left);
    EXPECT_TRUE(eraser->inq_line_points().is_empty());
    stage.canvas.apply_edits();  // nothing pending: no second step
    // One undo has to restore everything. Had the second apply_edits recorded an empty step,
    // can_undo would still be true afterwards.
    ASSERT_TRUE(stage.undo.undo());
    EXPECT_FALSE(stage.undo.can_undo(nullptr));
    EXPECT_EQ(line_pixels(stage.dd, 0, 0, 99, 79), all_before);
}

TEST_F(LineTools, StraightLinesCommitOnReleaseAndNeverAsOnePixel) {
    ToolStage<Kit> stage;
    stage.show(100, 80, grid);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pencil));
    auto* pencil = current<ZtPencilTool>(stage);

    // Ends in the press pixel: no straight line, only the press pixel.
    const Vector2 same = stage.canvas.canvas2screen(stage.pixel_point(30, 30) + Vector2(0.1, 0.1));
    stage.stroke({stage.pixel_screen(30, 30), same}, 4);
    EXPECT_EQ(as_set(pencil->inq_line_points()), (Pixels{{30, 30}}));
    // Empties the pending list, so that the next check starts from the press pixel alone.
    stage.canvas.apply_edits();

    // Shown while held, committed as pixels on release.
    stage.down(stage.pixel_screen(30, 30), 4);
    // The line follows the pointer, so the one to 44, 37 is given up when the drag goes on to 50,
    // 40. Until the release only the press pixel is in the list.
    stage.drag(stage.pixel_screen(44, 37), 4);
    stage.drag(stage.pixel_screen(50, 40), 4);
    EXPECT_TRUE(pencil->inq_straight());
    EXPECT_EQ(as_set(pencil->inq_line_points()), (Pixels{{30, 30}}));
    stage.up(stage.pixel_screen(50, 40), 4);
    EXPECT_FALSE(pencil->inq_straight());
    Pixels expected = bresenham({30, 30}, {50, 40});
    EXPECT_EQ(as_set(pencil->inq_line_points()), expected);

    // Releasing the modifier first commits and moves the anchor on.
    stage.down(stage.pixel_screen(30, 50), 4);
    stage.drag(stage.pixel_screen(40, 50), 4);
    // The flag goes while the button is still down. That fixes the line from 30, 50 to 40, 50 and
    // puts the anchor at its end, and the release at the same place then adds no pixel.
    stage.modifiers(0);
    EXPECT_FALSE(pencil->inq_straight());
    EXPECT_EQ(pencil->inq_anchor(), stage.pixel_point(40, 50));
    stage.up(stage.pixel_screen(40, 50));
    // Nothing was applied since the first line, so the list holds both lines and the expected set
    // grows with it.
    for (const auto& p : bresenham({30, 50}, {40, 50})) {
        expected.insert(p);
    }
    EXPECT_EQ(as_set(pencil->inq_line_points()), expected);
}

TEST_F(LineTools, StrokesLeavingTheDrawingAreCutAtItsEdge) {
    ToolStage<Kit> stage;
    stage.show(100, 80, grid);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::pencil));
    auto* pencil = current<ZtPencilTool>(stage);
    const Vector2 inside = stage.pixel_screen(90, 40);
    // The shift is 500 in screen coordinates, far enough to leave the drawing's 100 columns.
    const Vector2 outside = inside + Vector2(500, 0);
    // Out and back in again.
    stage.stroke({inside, outside, stage.pixel_screen(95, 30)});
    const Pixels got = as_set(pencil->inq_line_points());
    // Column 99 is the last one. The way out runs along row 40, so it has to reach the edge there
    // and not stop at the last position inside.
    EXPECT_TRUE(got.count({99, 40})) << "cut at the right edge";
    for (const auto& [x, y] : got) {
        EXPECT_TRUE(x >= 0 && x < 100 && y >= 0 && y < 80) << x << "," << y;
    }
    // A stroke wholly outside adds nothing.
    const int before = pencil->inq_line_points().inq_n_points();
    stage.stroke({outside, outside + Vector2(0, 40)});
    EXPECT_EQ(pencil->inq_line_points().inq_n_points(), before);
}

TEST_F(LineTools, NothingHappensWithoutAnEditableDrawing) {
    // Each case removes one condition and keeps the others, except that without a drawing the
    // other two flags are not used.
    const struct {
        const char* what;
        bool drawing;
        bool editable;
        bool processed;
    } cases[] = {
        {"no drawing", false, true, true},
        {"not editable", true, false, true},
        {"not processed", true, true, false},
    };
    for (const auto& c : cases) {
        for (int tool : {Kit::pencil, Kit::eraser}) {
            ToolStage<Kit> stage;
            if (c.drawing) {
                stage.show(100, 80, grid);
                // The drawing is borrowed for writing only while the case is set up and is handed
                // back before the tool is activated.
                Drawing* d = stage.dd->inq_draw4readwrite();
                d->set_is_editable(c.editable);
                if (!c.processed) {
                    d->remove_processing();
                }
                stage.dd->finished_with_draw(&d);
            }
            ASSERT_TRUE(stage.toolkit.activate_tool(tool));
            auto* line_tool = current<ZtLineTool>(stage);
            // Plain screen positions, since one case has no drawing whose pixels could be mapped
            // to the screen.
            const Vector2 a(100, 100), b(160, 120);
            // Once without and once with flag 4, so that the freehand stroke and the pencil's
            // straight line or the eraser's box are both refused.
            stage.stroke({a, b});
            stage.stroke({a, b}, 4);
            EXPECT_TRUE(line_tool->inq_line_points().is_empty()) << c.what << " " << tool;
            stage.canvas.apply_edits();
            EXPECT_FALSE(stage.undo.can_undo(nullptr)) << c.what << " " << tool;
        }
    }
}

// Of the modes tried, the pencil is red only in mode 4, while the eraser has the same colour in
// modes 4 and 6.
TEST_F(LineTools, FeedbackColourFollowsTheDisplayMode) {
    const struct {
        int tool;
        int mode;
        KRVColour colour;
    } cases[] = {
        {Kit::pencil, 4, KRVColour(1, 0, 0)}, {Kit::pencil, 6, KRVColour(0.0)},
        {Kit::pencil, 1, KRVColour(0.0)},     {Kit::pencil, 8, KRVColour(0.0)},
        {Kit::eraser, 4, KRVColour(1.0)},     {Kit::eraser, 6, KRVColour(1.0)},
    };
    for (const auto& c : cases) {
        ToolStage<Kit> stage;
        stage.show(100, 80, grid);
        ASSERT_TRUE(stage.toolkit.activate_tool(c.tool));
        // Set after the tool is activated, so the tool has to take the colour from the mode at
        // hand and not from the one it started with.
        stage.canvas.set_display_mode(c.mode);
        auto* tool = current<ZtLineTool>(stage);
        EXPECT_EQ(tool->inq_line_colour(), c.colour) << c.tool << " " << c.mode;
        stage.stroke({stage.pixel_screen(30, 30), stage.pixel_screen(36, 33)});
        RecordingPainter painter;
        tool->draw_self(&painter);
        // Without this check the loop below would pass even if nothing had been painted.
        ASSERT_GT(painter.inq_items().size(), 0u);
        for (const auto& item : painter.inq_items()) {
            EXPECT_EQ(item.colour, c.colour) << c.tool << " " << c.mode;
        }
        // Drawing empties the list of new points, so a later draw_self does not paint the same
        // ones from it again.
        EXPECT_TRUE(tool->inq_new_points().is_empty()) << "drawn once";
    }
}

}  // namespace
