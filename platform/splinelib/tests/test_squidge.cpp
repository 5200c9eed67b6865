// Motion-path curves: arc lengths, travel along open and closed curves, the
// direction to go, and degenerate shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/Squidge.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

// An open straight curve from (0, 0) to (10, 0) whose handles speed it up
// and slow it down unevenly, so parameter and distance differ.
void make_uneven_line(Squidge* curve) {
    // The Knot arguments are position, incoming handle and outgoing handle. The two handles that
    // shape this segment sit at x = 0 and x = 0.5, both close to the start, so equal steps of the
    // parameter do not cover equal distances.
    curve->add_knot(new Knot(Vector2(0, 0), Vector2(0, 0), Vector2(0, 0)));
    curve->add_knot(new Knot(Vector2(10, 0), Vector2(0.5, 0), Vector2(10, 0)));
}

// The wanted value must not be zero, since it is the divisor. Tests that expect zero compare
// directly or use EXPECT_NEAR instead.
double relative_error(double got, double want) {
    return std::fabs(got - want) / std::fabs(want);
}

// Travel in these tests is measured from the first knot at parameter 0. The curve needs a knot, as
// inq_first_knot is null on an empty one.
CurvePosition start_of(const Squidge& curve) {
    return CurvePosition(curve.inq_first_knot(), 0);
}

}  // namespace

TEST(SquidgeLength, StraightSegmentsMeasureTheirChordWhateverTheHandles) {
    struct Case {
        const char* name;
        Vector2 out;  // first knot's outgoing handle
        Vector2 in;   // second knot's incoming handle
    };
    // The chord from (0, 0) to (3, 4) is 5 long. The crossed handles lie at 0.9 and 0.1 of it; a
    // curve that doubled back on the line would measure more than 5, so the case also shows that
    // it does not.
    const Case cases[] = {
        {"handles on the knots", {0, 0}, {3, 4}},
        {"handles at thirds", {1, 4.0 / 3}, {2, 8.0 / 3}},
        {"both handles at the start", {0, 0}, {0, 0}},
        {"both handles at the end", {3, 4}, {3, 4}},
        {"handles crossed over", {2.7, 3.6}, {0.3, 0.4}},
    };
    for (const Case& c : cases) {
        Squidge curve;
        // On an open curve the first knot's incoming handle and the last knot's outgoing handle
        // shape no segment, so they simply sit on their knots.
        curve.add_knot(new Knot(Vector2(0, 0), Vector2(0, 0), c.out));
        curve.add_knot(new Knot(Vector2(3, 4), c.in, Vector2(3, 4)));
        EXPECT_LT(relative_error(curve.calc_length(), 5.0), 1e-12) << c.name;
    }
}

TEST(SquidgeLength, CircleAndPolygonLengthsMatchTheirExactValues) {
    // The radii run from 0.01 to 250, which is why errors are relative: one tolerance then serves
    // all three sizes.
    for (double r : {0.01, 1.0, 250.0}) {
        Squidge circle;
        make_circle(&circle, r);
        // This tight bound tests the measuring itself, against the length of the same approximated
        // arc. The loose bound below compares with a true circle, where the arcs' own error
        // dominates.
        EXPECT_LT(relative_error(circle.calc_length(), 4 * reference_quarter_arc_length(r)), 1e-9)
            << "radius " << r;
        // The four-arc approximation is within 0.03% of the true circle.
        EXPECT_LT(relative_error(circle.calc_length(), 2 * kPi * r), 3e-4);
    }
    for (int sides : {3, 6, 64}) {
        Squidge polygon;
        make_polygon(&polygon, sides, 2.0);
        // A regular polygon with corners at radius 2 has sides of 2 * 2 * sin(pi / sides). For 6
        // sides that is 2, so the whole way round is 12.
        EXPECT_LT(relative_error(polygon.calc_length(), 2 * sides * 2.0 * std::sin(kPi / sides)),
                  1e-12)
            << sides << " sides";
    }
}

TEST(SquidgeTravel, HalfwayAlongAnOpenCurveIsHalfItsArcLength) {
    // A straight line traversed unevenly: halfway by distance is x = 5,
    // nowhere near parameter 0.5.
    Squidge line;
    make_uneven_line(&line);
    // This is an ASSERT because the halfway point checked next, x = 5, rests on the length being
    // 10.
    ASSERT_LT(relative_error(line.calc_length(), 10.0), 1e-12);
    CurvePosition mid = line.find_position_along(start_of(line), 1, line.calc_length() / 2);
    EXPECT_LT(relative_error(line.calc_position(mid).x, 5.0), 1e-6);
    EXPECT_NEAR(line.calc_position(mid).y, 0.0, 1e-12);
    // This guards the test's own premise: if the parameter were near 0.5, code that merely halved
    // the parameter could pass as well.
    EXPECT_GT(std::fabs(mid.inq_param() - 0.5), 0.1);

    // A half circle of two quarter arcs: halfway is the middle knot.
    const double r = 3.0;
    Squidge arc;
    // The knots stand at (3, 0), (0, 3) and (-3, 0). The curve stays open, so it has two segments
    // and no way back to the start.
    add_circle_knot(&arc, r, 0);
    add_circle_knot(&arc, r, kPi / 2);
    add_circle_knot(&arc, r, kPi);
    double exact = 2 * reference_quarter_arc_length(r);
    EXPECT_LT(relative_error(arc.calc_length(), exact), 1e-9);
    // Half the length falls on the joint between the arcs, and rounding may put it at the end of
    // the first or the start of the second. The test therefore compares points and not knots.
    mid = arc.find_position_along(start_of(arc), 1, exact / 2);
    Vector2 p = arc.calc_position(mid);
    EXPECT_LT(p.distance_to(Vector2(0, r)) / r, 1e-6);
    // Feeding the found position back must give the distance travelled, so the two methods check
    // one another.
    EXPECT_LT(relative_error(arc.distance_along_curve(start_of(arc), mid, 1), exact / 2), 1e-9);
}

TEST(SquidgeTravel, TravelAndDistanceAgreeEverywhereOnACurve) {
    Squidge circle;
    make_circle(&circle, 5.0);
    const double total = circle.calc_length();
    for (int i = 0; i <= 20; ++i) {
        double d = total * i / 20.0;
        CurvePosition at = circle.find_position_along(start_of(circle), 1, d);
        double back = circle.distance_along_curve(start_of(circle), at, 1);
        // A full turn comes back to the start: compare round the circle.
        EXPECT_NEAR(std::remainder(back - d, total), 0.0, 1e-9 * total) << i;
        // The point lies on the circle (to the approximation's accuracy).
        EXPECT_NEAR(circle.calc_position(at).length(), 5.0, 5.0 * 3e-4);
    }
}

TEST(SquidgeTravel, ClosedCurvesWrapAndOpenCurvesStopAtTheirEnds) {
    Squidge square;
    make_polygon(&square, 4, 1.0);  // side sqrt 2
    const double side = std::sqrt(2.0);
    CurvePosition start = start_of(square);
    // Four and a half sides are one full turn of four plus half a side, which lands halfway along
    // the segment that begins at knot 0.
    CurvePosition p = square.find_position_along(start, 1, 4.5 * side);
    EXPECT_EQ(p.inq_knot(), square.inq_knot(0));
    EXPECT_NEAR(p.inq_param(), 0.5, 1e-9);
    // Going back from knot 0 enters the closing segment. That segment belongs to knot 3, and its
    // parameter still counts forwards from there.
    p = square.find_position_along(start, -1, 0.5 * side);
    EXPECT_EQ(p.inq_knot(), square.inq_knot(3));
    EXPECT_NEAR(p.inq_param(), 0.5, 1e-9);
    // A negative distance goes the other way.
    EXPECT_EQ(square.find_position_along(start, 1, -0.5 * side).inq_knot(), square.inq_knot(3));

    Squidge line;
    make_uneven_line(&line);
    // The line is 10 long, so travelling 100 runs out of curve. The end is given as the last knot
    // at parameter 0, not as the knot before it at parameter 1, and the exact comparison holds it
    // to that form.
    CurvePosition end = line.find_position_along(start_of(line), 1, 100);
    EXPECT_EQ(end.inq_knot(), line.inq_last_knot());
    EXPECT_EQ(end.inq_param(), 0.0);
    CurvePosition back = line.find_position_along(end, -1, 100);
    EXPECT_EQ(back.inq_knot(), line.inq_first_knot());
    EXPECT_EQ(back.inq_param(), 0.0);
    // Distances on an open curve are signed by direction.
    EXPECT_NEAR(line.distance_along_curve(end, start_of(line), 1), -10.0, 1e-9);
    EXPECT_NEAR(line.distance_along_curve(end, start_of(line), -1), 10.0, 1e-9);
}

TEST(SquidgeTravel, ClosedCurveDirectionTakesTheShorterWay) {
    Squidge square;
    make_polygon(&square, 4, 1.0);
    Knot* k[4] = {square.inq_knot(0), square.inq_knot(1), square.inq_knot(2), square.inq_knot(3)};
    const double total = square.calc_length();
    struct Case {
        CurvePosition to;
        int direction;
    };
    // From knot 0, a place late on knot 1's side is just under two sides ahead and just over two
    // behind, so forwards wins. Early on knot 2's side it is the other way about. Knot 2 itself is
    // exactly two sides off both ways.
    const Case cases[] = {
        {CurvePosition(k[0], 0.1), 1},   // just ahead
        {CurvePosition(k[3], 0.9), -1},  // just behind
        {CurvePosition(k[1], 0.9), 1},  {CurvePosition(k[2], 0.1), -1},
        {CurvePosition(k[2], 0.0), 1},  // opposite: a tie goes forwards
        {CurvePosition(k[0], 0.0), 1},  // the same place
    };
    CurvePosition from(k[0], 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "knot " << c.to.inq_knot()->inq_index() << " at " << c.to.inq_param());
        EXPECT_EQ(square.direction_to_go(from, c.to), c.direction);
        double forward = square.distance_along_curve(from, c.to, 1);
        double backward = square.distance_along_curve(from, c.to, -1);
        // For one and the same place both distances are 0, not a full turn, so the rule that the
        // two ways add up to the total does not apply.
        if (c.to == from) {
            EXPECT_EQ(forward, 0.0);
            EXPECT_EQ(backward, 0.0);
        } else {
            EXPECT_NEAR(forward + backward, total, 1e-12 * total);
        }
    }
}

TEST(SquidgeTravel, OpenCurveDirectionIsTheOneThatArrives) {
    Squidge arc;
    // Knots at 0, 90, 180 and 270 degrees give three segments; the quarter from knot 3 back to
    // knot 0 is missing while the curve is open.
    for (int i = 0; i < 4; ++i) {
        add_circle_knot(&arc, 1.0, i * kPi / 2);  // three quarters of a circle, open
    }
    CurvePosition early(arc.inq_knot(0), 0.2);
    CurvePosition late(arc.inq_knot(2), 0.9);
    EXPECT_EQ(arc.direction_to_go(early, late), 1);
    EXPECT_EQ(arc.direction_to_go(late, early), -1);
    // With no distance to go, the answer is forwards, as on a closed curve.
    EXPECT_EQ(arc.direction_to_go(late, late), 1);
    // Although the way round would be shorter on the closed circle.
    arc.set_closed(true);
    EXPECT_EQ(arc.direction_to_go(early, late), -1);
}

TEST(SquidgeTravel, BeadsAndKnotsMeasureFromTheirPlaces) {
    Squidge square;
    make_polygon(&square, 4, 1.0);
    // The curve takes over a bead it accepts and deletes it with itself, hence new without a
    // matching delete. A bead taken off again with remove_bead is the caller's to delete.
    auto* bead = new Bead(7);
    ASSERT_TRUE(square.add_bead(bead, CurvePosition(square.inq_knot(1), 0.5)));
    const double side = std::sqrt(2.0);
    // The bead sits halfway along the second side: 1.5 sides from the first knot, which leaves 2.5
    // of the four to get round to it again.
    EXPECT_NEAR(square.distance_along_curve(square.inq_first_knot(), bead, 1), 1.5 * side, 1e-12);
    EXPECT_NEAR(square.distance_along_curve(bead, square.inq_first_knot(), 1), 2.5 * side, 1e-12);
    // Knot 3 is 1.5 sides ahead of the bead and 2.5 behind it. For knot 0 the figures swap, so the
    // direction does too.
    EXPECT_EQ(square.direction_to_go(bead, square.inq_knot(3)), 1);
    EXPECT_EQ(square.direction_to_go(bead, square.inq_knot(0)), -1);
    // A bead's point is its knot's point at its parameter.
    EXPECT_EQ(bead->calc_position(), square.inq_knot(1)->calc_at_param(0.5));
    // This is the middle of the side from (0, 1) to (-1, 0).
    EXPECT_NEAR(bead->calc_position().x, -0.5, 1e-12);
    EXPECT_NEAR(bead->calc_position().y, 0.5, 1e-12);
}

TEST(SquidgeTravel, MovingAlongLikeAPathInbetween) {
    // Two beads on one open curve and an inbetween factor of 0.5: the point
    // lies halfway between them along the curve, not on the straight line.
    const double r = 2.0;
    Squidge arc;
    add_circle_knot(&arc, r, 0);
    add_circle_knot(&arc, r, kPi / 2);
    add_circle_knot(&arc, r, kPi);
    auto* from = new Bead();
    auto* to = new Bead();
    ASSERT_TRUE(arc.add_bead(from, CurvePosition(arc.inq_knot(0), 0)));
    // Parameter 1.0 on knot 1 is the same place as knot 2, so the beads span the whole half
    // circle. A straight line between them would have its middle at (0, 0), well away from the (0,
    // r) expected below.
    ASSERT_TRUE(arc.add_bead(to, CurvePosition(arc.inq_knot(1), 1.0)));
    int direction = arc.direction_to_go(from, to);
    double d = arc.distance_along_curve(from, to, direction);
    // The distance was measured in the same direction, so it is positive, and scaling it by the
    // factor keeps the travel on the side of the other bead.
    CurvePosition at = arc.find_position_along(from->inq_curve_position(), direction, d * 0.5);
    Vector2 p = at.inq_knot()->calc_at_param(at.inq_param());
    EXPECT_LT(p.distance_to(Vector2(0, r)) / r, 1e-6);
    // Backwards: the same point.
    direction = arc.direction_to_go(to, from);
    EXPECT_EQ(direction, -1);
    at = arc.find_position_along(to->inq_curve_position(), direction, d * 0.5);
    EXPECT_LT(arc.calc_position(at).distance_to(Vector2(0, r)) / r, 1e-6);
}

TEST(SquidgeDegenerate, ZeroLengthSegmentsAreSkipped) {
    Squidge curve;
    curve.add_knot(new Knot(Vector2(0, 0)));
    curve.add_knot(new Knot(Vector2(0, 0)));  // a zero-length segment
    curve.add_knot(new Knot(Vector2(4, 0)));
    curve.add_knot(new Knot(Vector2(4, 0)));
    EXPECT_EQ(curve.inq_knot(0)->calc_segment_length(), 0.0);
    EXPECT_NEAR(curve.calc_length(), 4.0, 1e-12);
    CurvePosition p = curve.find_position_along(start_of(curve), 1, 1.0);
    // Knot 0's segment uses up none of the distance, so the travel of 1 belongs to knot 1's
    // segment. A fraction taken of a zero length would divide by zero, which is why such a segment
    // has to be passed over.
    EXPECT_EQ(p.inq_knot(), curve.inq_knot(1));
    EXPECT_NEAR(curve.calc_position(p).x, 1.0, 1e-9);
    // The sum over the three segments is 0 + 4 + 0.
    EXPECT_NEAR(curve.distance_along_curve(start_of(curve), CurvePosition(curve.inq_knot(3), 0), 1),
                4.0, 1e-12);
}

TEST(SquidgeDegenerate, CurvesWithoutLengthOrPlacesAnswerCalmly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Squidge point;
    point.add_knot(new Knot(Vector2(2, 3)));
    point.add_knot(new Knot(Vector2(2, 3)));
    // Closing makes this the hard case: a walk round a curve with no length never uses up its
    // distance, so travelling 5 has to give up and return the starting place, parameter 0.25
    // included.
    point.set_closed(true);
    EXPECT_EQ(point.calc_length(), 0.0);
    CurvePosition at(point.inq_first_knot(), 0.25);
    EXPECT_EQ(point.find_position_along(at, 1, 5), at);
    EXPECT_EQ(point.distance_along_curve(at, CurvePosition(point.inq_knot(1), 0.5), -1), 0.0);

    Squidge empty;
    EXPECT_EQ(empty.calc_length(), 0.0);
    EXPECT_EQ(empty.inq_first_knot(), nullptr);
    EXPECT_EQ(empty.inq_number_of_segments(), 0);

    // Places on another curve, or nowhere, are not on this one.
    Squidge other;
    make_polygon(&other, 3, 1);
    // This place is valid, but on another curve. Distances to it are 0, and travel from it gives
    // it back unchanged.
    CurvePosition foreign(point.inq_first_knot(), 0);
    EXPECT_EQ(other.distance_along_curve(start_of(other), foreign, 1), 0.0);
    EXPECT_EQ(other.find_position_along(foreign, 1, 1.0), foreign);
    EXPECT_EQ(other.calc_position(CurvePosition()), Vector2());
    // Without a usable place the direction falls back to forwards, the same answer as for a tie.
    EXPECT_EQ(other.direction_to_go(CurvePosition(), start_of(other)), 1);
    // Ordered comparisons with NaN are false, so a loop that waits for the remaining distance to
    // run out could go wrong. The starting place has to come back instead.
    EXPECT_EQ(other.find_position_along(start_of(other), 1, nan), start_of(other));

    // NaN coordinates give NaN or finite answers, never a hang.
    Squidge broken;
    broken.add_knot(new Knot(Vector2(0, 0), Vector2(0, 0), Vector2(nan, 1)));
    broken.add_knot(new Knot(Vector2(1, 1)));
    // The results are dropped on purpose: this call and the next have only to return.
    broken.calc_length();
    broken.find_position_along(start_of(broken), 1, 0.5);
}

TEST(SquidgeKnots, KnotsKnowTheirCurveAndNeighbours) {
    Squidge curve;
    make_polygon(&curve, 3, 1.0);
    Knot* first = curve.inq_first_knot();
    Knot* last = curve.inq_last_knot();
    EXPECT_EQ(first->inq_squidge(), &curve);
    // Neighbours follow the list of knots and end in null at both ends, even on a closed curve.
    // The step from the last knot round to the first shows only in inq_segment_end.
    EXPECT_EQ(first->inq_prev_knot(), nullptr);
    EXPECT_EQ(curve.inq_knot(1)->inq_prev_knot(), first);
    EXPECT_EQ(last->inq_next_knot(), nullptr);
    EXPECT_EQ(last->inq_segment_end(), first);  // closed: back to the start
    EXPECT_EQ(curve.inq_number_of_segments(), 3);
    EXPECT_EQ(last->calc_at_param(1.0), first->inq_position());
    curve.set_closed(false);
    EXPECT_EQ(last->inq_segment_end(), nullptr);
    // A last knot on an open curve starts no segment, so any parameter, here 0.7, gives the knot's
    // own position.
    EXPECT_EQ(last->calc_at_param(0.7), last->inq_position());
    EXPECT_EQ(curve.inq_number_of_segments(), 2);
    // The refusal keeps a knot from standing twice in the list, where its links to its neighbours
    // could not serve both places.
    EXPECT_FALSE(curve.add_knot(first));  // already on a curve
    Knot loose(Vector2(1, 1));
    EXPECT_EQ(loose.inq_squidge(), nullptr);
    EXPECT_FALSE(loose.inq_curve_position().is_valid());
}

TEST(SquidgeBeads, BeadsStayInCurveOrder) {
    Squidge square;
    make_polygon(&square, 4, 1.0);
    auto* a = new Bead(1);
    auto* b = new Bead(2);
    auto* c = new Bead(3);
    // The beads are added out of order on purpose. By knot and then parameter the order is b at
    // (0, 0.5), c at (2, 0.1) and a at (2, 0.5).
    ASSERT_TRUE(square.add_bead(a, CurvePosition(square.inq_knot(2), 0.5)));
    ASSERT_TRUE(square.add_bead(b, CurvePosition(square.inq_knot(0), 0.5)));
    ASSERT_TRUE(square.add_bead(c, CurvePosition(square.inq_knot(2), 0.1)));
    // Asking for the bead after null gives the first one, which is how a walk over the beads
    // begins.
    EXPECT_EQ(square.get_bead_after(nullptr), b);
    EXPECT_EQ(square.get_bead_after(b), c);
    EXPECT_EQ(square.get_bead_after(c), a);
    EXPECT_EQ(square.get_bead_after(a), b);  // closed: round again

    // Moving b to knot 3 puts it behind a, so the order has to become c, a, b, although b was the
    // first bead until now.
    ASSERT_TRUE(square.move_bead_to(b, CurvePosition(square.inq_knot(3), 0.2)));
    EXPECT_EQ(square.get_bead_after(nullptr), c);
    EXPECT_EQ(square.get_bead_after(a), b);

    square.set_closed(false);
    EXPECT_EQ(square.get_bead_after(b), nullptr);
    // The closing segment is gone: its bead now sits at the curve's end.
    EXPECT_EQ(b->inq_knot(), square.inq_last_knot());
    EXPECT_EQ(b->inq_param(), 0.0);

    // Once taken off, a bead has no curve and belongs to the caller. A second removal is refused,
    // and asking for the bead after it gives null.
    EXPECT_TRUE(square.remove_bead(c));
    EXPECT_EQ(c->inq_squidge(), nullptr);
    EXPECT_EQ(square.inq_number_of_beads(), 2);
    EXPECT_FALSE(square.remove_bead(c));
    EXPECT_EQ(square.get_bead_after(c), nullptr);
    delete c;

    Squidge other;
    make_polygon(&other, 3, 1.0);
    // This bead lives on the stack, so the refusal below matters: a curve that accepted it would
    // later delete it.
    Bead loose;
    EXPECT_FALSE(square.add_bead(&loose, CurvePosition(other.inq_first_knot(), 0)));
    EXPECT_FALSE(square.move_bead_to(a, CurvePosition(other.inq_first_knot(), 0)));
    // A bead on no curve has no place to work out and answers with the zero vector.
    EXPECT_EQ(loose.calc_position(), Vector2());
}
