// The shear-transform editor: corner and edge picking, the corner
// projection and the decomposition into the node's six values, the live
// writes of a drag step and the one "Shear" step of a release, and
// quadrilaterals from which no placement follows.

#include <gtest/gtest.h>

#include <cmath>

#include "compositor/affine/CNodeShearTransform.h"
#include "drawwindow/DWShearTransformGlyph.h"
#include "drawwindow/DWShearTransformNodeEditor.h"
#include "drawwindow/tests/DWEditTestSupport.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr double kPiShearEditor = 3.141592653589793;

// The field order is the one used by every brace list in these tests: E/W, N/S, angle, the two
// scales, shear. Both angle and shear are in degrees.
struct Values {
    double ew, ns, angle, sx, sy, shear;
};

// Reads the six values at the same position, 1, that the fixture writes. The node's shear is the
// negated tangent of the shear angle, so 10 degrees is held as about -0.176 and converted back
// here.
Values values_of(CNodeShearTransform* n) {
    return {n->inq_translate(1).x, n->inq_translate(1).y,
            n->inq_z_angle(1),     n->inq_scale(1).x,
            n->inq_scale(1).y,     std::atan(-n->inq_shear(1)) * 180 / kPiShearEditor};
}

// A guard against NaN and infinity, which a division by a vanishing determinant or scale could
// leave in the node.
bool all_finite(const Values& v) {
    return std::isfinite(v.ew) && std::isfinite(v.ns) && std::isfinite(v.angle) &&
           std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.shear);
}

struct ShearScene : EditedScene<CNodeShearTransform> {
    // E/W, N/S, Angle, X Scale, Y Scale, Shear; the identity when not given.
    explicit ShearScene(const Values* v = nullptr) {
        if (v != nullptr) {
            CNodeShearTransform* n = node;
            // Taken once before any write, because the handler is given each column's old value
            // along with its new one.
            const Values now = values_of(n);
            NumericChangeEvtHandler::apply_change(n->inq_x_translate_subcolumn(), 1, now.ew, v->ew,
                                                  false, nullptr);
            NumericChangeEvtHandler::apply_change(n->inq_y_translate_subcolumn(), 1, now.ns, v->ns,
                                                  false, nullptr);
            NumericChangeEvtHandler::apply_change(n->inq_z_angle_subcolumn(), 1, now.angle,
                                                  v->angle, false, nullptr);
            NumericChangeEvtHandler::apply_change(n->inq_scale_x_subcolumn(), 1, now.sx, v->sx,
                                                  false, nullptr);
            NumericChangeEvtHandler::apply_change(n->inq_scale_y_subcolumn(), 1, now.sy, v->sy,
                                                  false, nullptr);
            NumericChangeEvtHandler::apply_change(n->inq_shear_subcolumn(), 1, now.shear, v->shear,
                                                  false, nullptr);
            // Runs only after all six columns have been written, and not at all when the identity
            // is kept.
            s.open();
        }
    }
    // Gives null when the current glyph is of another type, which is why each test asserts on the
    // result before using it.
    DWShearTransformGlyph* shear_glyph() const {
        return dynamic_cast<DWShearTransformGlyph*>(glyph());
    }
};

// The angle is in radians, so callers with degrees multiply by pi / 180 first. The 3 by 3 rotation
// is widened because the glyph's drag calls take a Matrix44.
Matrix44 rotation_about(const Vector2& c, double angle) {
    Matrix33 r;
    r.set_rotation(angle, c);
    return Matrix44(r);
}

}  // namespace

// Follows a whole drag through the glyph instance: select, prepare, drag, finish, then undo.
// Moving all four corners by the same amount is a pure translation, so E/W goes from 5 to 15 and
// the other five values must survive the trip through corners and back.
TEST(ShearEditor, DraggingAllFourCornersMovesOnlyEastWestInOneShearStep) {
    const Values start{5, -3, 20, 1.5, 0.8, 10};
    ShearScene e(&start);
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    GlyphInstance instance = e.instance();
    // The two handle bits together must pick all four corners, as the loop below confirms. With
    // fewer corners picked the drag would change the box's shape as well as its place.
    ASSERT_TRUE(instance.select(1 | 4));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(glyph->inq_corner_selected(i)) << i;
    }
    const KRVString history = e.undo_label();
    const Matrix44 drag = canvas_drag_of(instance, translation(10, 0));
    instance.prepare_for_drag();
    instance.drag(drag);
    // Live: the node follows, no step yet.
    EXPECT_NEAR(e.node->inq_translate(1).x, 15, 1e-3);
    // The node has already moved, but the undo label must stay as it was until the release.
    EXPECT_EQ(e.undo_label(), history);
    instance.finished_drag(drag);

    const Values after = values_of(e.node);
    EXPECT_NEAR(after.ew, 15, 1e-3);
    // The other five come back as they were, to single precision.
    EXPECT_NEAR(after.ns, -3, 1e-4);
    EXPECT_NEAR(after.angle, 20, 1e-4);
    EXPECT_NEAR(after.sx, 1.5, 1e-5);
    EXPECT_NEAR(after.sy, 0.8, 1e-5);
    EXPECT_NEAR(after.shear, 10, 1e-4);
    // A value that survives a cast to float unchanged was rounded to single precision when it was
    // written.
    EXPECT_EQ(after.sx, static_cast<double>(static_cast<float>(after.sx)));
    EXPECT_EQ(e.undo_label(), KRVString("Shear"));
    // One undo has to bring back every value, which shows that the release made a single step for
    // all the columns.
    e.s.ui->undo();
    const Values undone = values_of(e.node);
    EXPECT_DOUBLE_EQ(undone.ew, 5);
    EXPECT_DOUBLE_EQ(undone.angle, 20);
    EXPECT_DOUBLE_EQ(undone.shear, 10);
    EXPECT_EQ(e.undo_label(), history);
}

// On the identity box, corner 2 goes from (50, 50) to (60, 60) and corner 0 is mirrored from (-50,
// -50) to (-60, -60). Their midpoint does not move, so the translation has to stay 0.
TEST(ShearEditor, OneCornerDraggedAlongTheDiagonalMovesTheOppositeCornerOppositely) {
    ShearScene e;
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    // The corners are copied before the drag, because the glyph's own array changes with it.
    const Vector2 c0 = glyph->inq_corners()[0];
    const Vector2 c1 = glyph->inq_corners()[1];
    const Vector2 c2 = glyph->inq_corners()[2];
    ASSERT_NEAR(c2.x - c0.x, 100, 1e-9);
    // This call is also the pick: it selects the corner nearest the point. The result is 0 because
    // the point lies exactly on corner 2.
    EXPECT_DOUBLE_EQ(glyph->get_selection_distance(c2, 0, false), 0.0);
    ASSERT_TRUE(glyph->inq_corner_selected(2));
    ASSERT_FALSE(glyph->inq_corner_selected(0));
    const Matrix44 m = translation(10, 10);
    // The drag step comes first and writes live values. The transform with a matrix then completes
    // the drag and records the "Shear" step.
    glyph->dw_glyph_will_drag(m);
    glyph->dw_glyph_transform(&m);
    EXPECT_EQ(e.undo_label(), KRVString("Shear"));
    EXPECT_NEAR(glyph->inq_corners()[2].x, c2.x + 10, 1e-3);
    EXPECT_NEAR(glyph->inq_corners()[2].y, c2.y + 10, 1e-3);
    EXPECT_NEAR(glyph->inq_corners()[0].x, c0.x - 10, 1e-3);
    EXPECT_NEAR(glyph->inq_corners()[0].y, c0.y - 10, 1e-3);
    // The other diagonal stays: the node now places the box on a rhombus
    // about the same centre.
    EXPECT_NEAR(glyph->inq_corners()[1].x, c1.x, 1e-3);
    EXPECT_NEAR(glyph->inq_corners()[1].y, c1.y, 1e-3);
    EXPECT_NEAR(e.node->inq_translate(1).x, 0, 1e-3);
    EXPECT_NEAR(e.node->inq_translate(1).y, 0, 1e-3);
}

TEST(ShearEditor, PickingSelectsACornerOrAnEdgesTwoCorners) {
    ShearScene e;
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    // Corners: 0 (-50, -50), 1 (50, -50), 2 (50, 50), 3 (-50, 50).
    struct Case {
        // The distance is a squared one. The point (51, 51) is 1 away from corner 2 on both axes,
        // which gives 2, and (0, -47) is 3 above the bottom edge, which gives 9.
        Vector2 p;
        bool selected[4];
        double distance;
    };
    // The last point is out of reach of every corner and edge. It returns the large miss value and
    // must also clear the selection left by the point before it.
    const Case cases[] = {
        {Vector2(-50, -50), {true, false, false, false}, 0.0},
        {Vector2(51, 51), {false, false, true, false}, 2.0},
        {Vector2(0, -47), {true, true, false, false}, 9.0},   // bottom edge
        {Vector2(46, 10), {false, true, true, false}, 16.0},  // right edge
        {Vector2(-55, 0), {true, false, false, true}, 25.0},  // left edge
        {Vector2(80, 80), {false, false, false, false}, 1000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        // Has to run before the selection is checked, since measuring the distance is what sets
        // it.
        EXPECT_NEAR(glyph->get_selection_distance(c.p, 0, false), c.distance, 1e-9);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(glyph->inq_corner_selected(i), c.selected[i]) << i;
        }
    }
}

TEST(ShearEditor, AParallelogramProjectsWithUnitFactorsAndNoDepth) {
    ShearScene e;
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    // In each of these the diagonals share a midpoint, so corner 0 plus corner 2 equals corner 1
    // plus corner 3. In the second, (0, 0) + (110, 70) equals (80, 10) + (30, 60).
    const Vector2 quads[][4] = {
        {Vector2(-50, -50), Vector2(50, -50), Vector2(50, 50), Vector2(-50, 50)},
        {Vector2(0, 0), Vector2(80, 10), Vector2(110, 70), Vector2(30, 60)},
        {Vector2(-10, 5), Vector2(-10, -95), Vector2(40, -95), Vector2(40, 5)},
    };
    for (const auto& quad : quads) {
        SCOPED_TRACE(quad[1].x);
        ASSERT_TRUE(glyph->compute_3d_points(quad, false));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(glyph->inq_last_w()[i], 1.0, 1e-9) << i;
            EXPECT_NEAR(glyph->inq_last_depth()[i], 0.0, 1e-6) << i;
        }
    }
    // A perspective view of a rectangle (a trapezium) is not one.
    const Vector2 trapezium[4] = {Vector2(-50, -50), Vector2(50, -50), Vector2(30, 50),
                                  Vector2(-30, 50)};
    // The trapezium's diagonals have their midpoints at (-10, 0) and (10, 0), so it is no
    // parallelogram. It still projects, but with factors that differ from 1.
    ASSERT_TRUE(glyph->compute_3d_points(trapezium, false));
    EXPECT_GT(std::fabs(glyph->inq_last_w()[0] - 1.0), 0.01);
}

TEST(ShearEditor, TurnedCornersGiveAnAngleInTheHalfOpenRightAngleRange) {
    // Turning every corner about the centre: the node must place the box on
    // the turned quadrilateral, with the angle in (-90, 90] and negative
    // scales past it.
    const double turns[] = {10, 45, 90, 100, 170, 180, -120, -89};
    // The angle range loses no placement, because half a turn equals negating both scales. A turn
    // of 180 can therefore keep the angle at 15 and come out as two negative scales.
    for (const double turn : turns) {
        SCOPED_TRACE(turn);
        const Values start{0, 0, 15, 1.2, 0.7, 20};
        ShearScene e(&start);
        DWShearTransformGlyph* glyph = e.shear_glyph();
        ASSERT_NE(glyph, nullptr);
        Vector2 expected[4];
        // Built from the untouched corners before the transform, which replaces them with the ones
        // the node then gives.
        const Matrix44 m = rotation_about(glyph->inq_centre(), turn * kPiShearEditor / 180);
        for (int i = 0; i < 4; ++i) {
            expected[i] = m * glyph->inq_corners()[i];
        }
        // The type is set before the transform is applied. No corner is picked in this test, yet
        // all four must turn.
        glyph->set_transform_type(2);
        glyph->dw_glyph_transform(&m);
        const Values after = values_of(e.node);
        ASSERT_TRUE(all_finite(after));
        EXPECT_GT(after.angle, -90.0);
        EXPECT_LE(after.angle, 90.0);
        // The corners are compared instead of the six values, since different signs and angles can
        // describe the same placement.
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(glyph->inq_corners()[i].x, expected[i].x, 1e-3) << i;
            EXPECT_NEAR(glyph->inq_corners()[i].y, expected[i].y, 1e-3) << i;
        }
        EXPECT_EQ(e.undo_label(), KRVString("Shear"));
    }
}

// Each shape lacks something the decomposition needs: an area, distinct corners or finite
// coordinates. The call must report failure and leave the node alone.
TEST(ShearEditor, QuadrilateralsWithoutAPlacementWriteNothing) {
    const Values start{5, -3, 20, 1.5, 0.8, 10};
    ShearScene e(&start);
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    const Values before = values_of(e.node);
    struct Case {
        const char* what;
        Vector2 quad[4];
    };
    // The flat box is the subtle one: its diagonals share the midpoint (100, 0), so it passes as a
    // parallelogram, but its area is 0.
    const Case cases[] = {
        {"three corners on a line",
         {Vector2(0, 0), Vector2(50, 0), Vector2(100, 0), Vector2(0, 80)}},
        {"all corners at one point", {Vector2(3, 3), Vector2(3, 3), Vector2(3, 3), Vector2(3, 3)}},
        {"two corners together", {Vector2(0, 0), Vector2(0, 0), Vector2(60, 60), Vector2(0, 60)}},
        {"a flat box", {Vector2(0, 0), Vector2(100, 0), Vector2(200, 0), Vector2(100, 0)}},
        {"both diagonals vertical",
         {Vector2(0, 0), Vector2(0, 10), Vector2(0, 40), Vector2(0, 50)}},
        {"a corner at infinity",
         {Vector2(0, 0), Vector2(HUGE_VAL, 0), Vector2(60, 60), Vector2(0, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(glyph->compute_3d_points(c.quad, true));
        const Values after = values_of(e.node);
        ASSERT_TRUE(all_finite(after));
        // Compared exactly, without a tolerance, because even writing back a rounded copy of the
        // old value would count as a write.
        EXPECT_EQ(after.ew, before.ew);
        EXPECT_EQ(after.angle, before.angle);
        EXPECT_EQ(after.sx, before.sx);
        EXPECT_EQ(after.shear, before.shear);
    }
    // Checked after all the cases, so a step left by any one of them would show here.
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
}

TEST(ShearEditor, ADragMakingThreeCornersCollinearLeavesFiniteValues) {
    ShearScene e;
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    // Corner 2 picked alone and dragged onto the line through 1 and 3;
    // the opposite corner 0 moves the other way onto it too.
    glyph->get_selection_distance(glyph->inq_corners()[2], 0, false);
    ASSERT_TRUE(glyph->inq_corner_selected(2));
    // Takes corner 2 from (50, 50) to (0, 0), and the mirrored corner 0 lands on the same point,
    // the middle of the diagonal from corner 1 to corner 3. The box then has no area.
    const Matrix44 m = translation(-50, -50);
    glyph->dw_glyph_will_drag(m);
    glyph->dw_glyph_transform(&m);
    const Values after = values_of(e.node);
    // Only finite results are required. The test leaves open which values the node holds after
    // such a drag.
    EXPECT_TRUE(all_finite(after));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(glyph->inq_corners()[i].x)) << i;
        EXPECT_TRUE(std::isfinite(glyph->inq_corners()[i].y)) << i;
    }
}

// Separates the calls of a drag: drawing with the drag matrix leaves the node alone,
// dw_glyph_will_drag writes live without an undo step, and a transform with a null matrix takes
// those writes back.
TEST(ShearEditor, DrawingOnlyDrawsTheDragStepWritesLive) {
    const Values start{5, -3, 20, 1.5, 0.8, 10};
    ShearScene e(&start);
    DWShearTransformGlyph* glyph = e.shear_glyph();
    ASSERT_NE(glyph, nullptr);
    glyph->get_selection_distance(glyph->inq_corners()[1], 0, false);
    ASSERT_TRUE(glyph->inq_corner_selected(1));
    const Values before = values_of(e.node);
    const Matrix44 m = translation(20, -5);
    // Two passes with the same matrix show that repeated redraws do not add up into a change.
    for (int pass = 0; pass < 2; ++pass) {
        RecordingPainter painter;
        glyph->dw_glyph_draw_self(&painter, &m, KRVDrawNormal);
        // Confirms that something was drawn. Unchanged values would prove little if the call had
        // returned early.
        EXPECT_FALSE(painter.inq_items().empty()) << pass;
        const Values now = values_of(e.node);
        EXPECT_EQ(now.ew, before.ew) << pass;
        EXPECT_EQ(now.sx, before.sx) << pass;
        EXPECT_EQ(now.shear, before.shear) << pass;
    }
    glyph->dw_glyph_will_drag(m);
    const Values live = values_of(e.node);
    // Moving corner 1 by (20, -5) has to alter the X scale, which shows that this call, unlike
    // drawing, reaches the node.
    EXPECT_NE(live.sx, before.sx);
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
    // An abandoned drag puts the values back.
    glyph->dw_glyph_transform(nullptr);
    // Read after the null transform. The label checked at the end shows that abandoning the drag
    // records no step either.
    const Values back = values_of(e.node);
    EXPECT_NEAR(back.sx, before.sx, 1e-5);
    EXPECT_NEAR(back.ew, before.ew, 1e-3);
    EXPECT_EQ(e.undo_label(), KRVString("<none>"));
}
