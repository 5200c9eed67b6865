// Box Zoom, Pan and Slide Zoom driven through the canvas.

#include <gtest/gtest.h>

#include <cmath>

#include "zteditdrawui/tools/ZtSlideZoomTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// Passed to every stage.show below. It answers false for any pair of ints, so the stages differ
// only in the tool and the gesture.
bool no_line_view_tools(int, int) {
    return false;
}

using Kit = ZtDrawToolkit;
using ViewTools = CanvasStoreTest;

// The factor depends on the sum of the offset's x and y: 2 to the power of -(x + y) / 100. So (50,
// 50) sums to 100 and halves the zoom, (30, -30) cancels to 1, and (200, 0) gives a quarter.
TEST_F(ViewTools, SlideZoomHalvesPerHundredPixelsAboutThePress) {
    const struct {
        Vector2 offset;  // screen pixels from the press
        double factor;
    } cases[] = {
        {{100, 0}, 0.5}, {{50, 50}, 0.5},  {{-100, 0}, 2.0}, {{0, -100}, 2.0},
        {{0, 0}, 1.0},   {{30, -30}, 1.0}, {{200, 0}, 0.25},
    };
    // A fresh stage per case keeps one drag's zoom and stack depth out of the next.
    for (const auto& c : cases) {
        ToolStage<Kit> stage;
        stage.show(200, 160, no_line_view_tools, false);
        ASSERT_TRUE(stage.toolkit.activate_tool(Kit::slide_zoom));
        const double start = stage.canvas.inq_zoom().x;
        const int depth = stage.canvas.inq_zoom_stack_depth();
        const Vector2 press(180, 140);
        // Must be taken before the drag, because zooming changes the screen-to-canvas mapping.
        const Vector2 under_press = stage.canvas.screen2canvas(press);
        // A wandering path first: only where the pointer ends counts.
        stage.down(press);
        stage.drag(press + Vector2(37, -80));
        stage.drag(press + Vector2(-60, 12));
        stage.drag(press + c.offset);
        stage.up(press + c.offset);
        EXPECT_DOUBLE_EQ(stage.canvas.inq_zoom().x, start * c.factor) << c.offset.x;
        // EXPECT_DOUBLE_EQ tolerates a few units of rounding; a drag with no net offset must give
        // back the very same double, despite the detour.
        if (c.factor == 1.0) {
            EXPECT_EQ(stage.canvas.inq_zoom().x, start) << "exactly the press zoom";
        }
        const Vector2 now = stage.canvas.canvas2screen(under_press);
        EXPECT_NEAR(now.x, press.x, 1e-6) << "zoomed about the press point";
        EXPECT_NEAR(now.y, press.y, 1e-6);
        // Holds for the zero offset too: the gesture adds one entry even when the zoom ends
        // unchanged.
        EXPECT_EQ(stage.canvas.inq_zoom_stack_depth(), depth + 1) << "one zoom step per drag";
    }
}

TEST(SlideZoomFactor, PowersOfTwo) {
    EXPECT_EQ(ZtSlideZoomTool::zoom_factor(Vector2(0, 0)), 1.0);
    EXPECT_EQ(ZtSlideZoomTool::zoom_factor(Vector2(60, 40)), 0.5);
    EXPECT_EQ(ZtSlideZoomTool::zoom_factor(Vector2(-40, -60)), 2.0);
}

TEST_F(ViewTools, PanKeepsTheDrawingUnderThePointer) {
    const struct {
        const char* what;
        int tool;
        int button;
    } cases[] = {
        {"Pan tool", Kit::pan, KRVMouseEvent::LeftButton},
        {"middle button over Fill Paint", Kit::fill_paint, KRVMouseEvent::MiddleButton},
    };
    for (const auto& c : cases) {
        ToolStage<Kit> stage;
        stage.show(200, 160, no_line_view_tools, false);
        // In the second row Fill Paint is active while the middle button pans, so the last check
        // proves that panning leaves the current tool alone.
        ASSERT_TRUE(stage.toolkit.activate_tool(c.tool));
        const Vector2 press(120, 90);
        const Vector2 held = stage.canvas.screen2canvas(press);
        const Vector2 release(171, 53);
        stage.down(press, 0, c.button);
        stage.drag(Vector2(140, 100), 0, c.button);
        stage.drag(Vector2(90, 70), 0, c.button);
        stage.drag(release, 0, c.button);
        stage.up(release, 0, c.button);
        const Vector2 now = stage.canvas.canvas2screen(held);
        EXPECT_NEAR(now.x, release.x, 1e-6) << c.what;
        EXPECT_NEAR(now.y, release.y, 1e-6) << c.what;
        EXPECT_EQ(stage.toolkit.inq_current_tool_id(), c.tool) << c.what;
    }
}

TEST_F(ViewTools, BoxZoomFitsTheBoxWithinTheLimits) {
    ToolStage<Kit> stage;
    stage.show(200, 160, no_line_view_tools, false);
    ASSERT_TRUE(stage.toolkit.activate_tool(Kit::box_zoom));
    // Starts from a known zoom of 1, so the expected values below are absolute.
    stage.canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));

    // A click zooms nothing.
    stage.stroke({Vector2(50, 50)});
    EXPECT_EQ(stage.canvas.inq_zoom().x, 1.0);

    // 100 x 50 pixels in a 400 x 300 view: four times, the box centred.
    const Vector2 a(50, 50), b(150, 100);
    // Computed before the stroke, while the old mapping still applies.
    const Vector2 centre = (stage.canvas.screen2canvas(a) + stage.canvas.screen2canvas(b)) / 2.0;
    stage.stroke({a, Vector2(100, 70), b});
    // The smaller ratio wins so that the whole box fits: min(400 / 100, 300 / 50) = min(4, 6) = 4.
    EXPECT_DOUBLE_EQ(stage.canvas.inq_zoom().x, 4.0);
    const Vector2 shown = stage.canvas.canvas2screen(centre);
    EXPECT_NEAR(shown.x, 200, 1e-6);
    EXPECT_NEAR(shown.y, 150, 1e-6);

    // A box far smaller than the largest zoom allows: the largest zoom.
    stage.stroke({Vector2(100, 100), Vector2(101, 101)});
    // Fitting one pixel by one would multiply the current zoom of 4 by min(400, 300) = 300, giving
    // 1200, so the limit decides.
    EXPECT_DOUBLE_EQ(stage.canvas.inq_zoom().x, ZTCAN_MAX_ZOOM_IN);
}

}  // namespace
