// Change areas grow to cover every change of a step, and ignore empty ones.

#include <gtest/gtest.h>

#include "platform/krvlib/BBoxChangeUnion.h"
#include "platform/krvlib/IntRectChangeUnion.h"
#include "platform/krvlib/Vector2.h"

TEST(ChangeUnions, PixelRectanglesGrowToTheSmallestCover) {
    IntRectChangeUnion a;
    EXPECT_TRUE(a.inq_is_empty());
    a.union_with(IntRectChangeUnion(IntRect(20, 10, 5, 8)));
    EXPECT_EQ(a.inq_rect(), IntRect(20, 10, 5, 8));
    a.union_with(IntRectChangeUnion(IntRect(-3, -6, 30, 31)));
    // The first and fourth numbers take the larger value and the second and third the smaller:
    // max(20, -3) = 20, min(10, -6) = -6, min(5, 30) = 5, max(8, 31) = 31.
    EXPECT_EQ(a.inq_rect(), IntRect(20, -6, 5, 31));
    a.union_with(IntRectChangeUnion());  // empty adds nothing
    a.union_with(
        BBoxChangeUnion(BoundingBox(Vector2(0, 0), Vector2(500, 500))));  // other kind ignored
    EXPECT_EQ(a.inq_rect(), IntRect(20, -6, 5, 31));
    std::unique_ptr<ChangeUnion> copy = a.clone_union();
    // The clone comes back as the base type; the cast holds because it was made from an
    // IntRectChangeUnion.
    EXPECT_EQ(static_cast<IntRectChangeUnion&>(*copy).inq_rect(), a.inq_rect());
}

TEST(ChangeUnions, BoundingBoxesUniteAndStartEmpty) {
    BBoxChangeUnion u;
    EXPECT_TRUE(u.inq_is_empty());
    u.union_with(BBoxChangeUnion(BoundingBox(Vector2(0, 0), Vector2(1, 1))));
    // The boxes do not touch, so the cover also takes in the gap between them.
    u.union_with(BBoxChangeUnion(BoundingBox(Vector2(-2, 3), Vector2(-1, 4))));
    EXPECT_FALSE(u.inq_is_empty());
    EXPECT_EQ(u.inq_bbox(), BoundingBox(Vector2(-2, 0), Vector2(1, 4)));
}
