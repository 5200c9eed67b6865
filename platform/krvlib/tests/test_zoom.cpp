// Zoomed views, whole-number zooms, pixel lines and pixel lists.

#include <gtest/gtest.h>

#include <vector>

#include "platform/krvlib/IntPoint2List.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/InterpIntVector2.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Zoom2.h"

TEST(Zoom2, ZoomAndUnzoomAreInverseAndOriginLandsOnCanvasOrigin) {
    // Zooming subtracts the origin and then scales: (11, -18) is (1, 2) from the origin, which
    // becomes (2, 1). The factors are powers of two, so exact comparison holds.
    Zoom2 z(ScaleVector2(2, 0.5), Vector2(10, -20));
    EXPECT_EQ(z.zoom(Vector2(10, -20)), Vector2(0, 0));
    EXPECT_EQ(z.zoom(Vector2(11, -18)), Vector2(2, 1));
    EXPECT_EQ(z.unzoom(Vector2(2, 1)), Vector2(11, -18));
    EXPECT_EQ(Zoom2().zoom(Vector2(3, 4)), Vector2(3, 4));

    // Shifting the origin by a canvas offset unscaled moves every canvas
    // point by that offset.
    Vector2 offset(6, -3);
    // Here the offset unscales to (3, -6), so the origin becomes (7, -14). The point (4.5, 7) then
    // lands on (-5, 10.5), which is (-11, 13.5) plus the offset.
    Zoom2 shifted(z.inq_scale(), z.inq_u_zorig() - z.inq_scale().unscale(offset));
    Vector2 u(4.5, 7);
    EXPECT_EQ(shifted.zoom(u), z.zoom(u) + offset);
}

TEST(ScaleVector2, UnscaleByZeroFactorGivesZeroNotInfinity) {
    ScaleVector2 s(0, 4);
    EXPECT_EQ(s.unscale(Vector2(5, 8)), Vector2(0, 2));
    EXPECT_EQ(ScaleVector2().scale(Vector2(5, 8)), Vector2(5, 8));
    EXPECT_EQ(ScaleVector2(3).scale(Vector2(1, 2)), Vector2(3, 6));
}

TEST(IntZoom2, RoundsDownOnBothSidesOfZero) {
    IntZoom2 unity;
    EXPECT_TRUE(unity.is_unity());
    EXPECT_EQ(unity.zoom_rounddown(IntVector2(-7, 9)), IntVector2(-7, 9));

    IntZoom2 reduce(1, 3);
    struct Case {
        int in, out;
    };
    // The negative rows tell rounding down from C++ integer division, which truncates towards
    // zero: -1/3 would give 0 there, but must give -1 here.
    const Case cases[] = {{0, 0}, {2, 0}, {3, 1}, {-1, -1}, {-3, -1}, {-4, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(reduce.zoom_x_rounddown(c.in), c.out) << c.in;
    }
    // The arguments are one ratio for each axis, 4/1 for x and 2/1 for y. Unzooming -7 gives -1.75
    // and so -2, and 5 gives 2.5 and so 2.
    IntZoom2 mag(4, 1, 2, 1);
    EXPECT_EQ(mag.zoom_rounddown(IntVector2(-2, 3)), IntVector2(-8, 6));
    EXPECT_EQ(mag.unzoom_rounddown(IntVector2(-7, 5)), IntVector2(-2, 2));
    // A ratio with a zero or negative part falls back to unity.
    EXPECT_EQ(IntZoom2(0, -5), IntZoom2());
}

TEST(InterpIntVector2, WalksStepsFromStartAndLeavesOutTheEnd) {
    auto walk = [](IntVector2 a, IntVector2 b, int n) {
        std::vector<IntVector2> out;
        for (InterpIntVector2 it(a, b, n); it.ok(); it.next()) {
            out.push_back(it.inq_value());
        }
        return out;
    };
    // Step i lies at i/n of the way, with halves rounded away from zero: y runs through 0, 0.5, 1
    // and 1.5, giving 0, 1, 1, 2. The negative walk is therefore an exact mirror.
    EXPECT_EQ(walk({0, 0}, {4, 2}, 4), (std::vector<IntVector2>{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
    EXPECT_EQ(walk({0, 0}, {-4, -2}, 4),
              (std::vector<IntVector2>{{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}));
    EXPECT_EQ(walk({5, 5}, {5, 8}, 3), (std::vector<IntVector2>{{5, 5}, {5, 6}, {5, 7}}));
    EXPECT_TRUE(walk({1, 1}, {9, 9}, 0).empty());
    EXPECT_TRUE(walk({1, 1}, {9, 9}, -3).empty());
}

TEST(IntPoint2List, BoundsCoverEveryPixelAndEmptyListHasEmptyBounds) {
    IntPoint2List list;
    EXPECT_TRUE(list.get_bounds().rect_is_empty());
    EXPECT_EQ(list.get_bounds(), IntRect());
    list.add(IntVector2(3, -2));
    // The rectangle's arguments are y end, y start, x start and x end, with each end one past the
    // last pixel, so the single pixel (3, -2) gives -1, -2, 3, 4.
    EXPECT_EQ(list.get_bounds(), IntRect(-1, -2, 3, 4));
    list.add(IntVector2(-1, 5));
    list.add(IntVector2(3, -2));
    EXPECT_EQ(list.get_bounds(), IntRect(6, -2, -1, 4));
    IntPoint2List more;
    more.add(list);
    // Adding a list to itself must double it once, from 3 points to 6, and not chase its own
    // growing end. Duplicates are kept, so index 4 is the second point of the second copy.
    more.add(more);
    EXPECT_EQ(more.inq_n_points(), 6);
    EXPECT_EQ(more.inq_point(4), IntVector2(-1, 5));
    // An index one past the last point answers a default vector.
    EXPECT_EQ(more.inq_point(6), IntVector2());
    more.purge_list();
    EXPECT_TRUE(more.is_empty());
}
