// Masks, pixel lines and region lists against dense references.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/RegionSet.h"

namespace {

using Dense = std::vector<std::vector<bool>>;  // [y][x]

// One number from 0 to 99 is drawn per pixel, and the pixel is set when it falls below percent, so
// 0 gives an empty picture and 100 a full one. The generator belongs to the caller and moves on,
// so an extra call changes all the random data that follows it in a test.
Dense random_dense(std::mt19937& rng, int w, int h, int percent) {
    Dense d(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
    std::uniform_int_distribution<int> pct(0, 99);
    for (auto& row : d) {
        for (size_t x = 0; x < row.size(); ++x) {
            row[x] = pct(rng) < percent;
        }
    }
    return d;
}

// The height comes from the number of rows, but the width is passed in because a picture without
// rows cannot tell it. Rows must hold at least w entries. Pixels go in singly through set_pixel,
// so the masks under test also depend on how that call joins runs.
DrawOneBitRLERunArray to_mask(const Dense& d, int w) {
    DrawOneBitRLERunArray m(w, static_cast<int>(d.size()), 0);
    for (size_t y = 0; y < d.size(); ++y) {
        for (int x = 0; x < w; ++x) {
            if (d[y][static_cast<size_t>(x)]) {
                m.set_pixel(x, static_cast<int>(y), true);
            }
        }
    }
    return m;
}

// Reads back through is_set and takes its size from the mask, so comparing two results with ==
// checks the dimensions as well as the pixels.
Dense to_dense(const DrawOneBitRLERunArray& m) {
    Dense d(static_cast<size_t>(m.inq_height()),
            std::vector<bool>(static_cast<size_t>(m.inq_width())));
    for (int y = 0; y < m.inq_height(); ++y) {
        for (int x = 0; x < m.inq_width(); ++x) {
            d[static_cast<size_t>(y)][static_cast<size_t>(x)] = m.is_set(x, y);
        }
    }
    return d;
}

// Runs must stay sorted, disjoint, non-touching and inside the mask.
void expect_canonical(const DrawOneBitRLERunArray& m) {
    for (int y = 0; y < m.inq_height(); ++y) {
        // Starting at -1 lets a run begin at column 0. Since x1 is one past the end of a run, the
        // strict comparison below also demands a gap: after a run from 2 to 5, another starting at
        // 5 fails, because the two should have been stored as 2 to 8.
        int last = -1;
        for (const auto& r : m.inq_line(y).inq_runs()) {
            EXPECT_LT(r.x0, r.x1);
            EXPECT_GT(r.x0, last) << "row " << y;
            EXPECT_GE(r.x0, 0);
            EXPECT_LE(r.x1, m.inq_width());
            last = r.x1;
        }
    }
}

}  // namespace

TEST(IntPoint2PixList, BresenhamTable) {
    struct Case {
        IntVector2 a, b;
        std::vector<IntVector2> want;
    };
    // The first two cases are one slope with the axes swapped. From (0,0) to (3,1) the ideal y is
    // 0.33 at x 1 and 0.67 at x 2, which rounds to 0 and 1. The reversed case must visit the same
    // pixels backwards, and equal end points give a single pixel.
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{5, 7}, {5, 7}, {{5, 7}}},
        {{3, 1}, {0, 0}, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{0, 0}, {0, -3}, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        IntPoint2PixList list;
        list.add(c.a, c.b);
        // Fatal, because the loop below indexes the list by the expected length.
        ASSERT_EQ(list.inq_n_points(), static_cast<int>(c.want.size()))
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(list.inq_point(static_cast<int>(i)).x, c.want[i].x);
            EXPECT_EQ(list.inq_point(static_cast<int>(i)).y, c.want[i].y);
        }
    }
}

TEST(IntPoint2PixList, LinesAreGaplessAndEndAtBothPoints) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-40, 40);
    for (int i = 0; i < 200; ++i) {
        IntVector2 a(coord(rng), coord(rng));
        IntVector2 b(coord(rng), coord(rng));
        IntPoint2PixList list;
        list.add(a, b);
        // The longer axis decides the length: a move of 3 by 1 takes 4 pixels, both ends counted.
        // Together with the step limit below, this forces each step to advance by exactly one
        // along that axis, so no pixel is repeated.
        ASSERT_EQ(list.inq_n_points(), std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1);
        EXPECT_EQ(list.inq_point(0), a);
        EXPECT_EQ(list.inq_point(list.inq_n_points() - 1), b);
        for (int k = 1; k < list.inq_n_points(); ++k) {
            IntVector2 p = list.inq_point(k - 1);
            IntVector2 q = list.inq_point(k);
            EXPECT_LE(std::abs(q.x - p.x), 1);
            EXPECT_LE(std::abs(q.y - p.y), 1);
        }
    }
}

TEST(DrawOneBitRLERunArray, CombineOperationsMatchDenseReference) {
    struct Case {
        DrawOneBitRLERunLine::Op op;
        bool (*rule)(bool t, bool a);
    };
    // In the rules t is the target's pixel and a the operand's. not1_and2 clears the target where
    // the operand is set. not_operand2 inverts the target whatever the operand holds, but still
    // only inside the operand's rectangle.
    const Case cases[] = {
        {DrawOneBitRLERunLine::or_, [](bool t, bool a) { return t || a; }},
        {DrawOneBitRLERunLine::and_, [](bool t, bool a) { return t && a; }},
        {DrawOneBitRLERunLine::not1_and2, [](bool t, bool a) { return !a && t; }},
        {DrawOneBitRLERunLine::not_operand2, [](bool t, bool) { return !t; }},
    };
    std::mt19937 rng(42);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 40; ++trial) {
            const int tw = 37, th = 23;
            // Offsets run from -12 to 30 across and, after the subtraction below, from -17 to 25
            // down. On a target of 37 by 23, operands therefore hang over the edges, and some miss
            // it altogether, for example at a y offset of 25.
            std::uniform_int_distribution<int> aw(1, 30), ah(1, 20), off(-12, 30);
            int w = aw(rng), h = ah(rng);
            IntVector2 offset(off(rng), off(rng) - 5);
            Dense t = random_dense(rng, tw, th, 45);
            Dense a = random_dense(rng, w, h, 45);
            // The operation changes the mask in place, so t stays behind as the record of the
            // pixels before it.
            DrawOneBitRLERunArray mt = to_mask(t, tw);
            mt.draw_line_into(to_mask(a, w), offset, c.op);
            expect_canonical(mt);
            for (int y = 0; y < th; ++y) {
                for (int x = 0; x < tw; ++x) {
                    // Moves a target pixel into the operand's own coordinates: with offset (-3,
                    // 2), target (0, 2) is operand (3, 0).
                    int ax = x - offset.x, ay = y - offset.y;
                    bool tv = t[static_cast<size_t>(y)][static_cast<size_t>(x)];
                    // Target pixels outside the operand's rectangle must keep their value, even
                    // under the inverting operation.
                    bool want = tv;
                    if (ax >= 0 && ax < w && ay >= 0 && ay < h) {
                        want = c.rule(tv, a[static_cast<size_t>(ay)][static_cast<size_t>(ax)]);
                    }
                    ASSERT_EQ(mt.is_set(x, y), want)
                        << "op " << c.op << " trial " << trial << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DrawOneBitRLERunArray, WidenMatchesDiscDilation) {
    // A single pixel: the disc of radius 1.4 is the 4-neighbourhood, 2.0
    // reaches 13 pixels.
    DrawOneBitRLERunArray one(11, 11, 0);
    one.set_pixel(5, 5, true);
    // Pixel centres are compared by squared distance. 1.4 squared is 1.96, which takes in the
    // neighbours at 1 but not the diagonals at 2. A radius of 2.0 allows 4, adding the four
    // diagonals and the four pixels two steps away: 1 + 4 + 4 + 4 = 13.
    EXPECT_EQ(DrawOneBitRLERunArray(one, 1.4).count_set(), 5);
    EXPECT_EQ(DrawOneBitRLERunArray(one, 2.0).count_set(), 13);
    EXPECT_EQ(DrawOneBitRLERunArray(one, 0.5).count_set(), 1);

    std::mt19937 rng(7);
    for (double d : {1.0, 1.4, 2.0, 2.5, 3.3}) {
        // At 6 percent the set pixels are sparse, so the widened discs still leave clear areas
        // where a disc that is too large would show.
        Dense src = random_dense(rng, 29, 17, 6);
        DrawOneBitRLERunArray wide(to_mask(src, 29), d);
        expect_canonical(wide);
        // Half the side of the search square. Rounding down and adding one always covers the disc:
        // 3.3 gives 4, and no offset beyond that can be within the radius.
        int r = static_cast<int>(d) + 1;
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 29; ++x) {
                bool want = false;
                for (int dy = -r; dy <= r && !want; ++dy) {
                    for (int dx = -r; dx <= r && !want; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        // The bounds are tested before the lookup, so pixels beyond the source
                        // count as clear and are never read. The small tolerance keeps offsets
                        // lying exactly on the rim inside the disc despite rounding.
                        want = sx >= 0 && sx < 29 && sy >= 0 && sy < 17 &&
                               dx * dx + dy * dy <= d * d + 1e-9 &&
                               src[static_cast<size_t>(sy)][static_cast<size_t>(sx)];
                    }
                }
                ASSERT_EQ(wide.is_set(x, y), want) << "d " << d << " at " << x << "," << y;
            }
        }
    }
}

TEST(DrawOneBitRLERunArray, CutTakesTheRectangleAndMovesItsCorner) {
    std::mt19937 rng(3);
    Dense src = random_dense(rng, 20, 15, 50);
    DrawOneBitRLERunArray m = to_mask(src, 20);
    // The arguments are end y, start y, start x and end x, with the ends exclusive. The first
    // rectangle is thus 12 wide and 9 high. The second overhangs the mask at the top, left and
    // bottom, the third has no height and the fourth has its y bounds reversed.
    const IntRect rects[] = {IntRect(12, 3, 4, 16), IntRect(20, -5, -3, 8), IntRect(3, 3, 0, 5),
                             IntRect(2, 9, 0, 5)};
    for (const IntRect& r : rects) {
        DrawOneBitRLERunArray cut(m, r);
        if (r.rect_is_empty()) {
            // Just the product is checked, so either dimension of an empty cut may be non-zero.
            EXPECT_EQ(cut.inq_width() * cut.inq_height(), 0);
            continue;
        }
        ASSERT_EQ(cut.inq_width(), r.get_width());
        ASSERT_EQ(cut.inq_height(), r.get_height());
        for (int y = 0; y < cut.inq_height(); ++y) {
            for (int x = 0; x < cut.inq_width(); ++x) {
                // Reading outside a mask gives false, so the overhanging part of a cut must come
                // out clear. Pixel (0, 0) of the second cut stands for (-3, -5) in the source.
                EXPECT_EQ(cut.is_set(x, y), m.is_set(x + r.x1, y + r.y1));
            }
        }
    }
}

TEST(DrawOneBitRLERunArray, FloodFillKeepsEightConnectedPartsTouchingTheSeed) {
    // Two pixels touching only at a corner are one part.
    DrawOneBitRLERunArray diag(5, 5, 0);
    diag.set_pixel(1, 1, true);
    diag.set_pixel(2, 2, true);
    diag.set_pixel(4, 4, true);
    // The fill steps from (1,1) to (2,2) across the corner, but (4,4) is two pixels further on and
    // stays out.
    auto filled = diag.flood_fill(IntVector2(1, 1));
    EXPECT_TRUE(filled->is_set(2, 2));
    EXPECT_FALSE(filled->is_set(4, 4));
    // A seed on a clear pixel yields an empty mask, not a null result.
    EXPECT_EQ(diag.flood_fill(IntVector2(0, 0))->count_set(), 0);

    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        Dense src = random_dense(rng, 24, 18, 35);
        DrawOneBitRLERunArray m = to_mask(src, 24);
        Dense seed = random_dense(rng, 24, 18, 2);
        auto got = to_dense(*m.flood_fill(to_mask(seed, 24)));
        // Reference: breadth-first search from every seeded set pixel.
        Dense want(18, std::vector<bool>(24));
        std::vector<std::pair<int, int>> stack;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x)
                if (seed[y][x] && src[y][x]) {
                    // Pixels are marked when pushed, not when popped, so none enters the stack
                    // twice and the loop ends.
                    want[y][x] = true;
                    stack.push_back({x, y});
                }
        while (!stack.empty()) {
            // The newest entry is taken first. The visiting order does not matter, since only the
            // set of reached pixels is compared.
            auto [x, y] = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < 24 && ny >= 0 && ny < 18 && src[ny][nx] && !want[ny][nx]) {
                        want[ny][nx] = true;
                        stack.push_back({nx, ny});
                    }
                }
        }
        ASSERT_EQ(got, want) << "trial " << trial;
    }
}

TEST(DrawOneBitRLERunArray, PixelsSetAndPixelListsClipToTheMask) {
    DrawOneBitRLERunArray m(10, 8, 0);
    EXPECT_TRUE(m.pixels_set().rect_is_empty());
    IntPoint2PixList line;
    // Ten of the line's 16 pixels, x 0 to 9, lie inside the mask. The two single points are not
    // joined to it or to each other, so only (4, 6) is added, making 11.
    line.add(IntVector2(-3, 2), IntVector2(12, 2));
    line.add(IntVector2(4, -100));
    line.add(IntVector2(4, 6));
    m.draw_line_into(line, true, nullptr);
    EXPECT_EQ(m.count_set(), 11);
    // The rectangle's ends are exclusive: rows 2 to 6 and columns 0 to 9 give 7 and 10.
    EXPECT_EQ(m.pixels_set(), IntRect(7, 2, 0, 10));
    m.draw_line_into(line, false, nullptr);
    EXPECT_EQ(m.count_set(), 0);
    EXPECT_FALSE(m.is_set(-1, 2));
    EXPECT_FALSE(m.is_set(3, 80));
    DrawOneBitRLERunArray full(4, 3, 1);
    EXPECT_EQ(full.count_set(), 12);
    // Negative sizes make a mask without pixels, even when it is asked to start filled.
    DrawOneBitRLERunArray negative(-4, -3, 1);
    EXPECT_EQ(negative.count_set(), 0);
}

TEST(DrawRegionList, KeepsOrderUniquenessAndIndex) {
    DrawRegionList l;
    EXPECT_EQ(l.inq_first_region(), ZT_NO_REGION);
    EXPECT_TRUE(l.add_region_to_end(7));
    EXPECT_TRUE(l.add_region_to_end(3));
    // A repeated id is refused and keeps its first place, so 7 stays ahead of 3.
    EXPECT_FALSE(l.add_region_to_end(7, false));
    EXPECT_TRUE(l.add_region_to_end(9));
    EXPECT_EQ(l.inq_ids(), (std::vector<zt_region>{7, 3, 9}));
    EXPECT_EQ(l.get_element_for_region(9), 2);
    EXPECT_EQ(l.get_element_for_region(4), -1);
    EXPECT_TRUE(l.remove_region_from_list(7));
    EXPECT_FALSE(l.remove_region_from_list(7));
    // Removing 7 moves the later ids down, and the lookup by id has to follow: 9 goes from 2 to 1.
    EXPECT_EQ(l.get_element_for_region(9), 1);
    DrawRegionList other(std::vector<zt_region>{1, 9, 2});
    // The union keeps the existing order and appends the new ids in the other list's order. 9 is
    // already present and does not move.
    l.set_union(other);
    EXPECT_EQ(l.inq_ids(), (std::vector<zt_region>{3, 9, 1, 2}));
    // Ids that are not in the list, such as 100, are ignored.
    l.remove_regions_from_list(DrawRegionList(std::vector<zt_region>{9, 2, 100}));
    EXPECT_EQ(l.inq_ids(), (std::vector<zt_region>{3, 1}));
    EXPECT_EQ(l.get_element_for_region(1), 1);
    EXPECT_EQ(l.inq_first_region(), 3);
}

TEST(RegionSet, AgreesWithStdSetUnderRandomOperations) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> id(0, 300);
    std::uniform_int_distribution<int> op(0, 2);
    RegionSet s;
    std::set<zt_region> ref;
    for (int i = 0; i < 20000; ++i) {
        int v = id(rng);
        // The draw 300 becomes ZT_NO_REGION, so the set must treat that value as an ordinary
        // member. The others are spread out as multiples of 211, up to 63089.
        zt_region r = v == 300 ? ZT_NO_REGION : static_cast<zt_region>(v * 211);
        switch (op(rng)) {
            case 0:
                // Both sets change inside the comparison, so the return values are checked along
                // with the contents. With about 300 ids and 20000 rounds, adding a present id and
                // removing an absent one happen often.
                EXPECT_EQ(s.add(r), ref.insert(r).second);
                break;
            case 1:
                EXPECT_EQ(s.remove(r), ref.erase(r) == 1);
                break;
            default:
                EXPECT_EQ(s.includes(r), ref.count(r) == 1);
        }
        ASSERT_EQ(s.size(), static_cast<int>(ref.size()));
    }
    EXPECT_EQ(s.inq_sorted(), std::vector<zt_region>(ref.begin(), ref.end()));
}
