// Rectangles and boxes, in doubles and in whole pixels.

#include <gtest/gtest.h>

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVRectangle.h"

TEST(KRVRectangle, CornersAreOrderedAndInsideIncludesEdges) {
    // The two points are the bottom right and top left corners, so each axis is sorted on its own:
    // x from 4 and -2, y from -1 and 3.
    KRVRectangle r(Vector2(4, -1), Vector2(-2, 3));
    EXPECT_EQ(r.inq_origin(), Vector2(-2, -1));
    EXPECT_EQ(r.inq_corner(), Vector2(4, 3));
    EXPECT_EQ(r.inq_width(), 6);
    EXPECT_EQ(r.inq_height(), 4);
    EXPECT_TRUE(r.is_inside(Vector2(4, 3)));
    EXPECT_TRUE(r.is_inside(Vector2(0, 0)));
    EXPECT_FALSE(r.is_inside(Vector2(4.001, 0)));
    // Each edge moves outward by 0.5, so (4.5, -1.5) is exactly the new bottom right corner and
    // passes only because edges count as inside.
    r.add_border(0.5);
    EXPECT_TRUE(r.is_inside(Vector2(4.5, -1.5)));
    EXPECT_EQ(KRVRectangle(Vector2(1, 2), 3, 4), KRVRectangle(Vector2(1, 2), Vector2(4, 6)));
    EXPECT_TRUE(KRVRectangle().is_empty());
}

TEST(IntRect, FourNumberConstructorTakesTopBottomLeftRight) {
    IntRect r(10, 2, -3, 5);
    EXPECT_EQ(r.x1, -3);
    EXPECT_EQ(r.y1, 2);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y2, 10);
    // A size is the plain difference of two edges, 5 - (-3) = 8 and 10 - 2 = 8, with no extra one
    // for the last pixel.
    EXPECT_EQ(r.get_width(), 8);
    EXPECT_EQ(r.get_height(), 8);
    EXPECT_EQ(r.get_bottom_left(), IntVector2(-3, 2));
    EXPECT_EQ(IntRect(IntVector2(1, 1), 4, 2), IntRect(3, 1, 1, 5));
    EXPECT_TRUE(IntRect().rect_is_empty());
}

TEST(IntRect, RoundingOfNegativeAndHalfEdges) {
    struct Case {
        KRVRectangle in;
        IntRect off, out;
    };
    // IntRect(top, bottom, left, right)
    const Case cases[] = {
        {{Vector2(0.5, -0.5), Vector2(2.5, 1.5)}, IntRect(2, -1, 1, 3), IntRect(2, -1, 0, 3)},
        {{Vector2(-1.5, -2.5), Vector2(-0.5, -0.4)}, IntRect(0, -3, -2, -1), IntRect(0, -3, -2, 0)},
        {{Vector2(1, 2), Vector2(3, 4)}, IntRect(4, 2, 1, 3), IntRect(4, 2, 1, 3)},
        {{Vector2(0.1, 0.9), Vector2(0.2, 1.1)}, IntRect(1, 1, 0, 0), IntRect(2, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        // Halves go away from zero: 0.5 becomes 1 and -0.5 becomes -1. Each edge is rounded by
        // itself, so the small fourth rectangle collapses to no width and no height.
        EXPECT_EQ(IntRect::roundoff(c.in), c.off);
        // Lower edges round down and upper edges round up, so the result covers the input: x from
        // 0.1 to 0.2 becomes 0 to 1.
        EXPECT_EQ(IntRect::roundout(c.in), c.out);
    }
}

TEST(IntRect, IntersectionBorderExpandAndMove) {
    IntRect a(10, 0, 0, 10);
    IntRect b(15, 5, 5, 20);
    EXPECT_EQ(a.intersection(b), IntRect(10, 5, 5, 10));

    // Disjoint rectangles meet in an empty rectangle of no negative size.
    IntRect far(50, 40, 40, 50);
    IntRect none = a.intersection(far);
    EXPECT_TRUE(none.rect_is_empty());
    // The larger lower edge is 40 and the smaller upper edge is 10, so unchecked subtraction would
    // give a width of -30.
    EXPECT_GE(none.get_width(), 0);
    EXPECT_GE(none.get_height(), 0);
    IntRect d;
    EXPECT_FALSE(d.set_intersection(a, far));
    EXPECT_TRUE(d.set_intersection(a, b));

    IntRect grown = a;
    grown.add_border(IntVector2(2, 3));
    EXPECT_EQ(grown, IntRect(13, -3, -2, 12));

    IntRect grid(100, 0, 0, 80);
    IntRect big = grid;
    // Only edges that are exceeded move: the top goes from 100 to 120 and the bottom from 0 to -5,
    // while left 10 and right 20 already lie within 0 to 80.
    big.expand_boundary_to_fit(IntRect(120, -5, 10, 20));
    EXPECT_EQ(big, IntRect(120, -5, 0, 80));
    big = grid;
    big.expand_boundary_to_fit(IntRect());
    EXPECT_EQ(big, grid);

    IntRect moved = a;
    moved.move_by(IntVector2(-1, 4));
    EXPECT_EQ(moved, IntRect(14, 4, -1, 9));
    EXPECT_TRUE(a.is_inside(IntVector2(9, 0)));
    // The right edge is exclusive here, so a width of 10 covers x from 0 to 9. KRVRectangle
    // differs: its far edges are inside.
    EXPECT_FALSE(a.is_inside(IntVector2(10, 0)));
}

TEST(IntBBox, EmptyBoxAlgebra) {
    IntBBox empty;
    IntBBox a(IntVector2(0, 0), IntVector2(10, 10));
    IntBBox b(IntVector2(5, 5), IntVector2(20, 15));

    EXPECT_EQ(empty | a, a);
    EXPECT_EQ(a | empty, a);
    EXPECT_TRUE((a & empty).is_empty());
    EXPECT_EQ(a | b, IntBBox(IntVector2(0, 0), IntVector2(20, 15)));
    EXPECT_EQ(a & b, IntBBox(IntVector2(5, 5), IntVector2(10, 10)));
    // The boxes share only the line x = 10, which leaves a width of zero, and that counts as
    // empty.
    EXPECT_TRUE((a & IntBBox(IntVector2(10, 0), IntVector2(12, 10))).is_empty());
    EXPECT_EQ(empty, IntBBox());
    // Empty must stay distinct from a zero-size box at the origin, or a union with it could pull
    // the origin in.
    EXPECT_NE(empty, IntBBox(IntVector2(0, 0), IntVector2(0, 0)));

    IntBBox grown = a;
    grown.add_border(IntVector2(1, 2));
    EXPECT_EQ(grown.get_bottom_left(), IntVector2(-1, -2));
    EXPECT_EQ(grown.get_top_right(), IntVector2(11, 12));
    EXPECT_EQ(grown.get_top_left(), IntVector2(-1, 12));
    EXPECT_EQ(grown.get_bottom_right(), IntVector2(11, -2));
    IntBBox still_empty;
    still_empty.add_border(IntVector2(5, 5));
    EXPECT_TRUE(still_empty.is_empty());
    IntBBox shrunk = a;
    // Taking 6 from both sides of a width of 10 makes the edges cross, at 6 and 4, and the box
    // turns empty. BoundingBox handles this case differently.
    shrunk.add_border(IntVector2(-6, 0));
    EXPECT_TRUE(shrunk.is_empty());

    EXPECT_TRUE(IntBBox(IntRect()).is_empty());
    EXPECT_EQ(IntRect(a), IntRect(10, 0, 0, 10));
    EXPECT_EQ(IntRect(empty), IntRect());
}

TEST(BoundingBox, AddUnionBorderAndRectangle) {
    BoundingBox box;
    EXPECT_TRUE(box.is_empty());
    EXPECT_FALSE(box.is_inside(Vector2(0, 0)));
    EXPECT_EQ(box.inq_rectangle(), KRVRectangle());
    box.add_border(3);
    EXPECT_TRUE(box.is_empty());

    // A single point gives a box of zero size that is not empty, since it contains that point.
    box.add(Vector2(2, 3));
    EXPECT_FALSE(box.is_empty());
    EXPECT_TRUE(box.is_inside(Vector2(2, 3)));
    box.add(Vector2(-1, 7));
    EXPECT_EQ(box.inq_rectangle(), KRVRectangle(Vector2(-1, 3), Vector2(2, 7)));

    BoundingBox other(Vector2(10, 10), Vector2(11, 12));
    BoundingBox both = box | other;
    EXPECT_EQ(both, BoundingBox(Vector2(-1, 3), Vector2(11, 12)));
    EXPECT_EQ(box | BoundingBox(), box);
    EXPECT_TRUE((box & other).is_empty());
    BoundingBox from_rect;
    from_rect.add(KRVRectangle(Vector2(5, 1), Vector2(-2, 0)));
    EXPECT_EQ(from_rect, BoundingBox(Vector2(-2, 0), Vector2(5, 1)));

    both.add_border(1);
    EXPECT_TRUE(both.is_inside(Vector2(-2, 2)));
    BoundingBox thin(Vector2(0, 0), Vector2(4, 2));
    // Shrinking by 3 would cross both axes, x to 3 and 1, y to 3 and -1. Each axis collapses onto
    // its middle instead, giving the point (2, 1).
    thin.add_border(-3);
    EXPECT_FALSE(thin.is_empty());
    EXPECT_EQ(thin.inq_width(), 0);
    EXPECT_EQ(thin.inq_height(), 0);
    EXPECT_EQ(thin.inq_min(), Vector2(2, 1));
}
