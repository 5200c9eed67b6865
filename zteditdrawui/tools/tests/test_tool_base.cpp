// The painting tools' base: the mouse protocol and its drag threshold,
// modifier tools, the box tool, clipping strokes to the drawing, highlight
// colours and the safety colour sets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "zteditdrawui/tools/InkSafetyLColSet.h"
#include "zteditdrawui/tools/PaintSafetyLColSet.h"
#include "zteditdrawui/tools/ZtBoxTool.h"
#include "zteditdrawui/tools/ZtTool.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// Reports no line at any pixel, which gives a blank drawing; these tests need its size and
// position, not its regions.
bool no_line_tool_base(int, int) {
    return false;
}

constexpr int recording_id = 65006;  // stands in for Fill Paint
constexpr int recording_box_id = 65013;

// Records what the protocol hands the tool.
class RecordingTool : public ZtTool {
  public:
    // The threshold is copied here, so a change to the toolkit's value reaches only tools made
    // afterwards. The log belongs to the toolkit and is only borrowed.
    RecordingTool(ZtDrawToolkit* tk, int threshold, std::vector<std::string>* log)
        : ZtTool(tk, recording_id), m_threshold(threshold), m_log(log) {}
    // The last point as it stood at each drag, in canvas coordinates; it shows that the base moves
    // the point on only after the tool has handled the drag.
    std::vector<Vector2> last_points_seen;

  protected:
    int inq_drag_threshold() const override { return m_threshold; }
    void zttool_mouse_down(const KRVMouseEvent*) override { m_log->push_back("down"); }
    void zttool_mouse_dragged(const KRVMouseEvent*) override {
        m_log->push_back("dragged");
        last_points_seen.push_back(inq_last_point());
    }
    void zttool_mouse_up() override { m_log->push_back("up"); }
    void zttool_selected() override { m_log->push_back("selected"); }
    void zttool_unselected() override { m_log->push_back("unselected"); }

  private:
    int m_threshold;
    std::vector<std::string>* m_log;
};

class RecordingBoxTool : public ZtBoxTool {
  public:
    RecordingBoxTool(ZtDrawToolkit* tk, std::vector<KRVRectangle>* boxes)
        : ZtBoxTool(tk, recording_box_id), m_boxes(boxes) {}

  protected:
    // Receives the box in canvas coordinates, once for a release that left a box with width and
    // height.
    void box_selected(const KRVRectangle& box) override { m_boxes->push_back(box); }

  private:
    std::vector<KRVRectangle>* m_boxes;
};

// A toolkit whose Fill Paint and Area Ink Inside are the recording tools.
class RecordingToolkit : public ZtDrawToolkit {
  public:
    // Read when the tool is created, so a test has to set it before activate_tool.
    int threshold = 0;
    std::vector<std::string> log;
    std::vector<KRVRectangle> boxes;
    // The newest recording tool, kept only to look at it; null until one has been created.
    RecordingTool* last_made = nullptr;

    // Only the two recording ids are replaced. Other ids go to the base, so pan and box zoom in
    // these tests are the real tools.
    GraphicTool* create_tool(int id) override {
        if (id == recording_id) {
            last_made = new RecordingTool(this, threshold, &log);
            return last_made;
        }
        if (id == recording_box_id) {
            return new RecordingBoxTool(this, &boxes);
        }
        return ZtDrawToolkit::create_tool(id);
    }
};

using ToolBase = CanvasStoreTest;

// The threshold is compared with the length of the path, not with the distance from the press.
// Until it is reached the tool hears nothing between down and up. Once it is reached, the release
// is reported as a drag too, which is why a plain click with threshold 0 gives down, dragged, up:
// a path of 0 already reaches 0.
TEST_F(ToolBase, MouseProtocolFollowsTheDragThreshold) {
    const Vector2 s0(100, 100);
    const struct {
        const char* what;
        int threshold;
        std::vector<Vector2> drags;
        Vector2 release;
        std::vector<std::string> expected;
    } cases[] = {
        {"click, threshold 0", 0, {}, s0, {"down", "dragged", "up"}},
        {"click, threshold 5", 5, {}, s0, {"down", "up"}},
        {"straight 4 pixels, threshold 5",
         5,
         {s0 + Vector2(2, 0), s0 + Vector2(4, 0)},
         s0 + Vector2(4, 0),
         {"down", "up"}},
        // 2.5 + 2.5 + 1 = 6 pixels of path, ending 1 pixel from the start:
        // the second drag reaches the threshold, the rest count as moved.
        {"wandering path, threshold 5",
         5,
         {s0 + Vector2(2.5, 0), s0, s0 + Vector2(1, 0)},
         s0 + Vector2(1, 0),
         {"down", "dragged", "dragged", "dragged", "up"}},
    };
    for (const auto& c : cases) {
        ToolStage<RecordingToolkit> stage;
        stage.show(100, 80, no_line_tool_base);
        // Has to come before activate_tool, which creates the tool with this value.
        stage.toolkit.threshold = c.threshold;
        ASSERT_TRUE(stage.toolkit.activate_tool(recording_id));
        // Drops the "selected" entry written by the activation, so that the log holds the stroke
        // alone.
        stage.toolkit.log.clear();
        stage.down(s0);
        for (const Vector2& s : c.drags) {
            stage.drag(s);
        }
        stage.up(c.release);
        EXPECT_EQ(stage.toolkit.log, c.expected) << c.what;
        // The release resets both flags, so that the next press starts a fresh stroke.
        EXPECT_FALSE(stage.toolkit.last_made->inq_moved()) << c.what;
        EXPECT_FALSE(stage.toolkit.last_made->inq_button_down()) << c.what;
    }
}

// The toolkit's threshold stays at its default 0, so the very first point is already reported. The
// press sets the last point to a, hence a appears twice: at the drag on a itself and at the drag
// to b.
TEST_F(ToolBase, DraggedSeesThePreviousPointAsLastPoint) {
    ToolStage<RecordingToolkit> stage;
    stage.show(100, 80, no_line_tool_base);
    ASSERT_TRUE(stage.toolkit.activate_tool(recording_id));
    const Vector2 a(50, 50), b(60, 50), c(70, 55);
    stage.stroke({a, b, c});
    const auto& seen = stage.toolkit.last_made->last_points_seen;
    // The drags at a, b and c, then the release at c.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], stage.canvas.screen2canvas(a));
    EXPECT_EQ(seen[1], stage.canvas.screen2canvas(a));
    EXPECT_EQ(seen[2], stage.canvas.screen2canvas(b));
    EXPECT_EQ(seen[3], stage.canvas.screen2canvas(c));
}

// While a modifier tool is active it gets the mouse events in place of the main tool. The main
// tool hears only "unselected" when the other starts and "selected" when it ends, never the pan's
// down or drags.
TEST_F(ToolBase, ModifierEightStartsPanAndEndsItMidDrag) {
    ToolStage<RecordingToolkit> stage;
    stage.show(100, 80, no_line_tool_base, false);
    ASSERT_TRUE(stage.toolkit.activate_tool(recording_id));
    auto* tool = stage.toolkit.last_made;
    stage.toolkit.log.clear();

    stage.modifiers(8);
    ASSERT_NE(tool->inq_modifier_tool(), nullptr);
    EXPECT_EQ(tool->inq_modifier_tool()->inq_id(), ZtDrawToolkit::pan);
    EXPECT_EQ(stage.toolkit.log, (std::vector<std::string>{"unselected"}));

    // Taken after the modifier tool has started, so the difference below comes from the drag
    // alone.
    const Vector2 origin = stage.canvas.inq_zoom_xy();
    stage.down(Vector2(100, 100), 8);
    stage.drag(Vector2(120, 100), 8);
    const Vector2 panned = stage.canvas.inq_zoom_xy();
    EXPECT_NE(panned, origin) << "the pan tool moved the view";
    EXPECT_TRUE(tool->inq_modifier_tool()->inq_button_down());

    // Releasing the modifier in the middle of the drag ends Pan; the rest
    // of the drag reaches no tool.
    stage.modifiers(0);
    EXPECT_EQ(tool->inq_modifier_tool(), nullptr);
    EXPECT_EQ(stage.toolkit.log, (std::vector<std::string>{"unselected", "selected"}));
    // The main tool never saw a press for this drag. Passing the rest on would give it a "dragged"
    // without a "down", so the view and the log must both stay as they are.
    stage.drag(Vector2(160, 100));
    stage.up(Vector2(160, 100));
    EXPECT_EQ(stage.canvas.inq_zoom_xy(), panned);
    EXPECT_EQ(stage.toolkit.log, (std::vector<std::string>{"unselected", "selected"}));
}

// Flag 8 maps to pan and flag 2 to box zoom. The cases run on one stage in sequence, from refusals
// to a start, a swap and an end.
TEST_F(ToolBase, ModifierToolsStartOnlyWhenTheyMay) {
    ToolStage<RecordingToolkit> stage;
    stage.show(100, 80, no_line_tool_base);

    // A modifier mapping to the tool's own id starts nothing.
    ASSERT_TRUE(stage.toolkit.activate_tool(ZtDrawToolkit::pan));
    auto* pan = dynamic_cast<ZtTool*>(stage.toolkit.inq_current_tool());
    ASSERT_NE(pan, nullptr);
    // Pan is the main tool already, so the flag for pan has nothing to replace.
    stage.modifiers(8);
    EXPECT_EQ(pan->inq_modifier_tool(), nullptr);

    // Nothing starts while the main tool's button is down.
    ASSERT_TRUE(stage.toolkit.activate_tool(recording_id));
    auto* tool = stage.toolkit.last_made;
    stage.down(Vector2(100, 100));
    stage.modifiers(2);
    EXPECT_EQ(tool->inq_modifier_tool(), nullptr);
    stage.up(Vector2(100, 100));
    // Afterwards it does; a change of modifiers swaps one stand-in for another.
    stage.modifiers(2);
    ASSERT_NE(tool->inq_modifier_tool(), nullptr);
    EXPECT_EQ(tool->inq_modifier_tool()->inq_id(), ZtDrawToolkit::box_zoom);
    stage.modifiers(8);
    ASSERT_NE(tool->inq_modifier_tool(), nullptr);
    EXPECT_EQ(tool->inq_modifier_tool()->inq_id(), ZtDrawToolkit::pan);
    // No flags end it.
    stage.modifiers(0);
    EXPECT_EQ(tool->inq_modifier_tool(), nullptr);
}

// Three strokes on one stage: no area, width only, then 50 by 40 screen pixels. Only the last
// reaches box_selected, and once, although it passes through a point in between.
TEST_F(ToolBase, BoxToolHandsOnOnlyBoxesWithArea) {
    ToolStage<RecordingToolkit> stage;
    stage.show(100, 80, no_line_tool_base);
    ASSERT_TRUE(stage.toolkit.activate_tool(recording_box_id));
    stage.stroke({Vector2(100, 100)});
    EXPECT_TRUE(stage.toolkit.boxes.empty()) << "a click";
    stage.stroke({Vector2(100, 100), Vector2(150, 100)});
    EXPECT_TRUE(stage.toolkit.boxes.empty()) << "a box without height";
    stage.stroke({Vector2(100, 100), Vector2(130, 120), Vector2(150, 140)});
    ASSERT_EQ(stage.toolkit.boxes.size(), 1u);
    const KRVRectangle expected(stage.canvas.screen2canvas(Vector2(100, 100)),
                                stage.canvas.screen2canvas(Vector2(150, 140)));
    // Compared with a tolerance because the corners pass through floating-point conversions
    // between screen and canvas.
    EXPECT_NEAR(stage.toolkit.boxes[0].inq_width(), expected.inq_width(), 1e-9);
    EXPECT_NEAR(stage.toolkit.boxes[0].inq_height(), expected.inq_height(), 1e-9);
    auto* tool = dynamic_cast<ZtTool*>(stage.toolkit.inq_current_tool());
    EXPECT_TRUE(tool->inq_box_bounds().is_empty()) << "the band goes with the release";
}

// The start is pixel (10, 40) of a 100 x 80 drawing, so the outermost pixels are 0 and 99 across,
// 0 and 79 up, with y growing upwards. A target inside is kept; one outside is replaced by the
// pixel where the line meets the edge.
TEST_F(ToolBase, ClipToDrawingEndsOnTheDrawingEdge) {
    ToolStage<ZtDrawToolkit> stage;
    stage.show(100, 80, no_line_tool_base);
    ASSERT_TRUE(stage.toolkit.activate_tool(ZtDrawToolkit::pan));
    auto* tool = dynamic_cast<ZtTool*>(stage.toolkit.inq_current_tool());
    const Vector2 from = stage.pixel_point(10, 40);
    const double far = 1000;  // canvas units, well outside
    const struct {
        const char* what;
        Vector2 to;
        IntVector2 end;
    } cases[] = {
        {"level, leftwards", from + Vector2(-far, 0), {0, 40}},
        {"level, rightwards", from + Vector2(far, 0), {99, 40}},
        {"upright, down", from + Vector2(0, -far), {10, 0}},
        {"upright, up", from + Vector2(0, far), {10, 79}},
        {"inside", stage.pixel_point(55, 7), {55, 7}},
        {"steep, through the top", from + Vector2(1, far), {10, 79}},
    };
    for (const auto& c : cases) {
        // Started at (-1, -1), which lies off the drawing, so a result that was never written
        // cannot pass.
        IntVector2 start(-1, -1);
        IntVector2 end(-1, -1);
        ASSERT_TRUE(tool->clip_to_drawing(from, c.to, &start, &end)) << c.what;
        EXPECT_EQ(start, IntVector2(10, 40)) << c.what;
        EXPECT_EQ(end, c.end) << c.what << " gave " << end.x << ", " << end.y;
    }
}

// Tests the static function on pixel numbers alone, without a canvas.
TEST(ToolBaseClip, LevelRaysNeverDivideByTheirSlope) {
    // Starts off the drawing's rows: no edge accepts the ray and the start
    // pixel stands (the top and bottom edges are not tried for a level ray).
    const struct {
        IntVector2 start;
        double dx, dy;
        IntVector2 end;
    } cases[] = {
        {{10, 100}, 5, 0, {10, 100}},
        {{10, -3}, -5, 0, {10, -3}},
        {{10, 80}, 5, 0, {10, 80}},
        {{10, 40}, 5, 0, {99, 40}},
        {{10, 40}, 0, 0, {10, 79}},
        {{10, 40}, 20, 10, {88, 79}},   // 40 + 89 / 2 is past the top: 10 + 39 x 2
        {{10, 40}, -20, -10, {0, 35}},  // 40 - 10 / 2
    };
    for (const auto& c : cases) {
        const IntVector2 end = ZtTool::clip_ray_to_edge(c.start, c.dx, c.dy, 100, 80);
        EXPECT_EQ(end, c.end) << c.start.x << "," << c.start.y << " by " << c.dx << "," << c.dy
                              << " gave " << end.x << "," << end.y;
    }
}

// No drawing is shown on this stage. The call has to report that through its result and leave the
// caller's start pixel alone, so callers must test the answer before using the pixels.
TEST_F(ToolBase, ClipWithoutADrawingAnswersFalse) {
    ToolStage<ZtDrawToolkit> stage;
    ASSERT_TRUE(stage.toolkit.activate_tool(ZtDrawToolkit::pan));
    auto* tool = dynamic_cast<ZtTool*>(stage.toolkit.inq_current_tool());
    IntVector2 a(7, 7);
    IntVector2 b(7, 7);
    EXPECT_FALSE(tool->clip_to_drawing(Vector2(0, 0), Vector2(5, 5), &a, &b));
    EXPECT_EQ(a, IntVector2(7, 7));
    EXPECT_FALSE(tool->inq_drawing_editable());
}

// The search begins at the start index and moves on until a colour differs enough from the one to
// avoid, then returns the index and writes the colour. With red to avoid, start 0 clashes and 1 is
// taken. Starts off the ends wrap around: 6 counts as 0 and so also gives 1, and -1 counts as 5.
TEST(ToolBaseHighlight, PicksAColourThatStandsOut) {
    const KRVColour red(1, 0, 0), green(0, 1, 0), white(1.0), grey(0.5), black(0.0);
    const struct {
        KRVColour avoid;
        int start;
        int index;
    } cases[] = {
        {red, 0, 1},   {white, 0, 0}, {green, 1, 2}, {grey, 3, 3},
        {black, 5, 5}, {red, 6, 1},   {red, -1, 5},
    };
    for (const auto& c : cases) {
        KRVColour got;
        EXPECT_EQ(ZtTool::pick_highlight_colour(c.avoid, &got, c.start), c.index) << c.start;
        EXPECT_EQ(got, ZtTool::inq_highlight_colour(c.index));
    }
    KRVColour got;
    // Index 0 clashes with red and index 1 with green, so avoiding both leads to 2.
    EXPECT_EQ(ZtTool::pick_highlight_colour2(red, green, &got, 0), 2);
    // Green differs from cyan by exactly 1, enough.
    EXPECT_EQ(ZtTool::pick_highlight_colour2(red, KRVColour(0, 1, 1), &got, 0), 1);
}

// The two sets overlap without being equal: 0 and 1 are guarded for ink only, 2 and 255 for paint
// only, and ordinary indices such as 4 and 6 for both. Values above 255 follow their low byte in
// these rows: 511 is 256 + 255 and answers like 255, and 256 + 7 answers like an ordinary index.
TEST(SafetySets, ProtectWhatTheToggleGuards) {
    const VLColSet plain;
    const InkSafetyLColSet ink;
    const PaintSafetyLColSet paint;
    const struct {
        zt_lcolour c;
        bool ink, paint;
    } cases[] = {
        {0, true, false}, {1, true, false},   {2, false, true},   {4, true, true},
        {6, true, true},  {255, false, true}, {511, false, true}, {256 + 7, true, true},
    };
    for (const auto& c : cases) {
        // A default VLColSet holds none of these colours, so the answers below come from the
        // derived sets.
        EXPECT_FALSE(plain.includes(c.c)) << c.c;
        EXPECT_EQ(ink.includes(c.c), c.ink) << c.c;
        EXPECT_EQ(paint.includes(c.c), c.paint) << c.c;
    }
}

}  // namespace
