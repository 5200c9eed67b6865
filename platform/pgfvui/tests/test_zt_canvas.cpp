// ZtCanvas_PBC: display modes for tool classes, zoom limits, the pick guard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"

namespace {

// A canvas showing only the browser's modes.
class DraftAndLineTestCanvas : public ZtCanvas_PBC {
  public:
    // Replaces the canvas's own support test, so modes such as 6 and the ink fallback 5 fail here
    // and the code has to cope without them.
    bool inq_display_mode_supported(int mode) const override { return mode == 2 || mode == 9; }
};

// The fields stand in the order in which previous_display_mode_matching takes its flags; matching
// passes them on in that order, and the constants below fill them by position, so reordering one
// means reordering the others.
struct ToolClass {
    bool ink, line, paint, markup;
};
constexpr ToolClass ink_tool{true, false, false, false};
constexpr ToolClass line_tool{false, true, false, false};
constexpr ToolClass paint_tool{false, false, true, false};
constexpr ToolClass markup_tool{false, false, false, true};
constexpr ToolClass other_tool{false, false, false, false};

int matching(const ZtCanvas_PBC& c, const ToolClass& t) {
    return c.previous_display_mode_matching(t.ink, t.line, t.paint, t.markup);
}

// Replays a history of modes, then asks which one a tool should return to. With history 3, 9, 6 an
// ink tool passes over the latest mode, 6, and gets 9; when nothing in the history suits the tool,
// a fixed fallback is expected, such as 4 for a line tool.
TEST(ZtCanvasModes, PreviousModeMatchingATool) {
    const struct {
        const char* what;
        std::vector<int> history;
        ToolClass tool;
        int expected;
    } cases[] = {
        {"ink after paint mode 6 goes back to the last ink mode", {3, 9, 6}, ink_tool, 9},
        {"ink with only paint modes used gets 5", {6, 7}, ink_tool, 5},
        {"line with an empty history gets 4", {}, line_tool, 4},
        {"line takes the latest line mode", {4, 5, 7}, line_tool, 7},
        {"paint with an empty history gets 6", {}, paint_tool, 6},
        {"paint skips ink-only modes", {8, 5, 9}, paint_tool, 8},
        {"markup gets 6", {}, markup_tool, 6},
        {"markup after 9 and 5 gets 6", {9, 5}, markup_tool, 6},
        {"markup takes 3 when it was used last", {6, 3, 9}, markup_tool, 3},
        {"another tool takes the latest mode", {4, 9}, other_tool, 9},
    };
    for (const auto& c : cases) {
        // A fresh canvas per row keeps one row's history out of the next; the rows with an empty
        // history depend on this.
        ZtCanvas_PBC canvas;
        for (int m : c.history) {
            canvas.set_display_mode(m);
        }
        EXPECT_EQ(matching(canvas, c.tool), c.expected) << c.what;
    }
}

TEST(ZtCanvasModes, AnOverridingSupportTestIsHonoured) {
    DraftAndLineTestCanvas canvas;
    canvas.set_display_mode(6);  // not supported: ignored
    // A refused mode must leave no entry in the history, or a later search could return a mode the
    // canvas cannot show.
    EXPECT_EQ(canvas.inq_mode_history(), std::vector<int>{});
    canvas.set_display_mode(2);
    EXPECT_EQ(canvas.inq_display_mode(), 2);
    // Ink accepts 2 and 9; its fallback 5 is not supported.
    EXPECT_EQ(matching(canvas, ink_tool), 2);
    // The history is now 2, 9. Ink takes the later entry, while markup and paint have to step back
    // over 9 to reach 2.
    canvas.set_display_mode(9);
    EXPECT_EQ(matching(canvas, ink_tool), 9);
    // Markup accepts 2 but not 9; paint accepts 2.
    EXPECT_EQ(matching(canvas, markup_tool), 2);
    EXPECT_EQ(matching(canvas, paint_tool), 2);
    // A line tool accepts neither: the current mode stays.
    EXPECT_EQ(matching(canvas, line_tool), 9);
}

TEST(ZtCanvasModes, ModesOutsideTheRangeChangeNothing) {
    ZtCanvas_PBC canvas;
    EXPECT_EQ(canvas.inq_display_mode(), 6);
    // 6 is the mode before any call, so a refused value has to leave it standing.
    for (int m : {0, 10, -1}) {
        canvas.set_display_mode(m);
        EXPECT_EQ(canvas.inq_display_mode(), 6);
    }
    // Modes 5 and 9 give opposite answers to both queries, so neither query can pass by returning
    // a constant.
    canvas.set_display_mode(5);
    EXPECT_TRUE(canvas.inq_ink_not_paint());
    EXPECT_TRUE(canvas.inq_display_markup());
    canvas.set_display_mode(9);
    EXPECT_FALSE(canvas.inq_ink_not_paint());
    EXPECT_FALSE(canvas.inq_display_markup());
}

class ZtCanvasZoom : public ::testing::Test {
  protected:
    // The fit tests take their numbers from this size: 400 / 100 gives a zoom of 4, and 400 / 125
    // gives 3.2.
    void SetUp() override { canvas.resized(Vector2(400, 300)); }
    ZtCanvas_PBC canvas;
};

TEST_F(ZtCanvasZoom, ZoomAbsStopsAtTheLimitsAndKeepsThePointInPlace) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double asked;
        double expected;
    } cases[] = {{2.0, 2.0}, {1000.0, 64.0}, {inf, 64.0}, {1e-9, 1.0 / 64}, {1.0 / 64, 1.0 / 64}};
    for (const auto& c : cases) {
        // Goes back to zoom 1 with no offset, so that a row's result does not depend on the limit
        // the previous row ended at.
        canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));
        // The fixed point lies off the origin, because a zoom held about the origin would then
        // move it on screen and fail the checks below.
        const Vector2 about(30, 40);
        const Vector2 before = canvas.canvas2screen(about);
        canvas.zoom_abs(ScaleVector2(c.asked), about, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
        EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, c.expected) << c.asked;
        // Limiting must treat both axes alike; holding one of them alone would stretch the
        // drawing.
        EXPECT_EQ(canvas.inq_zoom().x, canvas.inq_zoom().y);
        const Vector2 after = canvas.canvas2screen(about);
        EXPECT_NEAR(after.x, before.x, 1e-6) << c.asked;
        EXPECT_NEAR(after.y, before.y, 1e-6) << c.asked;
    }
    // Limits wider than the canvas's are narrowed; the caller's narrower
    // ones hold.
    canvas.zoom_abs(ScaleVector2(500.0), Vector2(0, 0), 1000.0, 1e-6);
    EXPECT_EQ(canvas.inq_zoom().x, 64.0);
    // Here the caller's limit of 8 lies inside the canvas's 64, so the tighter of the two decides.
    canvas.zoom_abs(ScaleVector2(500.0), Vector2(0, 0), 8.0, 0.5);
    EXPECT_EQ(canvas.inq_zoom().x, 8.0);
}

TEST_F(ZtCanvasZoom, NoCallLeavesTheZoomZeroInfiniteOrNaN) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Starts from a valid zoom, so that a call which refuses its argument has a legal state to
    // keep.
    canvas.set_zoom(Zoom2(ScaleVector2(2.0), Vector2(5, 5)));
    for (double bad : {0.0, -3.0, nan, inf, -inf}) {
        canvas.set_zoom(Zoom2(ScaleVector2(bad), Vector2(0, 0)));
        canvas.zoom_abs(ScaleVector2(bad), Vector2(1, 1), 64, 1.0 / 64);
        // The scale is good this time; the bad value goes in as the fixed point and as both
        // limits, which must not reach the stored zoom either.
        canvas.zoom_abs(ScaleVector2(3.0), Vector2(bad, 1), bad, bad);
        // A good scale with a bad offset: a check of the scale alone would let NaN or infinity
        // into the offset, which is tested separately below.
        canvas.set_zoom(Zoom2(ScaleVector2(2.0), Vector2(bad, 0)));
        const double z = canvas.inq_zoom().x;
        // The range test also rules out 0 and -3, which are finite and would pass isfinite.
        EXPECT_TRUE(std::isfinite(z) && z >= ZTCAN_MAX_ZOOM_OUT && z <= ZTCAN_MAX_ZOOM_IN) << bad;
        EXPECT_TRUE(std::isfinite(canvas.inq_zoom_xy().x)) << bad;
    }
    // A factor far beyond the limits through the panelkit zoom commands.
    for (int i = 0; i < 20; ++i) {
        canvas.cmd_zoomin();
    }
    EXPECT_EQ(canvas.inq_zoom().x, 64.0);
    // Twice as many steps as on the way in. The check that follows asks that the lower limit is
    // respected, not that it is reached exactly.
    for (int i = 0; i < 40; ++i) {
        canvas.cmd_zoomout();
    }
    EXPECT_GE(canvas.inq_zoom().x, 1.0 / 64);
}

TEST_F(ZtCanvasZoom, ZoomRectToWinFitsAndRefusesBadRectangles) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // An uneven zoom and offset, so that a refused rectangle which still reset or moved the view
    // would show up in the comparison.
    canvas.set_zoom(Zoom2(ScaleVector2(1.5), Vector2(7, 9)));
    const Zoom2 before = canvas.inq_view_zoom();
    KRVRectangle inverted(Vector2(10, 10), 20, 20);
    // Puts the right edge at 0, left of the left edge at 10, which makes the width negative.
    inverted.set_right(0);
    const KRVRectangle bad[] = {
        KRVRectangle(),
        KRVRectangle(Vector2(10, 10), 0, 20),
        inverted,
        KRVRectangle(Vector2(0, 0), Vector2(nan, 10)),
        KRVRectangle(Vector2(-inf, 0), Vector2(10, 10)),
    };
    for (const auto& r : bad) {
        EXPECT_FALSE(canvas.zoom_rect_to_win(r, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT));
        EXPECT_EQ(canvas.inq_view_zoom(), before);
    }
    // 100 x 50 into 400 x 300: 4 exactly, and a power of two below 3.2 for
    // 125 x 50 unless asked to fit exactly.
    EXPECT_TRUE(canvas.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 100, 50), 64, 1.0 / 64));
    // The widths allow 400 / 100 = 4 and the heights 300 / 50 = 6; the smaller is used so that
    // both sides fit.
    EXPECT_EQ(canvas.inq_zoom().x, 4.0);
    EXPECT_EQ(canvas.inq_area().inq_centre(), Vector2(50, 25));
    EXPECT_TRUE(canvas.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 125, 50), 64, 1.0 / 64));
    EXPECT_EQ(canvas.inq_zoom().x, 2.0);
    EXPECT_TRUE(canvas.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 125, 50), 64, 1.0 / 64, true));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 3.2);
    // A speck fits at the limit, a huge rectangle at the other.
    EXPECT_TRUE(canvas.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 1e-9, 1e-9), 64, 1.0 / 64));
    EXPECT_EQ(canvas.inq_zoom().x, 64.0);
    // A fit would need 400 / 1e12, far below 1/64. The call still reports success: reaching a
    // limit is not a refusal, although the rectangle is then larger than the view.
    EXPECT_TRUE(canvas.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 1e12, 1e12), 64, 1.0 / 64));
    EXPECT_EQ(canvas.inq_zoom().x, 1.0 / 64);
}

TEST_F(ZtCanvasZoom, APickGuardIsSetByAKeyboardZoomAndClearedAfterTwelvePixelsOfMotion) {
    KRVMouseEvent at(KRVMouseEvent::MouseMoved, Vector2(10, 10));
    // Gives the canvas a pointer position before the zoom, from which later motion can be
    // measured.
    canvas.mouse_moved(&at);
    EXPECT_FALSE(canvas.inq_pick_guard());
    EXPECT_EQ(canvas.inq_c_current_mouse_pos(), Vector2(10, 10));
    // The pointer stays on its screen pixel while the canvas zooms under it.
    const Vector2 start = canvas.canvas2screen(Vector2(10, 10));
    canvas.cmd_zoomin();
    EXPECT_TRUE(canvas.inq_pick_guard());
    // 11 screen pixels in small steps: still guarded; the twelfth clears it.
    for (int i = 1; i <= 12; ++i) {
        // Checked before the move, so pass i sees i - 1 pixels of motion: pass 12 still finds the
        // guard after 11, and the move that follows it makes twelve.
        EXPECT_TRUE(canvas.inq_pick_guard()) << i;
        // Events carry canvas coordinates, so the wanted screen pixel is converted back through
        // the zoom now in force; one canvas unit is no longer one screen pixel.
        KRVMouseEvent move(KRVMouseEvent::MouseMoved, canvas.screen2canvas(start + Vector2(i, 0)));
        canvas.mouse_moved(&move);
    }
    EXPECT_FALSE(canvas.inq_pick_guard());
    // A pan sets it again.
    canvas.set_zoom(Zoom2(canvas.inq_zoom(), canvas.inq_zoom_xy() + Vector2(5, 0)));
    EXPECT_TRUE(canvas.inq_pick_guard());
}

}  // namespace
