// Vector arithmetic and the integer roundings pixels are made with.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/Vector.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"

// The chained call shows that rotate changes the vector itself and answers it: with a copy
// answered, w would keep only the first turn of -0.4. The tolerances are needed because the cosine
// of the nearest double to a quarter turn is about 6e-17, not 0.
TEST(Vector2, RotateTurnsAnticlockwiseInRadians) {
    Vector2 v(1, 0);
    v.rotate(3.141592653589793 / 2);
    EXPECT_NEAR(v.x, 0, 1e-15);
    EXPECT_NEAR(v.y, 1, 1e-15);
    Vector2 w(3, 4);
    w.rotate(-0.4).rotate(0.4);
    EXPECT_NEAR(w.x, 3, 1e-12);
    EXPECT_NEAR(w.y, 4, 1e-12);
    EXPECT_DOUBLE_EQ(Vector2(3, 4).length(), 5);
}

TEST(Vector2, ClosestPointParameterAndInterpolation) {
    struct Case {
        Vector2 p, a, b;
        double t;
    };
    // The answer is the position along a to b as a fraction of its length, and it is not held to
    // 0..1. For the last row it is (0*10 + 10*10) / (10*10 + 10*10) = 0.5. The point-sized line
    // has a squared length of 0 and must answer 0 instead of dividing by it.
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 0.5},    // above the middle
        {{-5, 1}, {0, 0}, {10, 0}, -0.5},  // before the start
        {{12, -7}, {0, 0}, {10, 0}, 1.2},  // past the end
        {{1, 1}, {2, 2}, {2, 2}, 0.0},     // a point-sized line
        {{0, 10}, {0, 0}, {10, 10}, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector2::closest_point_to_line(c.p, c.a, c.b), c.t, 1e-12);
    }
    Vector2 mid = Vector2::interpolate(Vector2(0, 0), Vector2(10, 10), 0.5);
    EXPECT_EQ(mid, Vector2(5, 5));
}

TEST(Vector2, ZeroDivisionAndNormalisingZeroGiveZero) {
    EXPECT_EQ(Vector2(3, 4) / 0.0, Vector2(0, 0));
    EXPECT_EQ(Vector2().normalise(), Vector2(0, 0));
    EXPECT_EQ(Vector3(1, 2, 3) / 0.0, Vector3(0, 0, 0));
    Vector2 n = Vector2(0, -7).normalised();
    EXPECT_EQ(n, Vector2(0, -1));
}

TEST(Vector3, FromPlanePointIsHomogeneous) {
    Vector3 v(Vector2(2, 3));
    EXPECT_EQ(v, Vector3(2, 3, 1));
    EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
}

TEST(Vector, IndexingOutsideTheElementsIsHarmless) {
    Vector v(3, 1.5);
    EXPECT_EQ(v.inq_n_elements(), 3);
    // Writes past either end are dropped without resizing the vector, and a read past the end
    // answers 0.
    v.set_element(5, 9);
    v.set_element(-1, 9);
    EXPECT_EQ(v, Vector({1.5, 1.5, 1.5}));
    EXPECT_EQ(v.inq_element(3), 0);
    // Growing fills the new element with 0, not with the 1.5 the constructor was given; a negative
    // size empties the vector.
    v.set_n_elements(4);
    EXPECT_EQ(v.inq_element(3), 0);
    v.set_n_elements(-2);
    EXPECT_TRUE(v.is_empty());
}

TEST(IntVector2, RoundingTable) {
    struct Case {
        double in;
        int up, down, off;
    };
    // Up and down go towards plus and minus infinity, while off takes halves away from zero: 1.5
    // gives 2 and -1.5 gives -2.
    const Case cases[] = {
        {0.0, 0, 0, 0},     {0.5, 1, 0, 1},      {-0.5, 0, -1, -1},
        {1.5, 2, 1, 2},     {-1.5, -1, -2, -2},  {2.4999, 3, 2, 2},
        {-2.5, -2, -3, -3}, {-0.0001, 0, -1, 0}, {7.0, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The y part carries the negated input, so each row also checks the mirrored rule:
        // rounding -x up is the negative of rounding x down. For 2.4999, y is -2.4999 and rounds
        // up to -2.
        Vector2 v(c.in, -c.in);
        EXPECT_EQ(IntVector2::roundup(v), IntVector2(c.up, -c.down));
        EXPECT_EQ(IntVector2::rounddown(v), IntVector2(c.down, -c.up));
        EXPECT_EQ(IntVector2::roundoff(v), IntVector2(c.off, -c.off));
    }
}

TEST(IntVector2, RoundingHoldsWildValuesInsideIntRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting a double outside the int range is undefined in C++, so such values must be held
    // to the limits first, and NaN becomes 0.
    IntVector2 r = IntVector2::roundoff(Vector2(1e300, -1e300));
    EXPECT_EQ(r, IntVector2(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    EXPECT_EQ(IntVector2::rounddown(Vector2(nan, 3.7)), IntVector2(0, 3));
}

TEST(IntVector2, Rotate90TurnsByQuarterTurns) {
    struct Case {
        int turns;
        IntVector2 out;
    };
    // One turn takes (x, y) to (-y, x). Counts wrap modulo 4 in both directions, so 4 equals 0, -1
    // equals 3 and -6 equals 2.
    const Case cases[] = {{0, {3, 1}}, {1, {-1, 3}},  {2, {-3, -1}}, {3, {1, -3}},
                          {4, {3, 1}}, {-1, {1, -3}}, {-6, {-3, -1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(IntVector2(3, 1).rotate90(c.turns), c.out) << c.turns;
    }
}
