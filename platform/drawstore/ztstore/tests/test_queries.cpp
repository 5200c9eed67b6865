// Read queries, adjacency caches, smart fill and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/tests/GreyFixtures.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Copies the ids out as a plain vector that gtest can compare and print. The list is often a
// temporary that dies at the end of the calling expression, so the result must not refer into it.
std::vector<zt_region> ids(const std::unique_ptr<DrawRegionList>& l) {
    return l->inq_ids();
}

// Runs the set's own consistency check after a test has changed labels or colours, and prints the
// reason it gives if the check fails.
void expect_valid_queries(const RegionLayerSet& layers) {
    std::string why;
    EXPECT_TRUE(layers.validate(&why)) << why;
}

}  // namespace

// IntRect takes its values as top, bottom, left, right, with y growing upwards and the top and
// right edges excluded. IntRect(10, 0, 0, 6) is thus rows 0 to 9 and columns 0 to 5.
TEST(RegionQueries, FixtureARectanglesAndNearness) {
    auto layers = segment_grey(fixture_a());
    ASSERT_TRUE(layers);
    auto paint = layers->new_region_lyr_interface4read(0);
    auto line = layers->new_region_lyr_interface4read(1);
    // Region 1 starts at column 5, so columns 0 to 5 hold region 0 whole but only a strip of
    // region 1. The plain query wants whole regions and returns {0}; the _c query accepts a shared
    // pixel and returns both.
    EXPECT_EQ(ids(paint->regions_in_rect(IntRect(10, 0, 0, 6))), (std::vector<zt_region>{0}));
    EXPECT_EQ(ids(paint->regions_in_rect_c(IntRect(10, 0, 0, 6))), (std::vector<zt_region>{0, 1}));
    // Outside means having no pixel in the rectangle, not merely reaching beyond it: region 0 also
    // extends past column 2 but is left out. An empty rectangle touches nothing, so every region
    // counts as outside.
    EXPECT_EQ(ids(paint->regions_outside_rect(IntRect(10, 0, 0, 3))), (std::vector<zt_region>{1}));
    EXPECT_EQ(ids(paint->regions_outside_rect(IntRect())), (std::vector<zt_region>{0, 1}));
    // The line's nearest pixel is in column 4. From column 6 the distance is 2 and the radius just
    // reaches it; from column 7 it is 3 and the search finds nothing. Radius 0 still tests the
    // starting pixel itself.
    EXPECT_EQ(line->region_near(IntVector2(6, 5), 2), 0);
    EXPECT_EQ(line->region_near(IntVector2(7, 5), 2), ZT_NO_REGION);
    EXPECT_EQ(line->region_near(IntVector2(4, 5), 0), 0);
    EXPECT_EQ(ids(line->adjacent_regions(0)), (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(paint->region_bounds(1), IntRect(10, 0, 5, 10));
    EXPECT_EQ(line->region_colour(0).inq_index(), 255);
    EXPECT_EQ(paint->colour_at(IntVector2(0, 0)),
              TemplateColour(SysPalTemplate::inq_syspal_template(), 0));
    EXPECT_EQ(ids(paint->lcolour_map()->get_regions_adjacent_to(0)), (std::vector<zt_region>{1}));
    // The rectangle is the single column 6, which lies in region 1. Both regions have colour 0, so
    // it is the rectangle that removes region 0.
    EXPECT_EQ(ids(paint->regions_of_lcolour(0, IntRect(10, 0, 6, 7))), (std::vector<zt_region>{1}));
    // A solid strip three pixels wide and one high. Placed at (3, 2) it covers columns 3 to 5, so
    // it meets the paint on both sides of the line as well as the line in column 4.
    DrawOneBitRLERunArray mask(3, 1, 1);
    EXPECT_EQ(ids(paint->regions_under_mask(IntVector2(3, 2), mask)),
              (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(ids(line->regions_under_mask(IntVector2(3, 2), mask)), (std::vector<zt_region>{0}));
}

// A grid of boxes spread over several tile rows and columns (uniform tiles
// inside the big cells, mixed tiles along the lines), with cells cut by the
// drawing's edges. The masks must match the raster pixel for pixel whether
// the rows are built on one thread or many.
TEST(RegionQueries, RegionMasksMatchTheRasterAcrossTiles) {
    // Lines fall at x = 40, 137 and 234 and at y = 30, 101 and 172, with the diagonal cutting some
    // of the cells they form.
    const int w = 300, h = 230;
    auto layers = segment_grey(
        make_grey(w, h, [](int x, int y) { return x % 97 == 40 || y % 71 == 30 || x == y; }));
    ASSERT_TRUE(layers);
    auto q = layers->new_region_lyr_interface4read(0);
    const RegionLayer* layer = layers->inq_layer(0);
    std::vector<zt_region> all = layer->inq_regions();
    // The cases below need a good number of regions; with only a few, taking every other one would
    // hardly mix listed and unlisted labels.
    ASSERT_GT(all.size(), 8u);
    zt_region corner = q->region_at(IntVector2(0, 0));
    zt_region top_right = q->region_at(IntVector2(w - 1, h - 1));
    zt_region inner = q->region_at(IntVector2(90, 60));
    struct Case {
        const char* name;
        std::vector<zt_region> regions;
        IntRect rect;
    };
    const Case cases[] = {
        {"empty set", {}, IntRect(h, 0, 0, w)},
        {"one inner region", {inner}, IntRect(h, 0, 0, w)},
        {"regions on the edges", {corner, top_right}, IntRect(h, 0, 0, w)},
        {"every region", all, IntRect(h, 0, 0, w)},
        {"every other region, off-tile rect", {}, IntRect(201, 13, 37, 250)},
        {"edge regions, rect past the drawing",
         {corner, top_right},
         IntRect(h + 40, -30, -20, w + 9)},
        {"duplicates and a missing id", {inner, inner, 60000}, IntRect(h, 0, 0, w)},
    };
    for (const Case& c : cases) {
        DrawRegionList list;
        // This case is known by the start of its name, because its ids come from the segmentation
        // and are added here: positions 0, 2, 4 and so on of the region list.
        if (std::string(c.name).rfind("every other", 0) == 0) {
            for (size_t i = 0; i < all.size(); i += 2) {
                list.add_region_to_end(all[i]);
            }
        }
        for (zt_region r : c.regions) {
            list.add_region_to_end(r);
        }
        // The limit is set to 1 first and then to 0, the value the test also leaves behind at its
        // end. Both runs are compared with the raster itself, not just with each other.
        for (int threads : {1, 0}) {
            PixelParallel::set_thread_limit(threads);
            for (bool set : {true, false}) {
                auto m = q->mask_of_regions(list, c.rect, set);
                // The size is asserted before the pixel loops, since they use the rectangle's
                // width and height to address the mask.
                ASSERT_EQ(m->inq_width(), c.rect.get_width()) << c.name;
                ASSERT_EQ(m->inq_height(), c.rect.get_height()) << c.name;
                for (int y = 0; y < c.rect.get_height(); ++y) {
                    for (int x = 0; x < c.rect.get_width(); ++x) {
                        int dx = x + c.rect.x1, dy = y + c.rect.y1;
                        bool inside = dx >= 0 && dy >= 0 && dx < w && dy < h;
                        zt_region l = layer->label_at(dx, dy);
                        bool listed = l != ZT_NO_REGION && list.includes(l);
                        // Inverting applies only inside the drawing. For a rectangle starting at x
                        // = -20, the first 20 columns must be clear for both values of set,
                        // although no listed region lies there. An id that no pixel carries, such
                        // as 60000, changes nothing.
                        ASSERT_EQ(m->is_set(x, y), set ? listed : inside && !listed)
                            << c.name << " set " << set << " threads " << threads << " at " << dx
                            << "," << dy;
                    }
                }
            }
        }
    }
    // The thread limit is set through a static call and would outlast this test, so it is put back
    // for the tests that follow.
    PixelParallel::set_thread_limit(0);
}

TEST(RegionQueries, RegionNearPrefersTheLowestRowThenTheLeft) {
    // Four single pixels at distance 2 around (10, 10).
    GreyImage g = make_grey(21, 21, [](int x, int y) {
        return (x == 10 && (y == 8 || y == 12)) || (y == 10 && (x == 8 || x == 12));
    });
    auto layers = segment_grey(g);
    auto line = layers->new_region_lyr_interface4read(1);
    zt_region bottom = line->region_at(IntVector2(10, 8));
    // All four pixels are equally far away, so the tie rule decides: row 8 is the lowest and wins
    // over the two pixels in row 10 and the one in row 12.
    EXPECT_EQ(line->region_near(IntVector2(10, 10), 2), bottom);
    EXPECT_EQ(line->region_near(IntVector2(10, 10), 1), ZT_NO_REGION);
    // Same row, equal distance: the left one.
    auto pair = segment_grey(
        make_grey(21, 21, [](int x, int y) { return y == 10 && (x == 8 || x == 12); }));
    auto pair_line = pair->new_region_lyr_interface4read(1);
    EXPECT_EQ(pair_line->region_near(IntVector2(10, 10), 2),
              pair_line->region_at(IntVector2(8, 10)));
    // From column 11 the right pixel is 1 away and the left one 3, beyond the radius. The
    // preference for the left settles ties only and must not hide a nearer pixel.
    EXPECT_EQ(pair_line->region_near(IntVector2(11, 10), 2),
              pair_line->region_at(IntVector2(12, 10)));
}

TEST(RegionQueries, MasksMatchTheRasterOnNoise) {
    // The fixed seed repeats the same noise from run to run with a given standard library. The
    // expected values are worked out from the labels, so they do not depend on the exact pattern.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> grey(0, 255);
    GreyImage g{150, 140, std::vector<unsigned char>(150 * 140)};
    for (size_t i = 0; i < g.px.size(); ++i) {
        // Every 23rd column, from column 0, is solid line. Elsewhere a pixel becomes line when the
        // draw is below 30 out of 256 values, about 12 percent, which leaves many small regions of
        // irregular shape.
        g.px[i] = (i % 150) % 23 == 0 ? 0 : static_cast<unsigned char>(grey(rng) < 30 ? 0 : 255);
    }
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    for (int layer : {0, 1}) {
        auto q = layers->new_region_lyr_interface4read(layer);
        // Ids 0, 3, 6 up to 39, taken without asking whether the layer has them. Both layers use
        // the same list.
        DrawRegionList list;
        for (zt_region r = 0; r < 40; r += 3) {
            list.add_region_to_end(r);
        }
        const IntRect rects[] = {IntRect(140, 0, 0, 150), IntRect(100, 37, 21, 130),
                                 IntRect(200, -20, -10, 40)};
        for (const IntRect& rect : rects) {
            // Four masks of one rectangle: listed regions, the rest of the drawing, labelled
            // pixels and unlabelled pixels. The two inverted masks must stay clear where the
            // rectangle leaves the drawing.
            auto m = q->mask_of_regions(list, rect, true);
            auto inv = q->mask_of_regions(list, rect, false);
            auto lm = q->layer_mask(rect, true);
            auto lm_off = q->layer_mask(rect, false);
            ASSERT_EQ(m->inq_width(), rect.get_width());
            for (int y = 0; y < rect.get_height(); ++y) {
                for (int x = 0; x < rect.get_width(); ++x) {
                    int dx = x + rect.x1, dy = y + rect.y1;
                    bool inside = dx >= 0 && dy >= 0 && dx < 150 && dy < 140;
                    zt_region l = q->region_at(IntVector2(dx, dy));
                    bool listed = l != ZT_NO_REGION && list.includes(l);
                    ASSERT_EQ(m->is_set(x, y), listed) << layer << " at " << dx << "," << dy;
                    ASSERT_EQ(inv->is_set(x, y), inside && !listed);
                    ASSERT_EQ(lm->is_set(x, y), l != ZT_NO_REGION);
                    ASSERT_EQ(lm_off->is_set(x, y), inside && l == ZT_NO_REGION);
                }
            }
        }
        // Rectangle queries against brute force over every region.
        const IntRect probe(90, 11, 17, 101);
        auto in = ids(q->regions_in_rect(probe));
        auto in_c = ids(q->regions_in_rect_c(probe));
        auto out = ids(q->regions_outside_rect(probe));
        std::vector<zt_region> want_in, want_c, want_out;
        const RegionLayer* l = layers->inq_layer(layer);
        for (zt_region r : l->inq_regions()) {
            IntRect b = l->inq_entry(r)->bounds;
            // Bounds are enough for the containment test: a region lies wholly inside the probe
            // exactly when its bounding box does.
            if (b.x1 >= probe.x1 && b.x2 <= probe.x2 && b.y1 >= probe.y1 && b.y2 <= probe.y2) {
                want_in.push_back(r);
            }
            // Touching needs a look at the pixels, because a bent region's box can overlap the
            // probe while none of its pixels do. Each region then goes to exactly one of the
            // touched and outside lists.
            bool any = false;
            for (int y = probe.y1; y < probe.y2 && !any; ++y)
                for (int x = probe.x1; x < probe.x2 && !any; ++x)
                    any = l->label_at(x, y) == r;
            (any ? want_c : want_out).push_back(r);
        }
        // The vectors are compared element by element, so the queries must also return ids in the
        // order of inq_regions.
        EXPECT_EQ(in, want_in);
        EXPECT_EQ(in_c, want_c);
        EXPECT_EQ(out, want_out);
    }
}

TEST(RegionQueries, BadInputAnswersNone) {
    auto layers = segment_grey(fixture_a());
    ASSERT_TRUE(layers);
    DrawOneBitRLERunArray mask(5, 5, 1);
    // Regions 0 and 1 exist, while 900 and ZT_NO_REGION do not, so the list queries have to pick
    // out the real ids.
    DrawRegionList list(std::vector<zt_region>{0, 1, 900, ZT_NO_REGION});
    struct Case {
        const char* what;
        int layer;
        IntVector2 px;
        zt_region region;
        IntRect rect;
        IntVector2 origin;
    };
    const Case cases[] = {
        {"pixel left of the drawing", 0, {-1, 5}, 0, IntRect(), {-50, -50}},
        {"pixel above", 0, {5, 10}, 0, IntRect(-5, 0, 0, 10), {10, 0}},
        {"far pixel",
         1,
         {-2000000000, 2000000000},
         900,
         IntRect(5, 0, 3, 2),
         {2000000000, 2000000000}},
        {"unknown region", 1, {60, 60}, 7, IntRect(30, 20, 20, 30), {-2000000000, -2000000000}},
        {"no-region id", 0, {10, 0}, ZT_NO_REGION, IntRect(0, 10, 0, 10), {0, 10}},
        {"unknown layer", 7, {3, 3}, 0, IntRect(10, 0, 0, 10), {0, 0}},
        {"negative layer", -1, {3, 3}, 0, IntRect(10, 0, 0, 10), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unknown layer still yields an interface object, not null. It reports itself invalid
        // and must answer each query below with an empty result.
        auto q = layers->new_region_lyr_interface4read(c.layer);
        bool known_layer = q->inq_is_valid();
        EXPECT_EQ(q->region_at(c.px), ZT_NO_REGION);
        EXPECT_EQ(q->region_near(c.px, 1), ZT_NO_REGION);
        EXPECT_EQ(q->colour_at(c.px).inq_template(), nullptr);
        // The first two cases pass region 0, which exists in a known layer and has real answers.
        // The none results are therefore expected only for a bad id or a bad layer.
        if (c.region != 0 || !known_layer) {
            EXPECT_EQ(q->region_colour(c.region).inq_template(), nullptr);
            EXPECT_TRUE(q->region_bounds(c.region).rect_is_empty());
            EXPECT_TRUE(q->adjacent_regions(c.region)->is_empty());
        }
        // Each origin puts the 5 x 5 mask wholly off the drawing, some by billions and some just
        // past the edge: at (10, 0) its first column is the first one beyond the ten columns.
        EXPECT_TRUE(q->regions_under_mask(c.origin, mask)->is_empty());
        // These rectangles are empty because an edge is missing or reversed, as with left 3 and
        // right 2. Such a size must come out as zero, not as a negative width.
        if (c.rect.rect_is_empty()) {
            EXPECT_TRUE(q->regions_in_rect(c.rect)->is_empty());
            EXPECT_TRUE(q->regions_in_rect_c(c.rect)->is_empty());
            EXPECT_EQ(q->mask_of_regions(list, c.rect, true)->inq_width() *
                          q->mask_of_regions(list, c.rect, true)->inq_height(),
                      0);
            EXPECT_EQ(q->layer_mask(c.rect, true)->count_set(), 0);
            EXPECT_EQ(q->smart_fill_map(c.rect)->inq_num_regions(), 0);
        }
        if (!known_layer) {
            EXPECT_TRUE(q->regions_in_rect(c.rect)->is_empty());
            EXPECT_TRUE(q->regions_outside_rect(c.rect)->is_empty());
            EXPECT_EQ(q->lcolour_map(), nullptr);
            EXPECT_EQ(q->mask_of_regions(list, c.rect, true)->count_set(), 0);
            EXPECT_EQ(q->layer_mask(c.rect, false)->count_set(), 0);
            EXPECT_TRUE(q->bounds_of_regions(list).rect_is_empty());
            EXPECT_EQ(q->inq_width(), 0);
        }
    }
    // A rectangle larger than any drawing: the lists still answer, masks
    // are 0 x 0 instead of a giant allocation, nothing overflows.
    const IntRect huge(2000000000, -2000000000, -2000000000, 2000000000);
    auto paint_q = layers->new_region_lyr_interface4read(0);
    EXPECT_EQ(ids(paint_q->regions_in_rect(huge)), (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(ids(paint_q->regions_in_rect_c(huge)), (std::vector<zt_region>{0, 1}));
    EXPECT_TRUE(paint_q->regions_outside_rect(huge)->is_empty());
    EXPECT_EQ(paint_q->mask_of_regions(list, huge, true)->inq_width(), 0);
    EXPECT_EQ(paint_q->layer_mask(huge, false)->inq_height(), 0);
    EXPECT_EQ(paint_q->smart_fill_map(huge)->inq_num_regions(), 2);  // both small and unpainted
    EXPECT_EQ(DrawOneBitRLERunArray(mask, huge).inq_width(), 0);
    // Neither 1e30 nor NaN is a usable factor. In both cases the result still has the 25 set
    // pixels of the 5 x 5 source.
    EXPECT_EQ(DrawOneBitRLERunArray(mask, 1e30).count_set(), 25);
    EXPECT_EQ(DrawOneBitRLERunArray(mask, std::nan("")).count_set(), 25);
    // Unknown ids in a list are skipped; a far-away huge search stays inside
    // the drawing.
    auto paint = layers->new_region_lyr_interface4read(0);
    // The bounds come from regions 0 and 1 alone. If an unknown id added an empty box, the result
    // could be stretched or moved.
    EXPECT_EQ(paint->bounds_of_regions(list), IntRect(10, 0, 0, 10));
    // A start outside the drawing finds nothing, even with a radius that would cover all of it.
    // From (5, 5), a pixel of region 1, the region's own label is the answer, even for a negative
    // radius.
    EXPECT_EQ(paint->region_near(IntVector2(-1000, 5), 2000000000), ZT_NO_REGION);
    EXPECT_EQ(paint->region_near(IntVector2(5, 5), 2000000000), 1);
    EXPECT_EQ(paint->region_near(IntVector2(5, 5), -3), 1);
    EXPECT_EQ(layers->same_layer_adjacent(5, 0).size(), 0u);
    EXPECT_EQ(layers->inq_lcolour_map(9), nullptr);
}

TEST(RegionQueries, AdjacencyIsCachedAndDroppedByArea) {
    // Two boxes far apart, each split by a vertical line.
    GreyImage g = make_grey(200, 60, [](int x, int) { return x == 20 || x == 180; });
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    RegionLayer* line = layers->inq_layer4readwrite(1);
    ASSERT_EQ(line->inq_num_regions(), 2);
    // The lines cut the paint into regions 0, 1 and 2 from left to right. These queries give the
    // neighbours and also fill the caches, which adjacency_cached then inspects; its last argument
    // is true for neighbours in the other layer.
    EXPECT_EQ(layers->cross_layer_adjacent(1, 0), (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(layers->cross_layer_adjacent(1, 1), (std::vector<zt_region>{1, 2}));
    EXPECT_EQ(layers->same_layer_adjacent(0, 1), (std::vector<zt_region>{0, 2}));
    EXPECT_EQ(layers->same_layer_adjacent(0, 2), (std::vector<zt_region>{1}));
    EXPECT_EQ(layers->cross_layer_adjacent(0, 0), (std::vector<zt_region>{0}));
    EXPECT_TRUE(layers->adjacency_cached(1, 0, true));
    EXPECT_TRUE(layers->adjacency_cached(1, 1, true));
    EXPECT_TRUE(layers->adjacency_cached(0, 2, false));

    // Give the right line's pixels to a new region along its whole length:
    // the caches near the change go, the far ones stay.
    zt_region fresh = line->new_region(ZT_LCOLOUR_DEFAULT_INK);
    const IntRect changed(60, 0, 180, 181);
    // The area is announced twice: now, while column 180 still carries region 1, and again after
    // the writes, when it carries the fresh id. The caches of both the old and the new owner are
    // thus covered.
    layers->invalidate_area(changed);
    for (int y = 0; y < 60; ++y) {
        ASSERT_TRUE(line->write_label(180, y, fresh));
    }
    layers->invalidate_area(changed);
    // Region 1 lost all 60 of its pixels to the new region, and a region without pixels no longer
    // exists.
    EXPECT_FALSE(layers->inq_layer(1)->region_exists(1));
    EXPECT_FALSE(layers->adjacency_cached(1, fresh, true));
    EXPECT_FALSE(layers->adjacency_cached(0, 2, false));
    // Column 20 is far from the change, so the caches of the left line and the left paint region
    // must survive. Dropping everything would give right answers but fail here.
    EXPECT_TRUE(layers->adjacency_cached(1, 0, true));
    EXPECT_TRUE(layers->adjacency_cached(0, 0, true));
    EXPECT_EQ(layers->cross_layer_adjacent(1, fresh), (std::vector<zt_region>{1, 2}));
    expect_valid_queries(*layers);

    // Erasing line pixels without telling the set leaves a stale cache; the
    // area call refreshes it.
    EXPECT_EQ(layers->cross_layer_adjacent(0, 0), (std::vector<zt_region>{0}));
    for (int y = 0; y < 60; ++y) {
        line->write_label(20, y, ZT_NO_REGION);
    }
    // The old answer is expected on purpose: write_label does not touch the adjacency caches, so
    // code that edits labels must call invalidate_area before asking again.
    EXPECT_EQ(layers->cross_layer_adjacent(0, 0), (std::vector<zt_region>{0}));
    layers->invalidate_area(IntRect(60, 0, 20, 21));
    EXPECT_TRUE(layers->cross_layer_adjacent(0, 0).empty());
    // Both original line ids are free now: 1 was overwritten by the new region and 0 has just been
    // erased.
    EXPECT_EQ(line->inq_free_list(), (std::set<zt_region>{0, 1}));
    expect_valid_queries(*layers);
}

TEST(RegionQueries, SmartFillTakesTheLongestBorderColour) {
    // 100 dpi: the area limit is max(4, round(0.0025 x 100²)) = 25 pixels.
    // A 3 x 3 hole beside a red region, a 3 x 3 hole with only unpainted
    // neighbours and a 6 x 6 hole, each boxed by one-pixel lines.
    auto box = [](int x, int y, int x0, int y0, int n) {
        bool in_x = x >= x0 - 1 && x <= x0 + n;
        bool in_y = y >= y0 - 1 && y <= y0 + n;
        return in_x && in_y && (x == x0 - 1 || x == x0 + n || y == y0 - 1 || y == y0 + n);
    };
    GreyImage g = make_grey(40, 20, [&](int x, int y) {
        return box(x, y, 3, 3, 3) || box(x, y, 7, 3, 3) || box(x, y, 20, 3, 3) ||
               box(x, y, 30, 5, 6);
    });
    auto layers = segment_grey(g, {}, 100.0);
    ASSERT_TRUE(layers);
    RegionLayer* paint = layers->inq_layer4readwrite(0);
    // The first two holes share the frame column 6, which makes them neighbours. The third stands
    // alone, and the last has 36 pixels, over the limit of 25.
    zt_region beside_red = paint->label_at(4, 4);
    zt_region red = paint->label_at(8, 4);
    zt_region lonely = paint->label_at(21, 4);
    zt_region big = paint->label_at(31, 6);
    zt_region background = paint->label_at(0, 0);
    ASSERT_EQ(paint->inq_entry(lonely)->count, 9);
    const zt_lcolour red_colour = (1 << 8) | 3;
    ASSERT_TRUE(paint->set_region_colour(red, red_colour));
    auto q = layers->new_region_lyr_interface4read(0);
    auto map = q->smart_fill_map(IntRect(20, 0, 0, 40));
    EXPECT_TRUE(map->region_exists(beside_red));
    // Only one side of this hole faces the red region and the others face unpainted paint, yet red
    // is expected. Unpainted neighbours therefore do not compete, however long their border is.
    EXPECT_EQ(map->get_lcolour_for_region(beside_red), red_colour);
    EXPECT_TRUE(map->region_exists(lonely));
    // With no painted neighbour there is no colour to take over, but the hole is still a candidate
    // and gets the clear colour.
    EXPECT_EQ(map->get_lcolour_for_region(lonely), ZT_LCOLOUR_CLEAR);
    EXPECT_FALSE(map->region_exists(big));
    EXPECT_FALSE(map->region_exists(background));
    // The red region itself is painted, so it is no candidate; nor is a
    // hole outside the rectangle.
    EXPECT_FALSE(map->region_exists(red));
    // This rectangle starts at column 10, to the right of the hole in columns 3 to 5.
    EXPECT_FALSE(q->smart_fill_map(IntRect(20, 0, 10, 40))->region_exists(beside_red));
    // The same rectangle asked of the line layer gives an empty map, since smart fill offers only
    // paint regions.
    EXPECT_EQ(layers->new_region_lyr_interface4read(1)
                  ->smart_fill_map(IntRect(20, 0, 0, 40))
                  ->inq_num_regions(),
              0);
    expect_valid_queries(*layers);
}

TEST(RegionQueries, LiveColourMapReadsTheTable) {
    auto layers = segment_grey(fixture_t());
    LayerLColourMap* map = layers->inq_lcolour_map(0);
    ASSERT_TRUE(map);
    std::vector<zt_region> seen;
    for (map->start(); map->ok(); map->next()) {
        seen.push_back(map->inq_region());
        EXPECT_EQ(map->inq_colour(), ZT_LCOLOUR_UNPAINTED);
    }
    EXPECT_EQ(seen, (std::vector<zt_region>{0, 1, 2}));
    // The colour is changed through the layer after the map was fetched. The map must show it at
    // once, so it may not keep a copy of the table.
    layers->inq_layer4readwrite(0)->set_region_colour(1, 7);
    EXPECT_EQ(map->get_lcolour_for_region(1), 7);
    EXPECT_FALSE(map->get_tempcol_for_region(1).is_legitimate());  // system index 7 is undefined
    EXPECT_EQ(ids(map->get_regions(7, IntRect(9, 0, 0, 9))), (std::vector<zt_region>{1}));
    EXPECT_EQ(ids(map->get_regions_adjacent_to(2)), (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(map->get_bounding_box_for_all_regions(), IntRect(9, 0, 0, 9));
    // A live map refuses to delete a region and says so by returning false.
    EXPECT_FALSE(map->delete_region(0));
    // This map stands alone, with an id, a box and a colour but no pixels behind it. It can be a
    // subset of the live map, which also has region 2, but it cannot find neighbours, where the
    // live map answered {0, 1}.
    DrawRegionLColourMap detached(layers->inq_templates_used());
    detached.create_specific_region(2, IntRect(9, 5, 0, 9), ZT_LCOLOUR_CLEAR);
    EXPECT_TRUE(detached.is_a_subset_of(*map));
    EXPECT_TRUE(detached.get_regions_adjacent_to(2)->is_empty());
    EXPECT_EQ(detached.get_tempcol_for_region(2).inq_name(), KRVString("Clear"));
}

TEST(RegionQueries, AdjacencyMatchesBruteForceAcrossTiles) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> pct(0, 99);
    // Thick and thin lines, noise and a reg layer over several tiles, with
    // a large uniform region so the tile shortcuts run too.
    GreyImage g = make_grey(200, 150, [&](int x, int y) {
        // Past column and row 58 there is only an L-shaped line along 59 and then blank paint. The
        // noise is not drawn there, as a single stray pixel would break the uniform tiles.
        if (x > 58 && y > 58) {
            return x == 59 || y == 59;
        }
        return x % 31 == 0 || (y % 17 < 2) || pct(rng) < 8;
    });
    DrawOneBitRLERunArray reg(200, 150, 0);
    // Row 40 over the full width and column 20 over the full height, both one pixel thick, form
    // the extra layer.
    reg.set_rect(IntRect(41, 40, 0, 200), true);
    reg.set_rect(IntRect(150, 0, 20, 21), true);
    auto layers = segment_grey(g, {&reg});
    ASSERT_TRUE(layers);
    const RegionLayer* paint = layers->inq_layer(0);
    // Guards the test itself: if this tile were mixed, the shortcut for uniform tiles might never
    // run and the comparison would prove less.
    ASSERT_TRUE(paint->tile_is_uniform(paint->inq_tiles_x() + 1));
    for (int layer = 0; layer < layers->inq_num_layers(); ++layer) {
        const RegionLayer* l = layers->inq_layer(layer);
        // Paint regions are neighbours only across an edge, while the other layers also count
        // corners. Two paint regions that meet at (4, 4) and (5, 5) alone are not adjacent.
        bool eight = layer != 0;
        // Indexed directly by region id, so sized by the table and not by the number of living
        // regions, which can be smaller. The sets drop duplicates and keep the ids ascending, as
        // the final comparison needs.
        std::vector<std::set<zt_region>> same(l->inq_table_size()), cross(l->inq_table_size());
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                zt_region r = l->label_at(x, y);
                if (r == ZT_NO_REGION) {
                    continue;
                }
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) {
                            continue;
                        }
                        // At the drawing's border this asks for pixels outside it, which must read
                        // as ZT_NO_REGION and so add no neighbour.
                        zt_region n = l->label_at(x + dx, y + dy);
                        if (n != ZT_NO_REGION && n != r) {
                            same[r].insert(n);
                        }
                    }
                }
                const int d4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                // Paint is compared with layer 1 only; the extra layer never appears among its
                // neighbours. Each other layer is compared with paint.
                if (layer == 0) {
                    zt_region over = layers->inq_layer(1)->label_at(x, y);
                    if (over != ZT_NO_REGION) {
                        cross[r].insert(over);
                    }
                    // Paint hidden under a line has its neighbour directly above it. Only paint at
                    // a free pixel also looks sideways, one step in four directions, for the line
                    // beside it.
                    if (layers->is_free_pixel(x, y)) {
                        for (const auto& d : d4) {
                            zt_region n = layers->inq_layer(1)->label_at(x + d[0], y + d[1]);
                            if (n != ZT_NO_REGION) {
                                cross[r].insert(n);
                            }
                        }
                    }
                } else {
                    // Added without a check for ZT_NO_REGION, which relies on paint having a label
                    // under every line pixel.
                    cross[r].insert(layers->inq_layer(0)->label_at(x, y));
                    for (const auto& d : d4) {
                        // Paint next to a line pixel counts only where it is free. A pixel deep
                        // inside a thick line therefore adds just the region beneath it, not those
                        // beneath its neighbours.
                        if (layers->is_free_pixel(x + d[0], y + d[1])) {
                            cross[r].insert(layers->inq_layer(0)->label_at(x + d[0], y + d[1]));
                        }
                    }
                }
            }
        }
        for (zt_region r : l->inq_regions()) {
            ASSERT_EQ(layers->same_layer_adjacent(layer, r),
                      std::vector<zt_region>(same[r].begin(), same[r].end()))
                << "layer " << layer << " region " << r;
            ASSERT_EQ(layers->cross_layer_adjacent(layer, r),
                      std::vector<zt_region>(cross[r].begin(), cross[r].end()))
                << "layer " << layer << " region " << r;
        }
    }
}
