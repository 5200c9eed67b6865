// The three zoom levels of a scene-graph canvas and the one level number
// the whole program shares.

#include <gtest/gtest.h>

#include "compositor/ui/tests/SceneGraphTestSupport.h"

TEST(ZoomLevels, InAndOutStopAtTheEndsAndTheGaugeShowsOnlyAboveLevelOne) {
    ShownGraph g;
    struct Step {
        int command;
        int level;
        bool gauge_shown;
    };
    const Step steps[] = {{-2, 1, false}, {-1, 2, true}, {-1, 3, true},
                          {-1, 3, true},  {-2, 2, true}, {1, 1, false}};
    for (const Step& s : steps) {
        EXPECT_EQ(g.canvas.set_level(s.command), s.level) << s.command;
        EXPECT_EQ(g.context->inq_zoom_level(), s.level);
        EXPECT_EQ(g.context->inq_zoom_graphic()->inq_canvas() == &g.canvas, s.gauge_shown)
            << s.level;
    }
}

TEST(ZoomLevels, ASmallGraphIsShownAtHalfSizeAtTheGlobalLevel) {
    ShownGraph g;
    EXPECT_EQ(g.canvas.set_level(3), 3);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 0.5);
    // The global view cannot be scrolled.
    const Vector2 view = g.canvas.inq_zoom_xy();
    g.canvas.set_zoom_xy(view.x + 100, view.y);
    EXPECT_EQ(g.canvas.inq_zoom_xy(), view);
    EXPECT_EQ(g.canvas.set_level(2), 2);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 0.5);
    EXPECT_EQ(g.canvas.set_level(1), 1);
    EXPECT_DOUBLE_EQ(g.canvas.inq_zoom(), 1.0);
}

TEST(ZoomLevels, AtLevelTwoTheGaugeFollowsTheView) {
    ShownGraph g;
    g.canvas.set_level(2);
    const Vector2 centre = g.context->inq_zoom_graphic()->inq_gauge_centre();
    const Vector2 view = g.canvas.inq_zoom_xy();
    g.canvas.set_zoom_xy(view.x + 40, view.y - 16);
    EXPECT_EQ(g.context->inq_zoom_graphic()->inq_gauge_centre(), centre + Vector2(40, -16));
}

TEST(ZoomLevels, OutStepsFromTheLevelChosenInAnyWindow) {
    ShownGraph first;
    ShownGraph second;
    first.canvas.set_level(1);
    second.canvas.set_level(3);
    EXPECT_EQ(first.context->inq_zoom_level(), 1);
    // "Out" in the first starts from the level last chosen anywhere.
    EXPECT_EQ(first.canvas.set_level(-1), 3);
}
