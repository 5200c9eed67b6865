// The three zoom levels of a scene-graph canvas and the one level number
// the whole program shares.

#include <gtest/gtest.h>

#include "compositor/ui/SceneGraphPointerTool.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/KRVMouseEvent.h"

// Walks one canvas through a chain of commands, so each row starts from the level the row before
// left. Command -1 steps out and -2 steps in, while a positive number names a level outright.
TEST(ZoomLevels, InAndOutStopAtTheEndsAndTheGaugeShowsOnlyAboveLevelOne) {
    ShownGraph g;
    struct Step {
        int command;
        int level;
        bool gauge_shown;
    };
    // The levels run 1, 2, 3, then a further step out stays at 3, a step in gives 2 and the direct
    // choice gives 1. Reordering rows changes the expected levels.
    const Step steps[] = {{-2, 1, false}, {-1, 2, true}, {-1, 3, true},
                          {-1, 3, true},  {-2, 2, true}, {1, 1, false}};
    for (const Step& s : steps) {
        EXPECT_EQ(g.canvas.set_level(s.command), s.level) << s.command;
        EXPECT_EQ(g.context->inq_zoom_level(), s.level);
        EXPECT_EQ(g.context->inq_zoom_graphic()->inq_canvas() == &g.canvas, s.gauge_shown)
            << s.level;
    }
}

// Levels 3 and 2 both show this graph at 0.5, so the zoom factor alone can't tell which level is
// active.
TEST(ZoomLevels, ASmallGraphIsShownAtHalfSizeAtTheGlobalLevel) {
    ShownGraph g;
    EXPECT_EQ(g.canvas.set_level(3), 3);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 0.5);
    // The global view cannot be scrolled.
    const Vector2 view = g.canvas.inq_zoom_xy();
    // An attempted scroll by 100 must leave the view exactly where it was.
    g.canvas.set_zoom_xy(view.x + 100, view.y);
    EXPECT_EQ(g.canvas.inq_zoom_xy(), view);
    EXPECT_EQ(g.canvas.set_level(2), 2);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 0.5);
    EXPECT_EQ(g.canvas.set_level(1), 1);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 1.0);
}

// Scrolling the view by (40, -16) must move the gauge centre by the same (40, -16).
TEST(ZoomLevels, AtLevelTwoTheGaugeFollowsTheView) {
    ShownGraph g;
    g.canvas.set_level(2);
    const Vector2 centre = g.context->inq_zoom_graphic()->inq_gauge_centre();
    const Vector2 view = g.canvas.inq_zoom_xy();
    g.canvas.set_zoom_xy(view.x + 40, view.y - 16);
    EXPECT_EQ(g.context->inq_zoom_graphic()->inq_gauge_centre(), centre + Vector2(40, -16));
}

// Each context keeps its own level for display, but stepping uses the shared one. The first canvas
// is still at 1 when the second picks 3; stepping out from 1 would give 2, so the answer 3 proves
// that the shared level was the start.
TEST(ZoomLevels, OutStepsFromTheLevelChosenInAnyWindow) {
    ShownGraph first;
    ShownGraph second;
    first.canvas.set_level(1);
    second.canvas.set_level(3);
    EXPECT_EQ(first.context->inq_zoom_level(), 1);
    // "Out" in the first starts from the level last chosen anywhere.
    EXPECT_EQ(first.canvas.set_level(-1), 3);
}

TEST(ZoomLevels, DraggingTheGaugeAtLevelThreeChoosesWhatLevelOneShows) {
    ShownGraph g;
    SceneGraphToolkit toolkit(g.context.get());
    toolkit.set_canvas(&g.canvas);
    // The cast below is unchecked, so 200 has to be the id under which the toolkit activates a
    // SceneGraphPointerTool.
    toolkit.activate_tool(200);
    auto* tool = static_cast<SceneGraphPointerTool*>(toolkit.inq_current_tool());
    g.canvas.set_level(3);
    ZoomLevelGraphic* gauge = g.context->inq_zoom_graphic();
    ASSERT_EQ(gauge->inq_frames().size(), 2u);
    const Vector2 centre = gauge->inq_gauge_centre();
    // A point on the inner frame's right edge.
    const Vector2 edge = centre + Vector2(gauge->inq_frames()[0].inq_right(), 0);
    int priority = 0;
    EXPECT_EQ(tool->pick(edge, &priority), gauge);
    EXPECT_EQ(priority, 10);
    // Only the frame's edge takes hold of the gauge; a pick at its centre must find something else
    // or nothing.
    EXPECT_EQ(tool->pick(centre, &priority) == gauge, false);

    const Vector2 move(120, -40);
    for (KRVMouseEvent::Kind kind :
         {KRVMouseEvent::MouseDown, KRVMouseEvent::MouseDragged, KRVMouseEvent::MouseUp}) {
        // The press lands on the edge and the later events are offset by move, so the gauge has to
        // travel by exactly that difference.
        KRVMouseEvent e(kind, kind == KRVMouseEvent::MouseDown ? edge : edge + move);
        if (kind == KRVMouseEvent::MouseDown) {
            tool->mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            tool->mouse_dragged(&e);
        } else {
            tool->mouse_up(&e);
        }
    }
    EXPECT_EQ(gauge->inq_gauge_centre(), centre + move);
    EXPECT_EQ(g.canvas.set_level(1), 1);
    const KRVRectangle area = g.canvas.inq_area();
    EXPECT_NEAR(area.inq_centre().x, (centre + move).x, 1);
    EXPECT_NEAR(area.inq_centre().y, (centre + move).y, 1);
    toolkit.set_canvas(nullptr);
}
