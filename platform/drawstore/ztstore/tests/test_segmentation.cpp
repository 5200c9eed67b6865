// Segmentation: paint regions, under-paint and side keys, line segments, the
// id capacity rule and thread independence.
#include <gtest/gtest.h>

#include <random>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/tests/GreyFixtures.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// EXPECT rather than ASSERT, so a broken layer set is reported with validate's message and the
// calling test still runs its remaining checks.
void expect_valid_segmentation(const RegionLayerSet& layers) {
    std::string why;
    EXPECT_TRUE(layers.validate(&why)) << why;
}

// Line and reg layers label exactly their line pixels.
void expect_labels_line_pixels(const RegionLayerSet& layers, const GreyImage& g) {
    // This holds only while no segment has been dropped for want of ids: a dropped line pixel
    // reads ZT_NO_REGION, as in the speck flood test.
    const RegionLayer* line = layers.inq_layer(1);
    for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
            // Layer row y is image row g.h - 1 - y, so in an image of 10 rows layer row 0 reads
            // image row 9. Grey 127 counts as line and 128 as free.
            bool is_line = g.px[static_cast<size_t>(g.h - 1 - y) * g.w + x] < 128;
            // ASSERT leaves this helper at the first mismatch, but not the calling test, which
            // goes on.
            ASSERT_EQ(line->label_at(x, y) != ZT_NO_REGION, is_line) << x << "," << y;
        }
    }
}

struct RegionWant {
    zt_region id;
    // IntRect takes y2, y1, x1, x2 with the upper ends excluded: columns 5 to 9 of rows 0 to 9 are
    // IntRect(10, 0, 5, 10).
    IntRect bounds;
    int64_t count;
};

// Puts the thread limit back to 0 on every way out of a scope, including the early return of a
// failed ASSERT, so that no limit leaks into later tests. It does not remember an earlier limit.
class ThreadLimitGuard {
  public:
    ~ThreadLimitGuard() { PixelParallel::set_thread_limit(0); }
};

}  // namespace

TEST(Segmentation, FixtureAOneLineSplitsTwoPaintRegions) {
    GreyImage g = fixture_a();
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    expect_labels_line_pixels(*layers, g);
    const RegionLayer* paint = layers->inq_layer(0);
    const RegionLayer* line = layers->inq_layer(1);
    ASSERT_EQ(paint->inq_num_regions(), 2);
    ASSERT_EQ(line->inq_num_regions(), 1);
    // Column 4 is as far from column 3 as from column 5, and the tie goes to the lower id. Region
    // 0 therefore has the free columns 0 to 3 plus the one under the line, 5 * 10 = 50 pixels;
    // region 1 has columns 5 to 9.
    const RegionWant paint_want[] = {{0, IntRect(10, 0, 0, 5), 50}, {1, IntRect(10, 0, 5, 10), 50}};
    for (const RegionWant& w : paint_want) {
        const RegionLayer::Entry* e = paint->inq_entry(w.id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->bounds, w.bounds) << "paint " << w.id;
        EXPECT_EQ(e->count, w.count) << "paint " << w.id;
        EXPECT_EQ(e->colour, ZT_LCOLOUR_UNPAINTED);
    }
    const RegionLayer::Entry* l0 = line->inq_entry(0);
    ASSERT_TRUE(l0);
    EXPECT_EQ(l0->bounds, IntRect(10, 0, 4, 5));
    EXPECT_EQ(l0->count, 10);
    EXPECT_EQ(l0->colour, ZT_LCOLOUR_DEFAULT_INK);
    // The paint regions touch because paint continues under the line: column 4 belongs to region 0
    // and column 5 to region 1.
    EXPECT_EQ(layers->same_layer_adjacent(0, 0), (std::vector<zt_region>{1}));
    EXPECT_EQ(layers->same_layer_adjacent(0, 1), (std::vector<zt_region>{0}));
    // The arguments are a layer and a region in it. Region 1 counts as a side of the line although
    // the paint under the line is all region 0.
    EXPECT_EQ(layers->cross_layer_adjacent(1, 0), (std::vector<zt_region>{0, 1}));
    EXPECT_EQ(layers->cross_layer_adjacent(0, 1), (std::vector<zt_region>{0}));
}

TEST(Segmentation, FixtureTSegmentsFollowSideKeys) {
    GreyImage g = fixture_t();
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    expect_labels_line_pixels(*layers, g);
    const RegionLayer* paint = layers->inq_layer(0);
    const RegionLayer* line = layers->inq_layer(1);
    ASSERT_EQ(paint->inq_num_regions(), 3);
    // Counts include the line pixels a region was given. The four stem pixels are equally near to
    // regions 0 and 1 and fall to 0, which makes the difference between 24 and 20.
    EXPECT_EQ(paint->inq_entry(0)->count, 24);  // below left
    EXPECT_EQ(paint->inq_entry(1)->count, 20);  // below right
    EXPECT_EQ(paint->inq_entry(2)->count, 37);  // above, junction included
    EXPECT_EQ(paint->label_at(1, 1), 0);
    EXPECT_EQ(paint->label_at(7, 1), 1);
    EXPECT_EQ(paint->label_at(4, 8), 2);
    // The junction has line pixels beside and below it, so its nearest free pixel is the one
    // above, in region 2. Distance decides first; the lower id only settles ties.
    EXPECT_EQ(paint->label_at(4, 4), 2);  // the junction
    EXPECT_EQ(paint->label_at(4, 0), 0);  // the stem goes to the lower id
    ASSERT_EQ(line->inq_num_regions(), 3);
    struct Seg {
        zt_region id;
        std::vector<zt_region> sides;
        int64_t count;
    };
    // Segments are keyed by the paint regions on their sides, so one connected T comes apart into
    // three. Ids follow the scan from y = 0 upwards: the stem, then the bar from left to right.
    const Seg segs[] = {{0, {0, 1}, 4}, {1, {0, 2}, 5}, {2, {1, 2}, 4}};
    for (const Seg& s : segs) {
        EXPECT_EQ(line->inq_entry(s.id)->count, s.count) << "segment " << s.id;
        EXPECT_EQ(layers->cross_layer_adjacent(1, s.id), s.sides) << "segment " << s.id;
    }
    // Segment 1 takes the junction, hence its 5 pixels against 4 in the others. The stem then
    // meets segment 2 only at a corner, which the next check relies on.
    EXPECT_EQ(line->label_at(4, 4), 1);
    // Segments meeting at the junction are 8-neighbours on the line layer.
    EXPECT_EQ(layers->same_layer_adjacent(1, 0), (std::vector<zt_region>{1, 2}));
}

TEST(Segmentation, SpeckInsideARegionIsASegmentOfItsOwn) {
    // A closed box with a speck inside it and one outside.
    GreyImage g = make_grey(20, 20, [](int x, int y) {
        // The outline runs from 3 to 15 both ways without a gap, which leaves 4 to 14 as the
        // interior. Coordinates here are layer coordinates: the speck drawn at (18, 1) is read
        // back with label_at(18, 1).
        bool box =
            (x == 3 || x == 15) ? (y >= 3 && y <= 15) : ((y == 3 || y == 15) && x >= 3 && x <= 15);
        return box || (x == 9 && y == 9) || (x == 18 && y == 1);
    });
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    const RegionLayer* paint = layers->inq_layer(0);
    const RegionLayer* line = layers->inq_layer(1);
    // The specks enclose nothing, so they add no paint region.
    ASSERT_EQ(paint->inq_num_regions(), 2);
    zt_region outside = paint->label_at(0, 0);
    zt_region inside = paint->label_at(9, 8);
    EXPECT_NE(outside, inside);
    // The speck's own pixel has paint under it too, taken from the region around it.
    EXPECT_EQ(paint->label_at(9, 9), inside);
    // Box, inner speck, outer speck: three segments in scan order.
    ASSERT_EQ(line->inq_num_regions(), 3);
    // The scan starts at y = 0, so the speck in row 1 comes before the box, whose first row is 3,
    // and the speck in row 9 comes last.
    EXPECT_EQ(line->label_at(18, 1), 0);
    EXPECT_EQ(line->label_at(3, 3), 1);
    EXPECT_EQ(line->label_at(9, 9), 2);
    EXPECT_EQ(layers->cross_layer_adjacent(1, 2), (std::vector<zt_region>{inside}));
}

TEST(Segmentation, ThickLinesGetBothSidesInTheirMiddle) {
    // A five-pixel-thick vertical band: every band pixel sees both sides.
    GreyImage g = make_grey(15, 6, [](int x, int) { return x >= 5 && x < 10; });
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    // If a band column saw only its nearer side, the band would fall into strips with different
    // side keys instead of one segment.
    EXPECT_EQ(layers->inq_layer(1)->inq_num_regions(), 1);
    // The free columns nearest to x = 6 are 4 and 10, at distances 2 and 4, so the left region
    // wins. x = 7 is 3 away from both, and x = 8 is 4 from the left and 2 from the right.
    EXPECT_EQ(layers->inq_layer(0)->label_at(6, 2), 0);
    EXPECT_EQ(layers->inq_layer(0)->label_at(7, 2), 0);  // equal distance: lower id
    EXPECT_EQ(layers->inq_layer(0)->label_at(8, 2), 1);
}

TEST(Segmentation, DrawingsWithoutFreePixelsOrLines) {
    GreyImage all_line = make_grey(7, 5, [](int, int) { return true; });
    auto a = segment_grey(all_line);
    ASSERT_TRUE(a);
    expect_valid_segmentation(*a);
    // There is no free pixel to spread paint from, yet the paint layer must label every pixel, so
    // one region covers the whole drawing.
    EXPECT_EQ(a->inq_layer(0)->inq_num_regions(), 1);
    EXPECT_EQ(a->inq_layer(1)->inq_num_regions(), 1);

    GreyImage blank = make_grey(130, 70, [](int, int) { return false; });
    auto b = segment_grey(blank);
    ASSERT_TRUE(b);
    expect_valid_segmentation(*b);
    EXPECT_EQ(b->inq_layer(0)->inq_num_regions(), 1);
    EXPECT_EQ(b->inq_layer(0)->inq_entry(0)->bounds, IntRect(70, 0, 0, 130));
    // No line pixels means an empty region table, not a region with count 0, which validate would
    // report.
    EXPECT_EQ(b->inq_layer(1)->inq_num_regions(), 0);
}

TEST(Segmentation, RefusesImpossibleSizes) {
    std::vector<unsigned char> px(16, 255);
    ProcessParams p;
    std::string error;
    struct Case {
        const unsigned char* data;
        std::ptrdiff_t stride;
        int w, h;
    };
    // In order: no data, zero width, negative height, a stride of 2 under a width of 4, one side
    // of 70000, and 60000 * 60000 = 3.6 billion pixels, more than a signed 32-bit int holds. The
    // buffer has only 16 bytes, so the large cases must be refused before any pixel is read.
    const Case cases[] = {{nullptr, 4, 4, 4},           {px.data(), 4, 0, 4},
                          {px.data(), 4, 4, -1},        {px.data(), 2, 4, 4},
                          {px.data(), 70000, 70000, 1}, {px.data(), 60000, 60000, 60000}};
    for (const Case& c : cases) {
        // Cleared for each case, or the message of the previous one would satisfy the check below.
        error.clear();
        EXPECT_FALSE(RegionSegmenter::segment(c.data, c.stride, c.w, c.h, {}, p, &error));
        EXPECT_FALSE(error.empty());
    }
    // The pixmap overload refuses a colour pixmap and takes a grey one of the same size, so the
    // pixel type alone decides here.
    KRVPixmap colour(4, 4, kPixTypeRGB8);
    EXPECT_FALSE(RegionSegmenter::segment(colour, {}, p, &error));
    KRVPixmap grey(4, 4, kPixTypeGrey8);
    EXPECT_TRUE(RegionSegmenter::segment(grey, {}, p, &error));
}

TEST(Segmentation, RegSourcesMakeRegLayersAndSplitPaint) {
    // The ink line at x = 4 and a reg line at y = 6 crossing it.
    GreyImage g = make_grey(12, 12, [](int x, int) { return x == 4; });
    DrawOneBitRLERunArray reg(12, 12, 0);
    // Row 6 alone, over the full width.
    reg.set_rect(IntRect(7, 6, 0, 12), true);
    auto layers = segment_grey(g, {&reg});
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    ASSERT_EQ(layers->inq_num_layers(), 3);
    // The column and the row cross and leave four quadrants: a reg line separates paint just as
    // ink does.
    EXPECT_EQ(layers->inq_layer(0)->inq_num_regions(), 4);
    const RegionLayer* r = layers->inq_layer(2);
    EXPECT_EQ(r->label_at(0, 6) == ZT_NO_REGION, false);
    EXPECT_EQ(r->label_at(0, 5), ZT_NO_REGION);
    EXPECT_EQ(r->inq_entry(0)->colour, ZT_LCOLOUR_REG_OVER);
    int64_t total = 0;
    // The reg line may be cut into several segments, so the counts are summed. The total of 12
    // includes the crossing pixel (4, 6), which the ink line does not take away.
    for (zt_region id : r->inq_regions()) {
        total += r->inq_entry(id)->count;
    }
    EXPECT_EQ(total, 12);
    // The ink line is split by the reg line's sides.
    EXPECT_GE(layers->inq_layer(1)->inq_num_regions(), 2);
}

TEST(Segmentation, SpeckFloodKeepsTheIdSpaceWithOneWarning) {
    // 90,000 isolated one-pixel specks in 600 x 600.
    GreyImage g = make_grey(600, 600, [](int x, int y) { return x % 2 == 0 && y % 2 == 0; });
    RegionSegmenter::CapacityReport report;
    testing::internal::CaptureStderr();
    auto layers = segment_grey(g, {}, 300.0, &report);
    // The capture ends before the first ASSERT: an early return would otherwise leave stderr
    // redirected, and the next CaptureStderr would abort the test program.
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(layers);
    // 65535 ids cover 218 full speck rows of 300 (65400) and 135 specks of the next one, up to x =
    // 268 in row 436.
    EXPECT_EQ(layers->inq_layer(1)->inq_num_regions(), 65535);
    EXPECT_EQ(layers->inq_layer(0)->inq_num_regions(), 1);
    EXPECT_EQ(report.dropped_line_segments, 90000 - 65535);
    // One newline means one warning for the whole call, carrying the number of dropped segments,
    // and not one per speck.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("24465"), std::string::npos) << err;
    // The latest specks in scan order went first: the first rows keep theirs.
    EXPECT_EQ(layers->inq_layer(1)->label_at(0, 0), 0);
    EXPECT_EQ(layers->inq_layer(1)->label_at(598, 598), ZT_NO_REGION);
    // Line pixels that lost their segment carry no label, and validate accepts that.
    expect_valid_segmentation(*layers);
}

TEST(Segmentation, CheckerboardNoiseMergesPaintWithinTheIdSpace) {
    // Every free pixel isolated (4-connected): 180,000 paint components.
    GreyImage g = make_grey(600, 600, [](int x, int y) { return (x + y) % 2 == 0; });
    RegionSegmenter::CapacityReport report;
    testing::internal::CaptureStderr();
    auto layers = segment_grey(g, {}, 300.0, &report);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(layers);
    // Paint cannot be dropped as specks are, because every pixel needs a paint label, so regions
    // are merged instead. Going from 180,000 to at most 65,535 removes at least 114,465. The tests
    // here set limits rather than exact numbers.
    EXPECT_LE(layers->inq_layer(0)->inq_num_regions(), 65535);
    EXPECT_LE(layers->inq_layer(1)->inq_num_regions(), 65535);
    EXPECT_GT(report.merged_paint_regions, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Merged paint regions must still be connected, or validate would report them.
    expect_valid_segmentation(*layers);
}

TEST(Segmentation, RandomNoiseStaysValid) {
    // The seed is fixed, but standard libraries may turn the same engine output into different
    // values, so only invariants are checked and no region counts.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> grey(0, 255);
    // 257 * 131 = 33,667 pixels, fewer than the 65,535 ids of a layer: even one region per pixel
    // fits, so no line pixel can lose its label.
    GreyImage g{257, 131, std::vector<unsigned char>(257 * 131)};
    for (auto& v : g.px) {
        v = static_cast<unsigned char>(grey(rng));
    }
    auto layers = segment_grey(g);
    ASSERT_TRUE(layers);
    expect_valid_segmentation(*layers);
    expect_labels_line_pixels(*layers, g);
}

TEST(Segmentation, SameLayersForAnyThreadCount) {
    ThreadLimitGuard guard;
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> pct(0, 999);
    // Grid lines with specks and noise over 700 x 530, plus a reg layer.
    GreyImage g = make_grey(
        700, 530, [&](int x, int y) { return x % 37 == 0 || y % 29 == 0 || pct(rng) < 40; });
    DrawOneBitRLERunArray reg(700, 530, 0);
    // Reg lines one row high at y = 3, 44 and so on up to 495, 13 in all.
    for (int y = 3; y < 530; y += 41) {
        reg.set_rect(IntRect(y + 1, y, 0, 700), true);
    }
    PixelParallel::set_thread_limit(1);
    auto one = segment_grey(g, {&reg});
    PixelParallel::set_thread_limit(8);
    auto eight = segment_grey(g, {&reg});
    ASSERT_TRUE(one && eight);
    // Stops on different layer counts, because the loop below indexes both sets by the count of
    // the first.
    ASSERT_EQ(one->inq_num_layers(), eight->inq_num_layers());
    for (int i = 0; i < one->inq_num_layers(); ++i) {
        EXPECT_TRUE(one->inq_layer(i)->same_content(*eight->inq_layer(i))) << "layer " << i;
    }
    expect_valid_segmentation(*one);
    expect_valid_segmentation(*eight);
}

TEST(RegionLayerValidate, ReportsBrokenInvariants) {
    struct Case {
        const char* what;
        void (*edit)(RegionLayerSet&);
        const char* expect;  // part of the message
    };
    // In the first case, clearing (4, 5) leaves rows 0 to 4 and 6 to 9 of the line, too far apart
    // even for diagonal neighbours.
    const Case cases[] = {
        {"line region cut in two",
         [](RegionLayerSet& s) { s.inq_layer4readwrite(1)->write_label(4, 5, ZT_NO_REGION); },
         "not connected"},
        {"paint pixel left unlabelled",
         [](RegionLayerSet& s) { s.inq_layer4readwrite(0)->write_label(7, 7, ZT_NO_REGION); },
         "unlabelled"},
        {"paint region split by a new region",
         [](RegionLayerSet& s) {
             // Column 1 cuts region 0 into column 0 and columns 2 to 4. The new region is itself
             // connected and not empty, so the split is what gets reported.
             RegionLayer* p = s.inq_layer4readwrite(0);
             zt_region fresh = p->new_region(ZT_LCOLOUR_UNPAINTED);
             for (int y = 0; y < 10; ++y) {
                 p->write_label(1, y, fresh);
             }
         },
         "not connected"},
        {"empty region left in the table",
         [](RegionLayerSet& s) { s.inq_layer4readwrite(1)->new_region(ZT_LCOLOUR_DEFAULT_INK); },
         "count"},
    };
    for (const Case& c : cases) {
        // Each case edits freshly made layers, so the damage of one cannot show up in the next.
        auto layers = segment_grey(fixture_a());
        ASSERT_TRUE(layers);
        c.edit(*layers);
        std::string why;
        EXPECT_FALSE(layers->validate(&why)) << c.what;
        EXPECT_NE(why.find(c.expect), std::string::npos) << c.what << ": " << why;
    }
    // Moving a pixel under the line to the other side keeps every invariant
    // and updates counts and bounds.
    auto layers = segment_grey(fixture_a());
    RegionLayer* paint = layers->inq_layer4readwrite(0);
    // The pixel lies next to (5, 9), so region 1 stays connected and its x1 moves from 5 to 4.
    // Region 0 keeps its bounds, as rows 0 to 8 of column 4 are still its own.
    ASSERT_TRUE(paint->write_label(4, 9, 1));
    EXPECT_EQ(paint->inq_entry(0)->count, 49);
    EXPECT_EQ(paint->inq_entry(1)->count, 51);
    EXPECT_EQ(paint->inq_entry(1)->bounds, IntRect(10, 0, 4, 10));
    EXPECT_EQ(paint->inq_entry(0)->bounds, IntRect(10, 0, 0, 5));
    for (int y = 0; y < 10; ++y) {
        // Row 9 already has label 1, so the loop also expects true from a write that changes
        // nothing.
        ASSERT_TRUE(paint->write_label(4, y, 1));
    }
    EXPECT_EQ(paint->inq_entry(0)->bounds, IntRect(10, 0, 0, 4));  // shrunk with its last column
    // x = 10 is just past the last column and id 1234 is not in the table. Both writes are
    // refused, and validate then shows that the layers are still consistent.
    EXPECT_FALSE(paint->write_label(10, 9, 0));
    EXPECT_FALSE(paint->write_label(3, 3, 1234));
    expect_valid_segmentation(*layers);
}

namespace {

// Components found by a plain flood fill from each unlabelled set pixel in
// scan order: the numbering label_mask promises.
struct Flooded {
    // One entry per pixel at y * w + x: an index into stats, or -1 where the mask is zero.
    std::vector<int32_t> labels;
    std::vector<RegionSegmenter::ComponentStats> stats;
};

// Start pixels are tried in ascending index, so a component's id is fixed by its first pixel in
// scan order. It is written for plainness, as the reference that label_mask is compared with.
Flooded flood_components(const std::vector<unsigned char>& mask, int w, int h, bool eight) {
    Flooded out;
    out.labels.assign(mask.size(), -1);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!mask[static_cast<size_t>(start)] || out.labels[static_cast<size_t>(start)] >= 0) {
            continue;
        }
        const int id = static_cast<int>(out.stats.size());
        RegionSegmenter::ComponentStats s;
        s.bounds = IntRect(start / w + 1, start / w, start % w, start % w + 1);
        out.labels[static_cast<size_t>(start)] = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w;
            const int y = p / w;
            // Each pixel is popped once, so this counts the area exactly; the upper bounds below
            // use x + 1 and y + 1 because they are exclusive.
            ++s.area;
            s.bounds.x1 = std::min(s.bounds.x1, x);
            s.bounds.x2 = std::max(s.bounds.x2, x + 1);
            s.bounds.y1 = std::min(s.bounds.y1, y);
            s.bounds.y2 = std::max(s.bounds.y2, y + 1);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // With 4-connectivity a step that changes both x and y is a diagonal and is
                    // skipped.
                    if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) {
                        continue;
                    }
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Tested before the index is formed: x = -1 would otherwise turn into the last
                    // pixel of the row before.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        continue;
                    }
                    const size_t q = static_cast<size_t>(ny) * w + nx;
                    if (mask[q] && out.labels[q] < 0) {
                        // Labelled when pushed, not when popped, so no pixel gets on the stack
                        // twice.
                        out.labels[q] = id;
                        stack.push_back(static_cast<int>(q));
                    }
                }
            }
        }
        out.stats.push_back(s);
    }
    return out;
}

}  // namespace

// Runs start and end on every byte of an eight-byte word, and rows are of
// widths that are not a multiple of eight; a label array left from a call
// on another mask of the same size is overwritten everywhere.
TEST(LabelMask, MatchesAFloodFillOfEveryComponent) {
    struct Case {
        const char* what;
        int w;
        int h;
        double density;  // of set pixels, for the random masks
        bool lines;      // a grid of one-pixel lines with gaps instead
    };
    // A width of 67 is eight words of eight bytes and 3 bytes over, while 64 leaves none over. The
    // single column and the single row have no neighbours in one direction.
    const Case cases[] = {
        {"sparse specks", 67, 41, 0.08, false}, {"half full", 64, 40, 0.5, false},
        {"mostly set", 53, 37, 0.92, false},    {"one column", 1, 29, 0.6, false},
        {"one row", 203, 1, 0.6, false},        {"a grid of lines with gaps", 301, 173, 0.0, true},
    };
    std::mt19937 rng(7);
    std::vector<int32_t> labels;
    std::vector<RegionSegmenter::ComponentStats> stats;
    for (const Case& c : cases) {
        // Once with a limit of 1 and once with 0. rng runs on between them, so the random masks
        // differ; each result is compared with its own flood fill.
        for (int threads : {1, 0}) {
            ThreadLimitGuard guard;
            PixelParallel::set_thread_limit(threads);
            std::vector<unsigned char> mask(static_cast<size_t>(c.w) * c.h, 0);
            std::bernoulli_distribution set(c.density);
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    const bool on =
                        c.lines ? ((x % 9 == 3 || y % 7 == 2) && (x + 2 * y) % 23 != 0) : set(rng);
                    // Set pixels take values from 1 to 200, so any nonzero byte must count as set,
                    // not just 1 or 255.
                    mask[static_cast<size_t>(y) * c.w + x] =
                        on ? static_cast<unsigned char>(1 + x % 200) : 0;
                }
            }
            for (bool eight : {false, true}) {
                // Stale labels of the same size from a full mask first.
                std::vector<unsigned char> full(mask.size(), 1);
                // The full mask leaves label 0 on every pixel, so an unset pixel that the next
                // call skips would show 0 instead of -1.
                RegionSegmenter::label_mask(full.data(), c.w, c.h, eight, labels, &stats);
                const Flooded want = flood_components(mask, c.w, c.h, eight);
                const int n =
                    RegionSegmenter::label_mask(mask.data(), c.w, c.h, eight, labels, &stats);
                ASSERT_EQ(n, static_cast<int>(want.stats.size())) << c.what << " eight " << eight;
                ASSERT_EQ(labels, want.labels) << c.what << " eight " << eight;
                // Must hold before the loop, which indexes both arrays by the size of the first.
                ASSERT_EQ(stats.size(), want.stats.size());
                for (size_t i = 0; i < stats.size(); ++i) {
                    EXPECT_EQ(stats[i].area, want.stats[i].area) << c.what << " " << i;
                    EXPECT_EQ(stats[i].bounds.x1, want.stats[i].bounds.x1) << c.what << " " << i;
                    EXPECT_EQ(stats[i].bounds.x2, want.stats[i].bounds.x2) << c.what << " " << i;
                    EXPECT_EQ(stats[i].bounds.y1, want.stats[i].bounds.y1) << c.what << " " << i;
                    EXPECT_EQ(stats[i].bounds.y2, want.stats[i].bounds.y2) << c.what << " " << i;
                }
            }
        }
    }
    // A mask it refuses leaves no labels behind.
    EXPECT_EQ(RegionSegmenter::label_mask(nullptr, 4, 4, true, labels, &stats), 0);
    // Both arrays still held the results of the last case, so being empty proves that the refused
    // call cleared them.
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(stats.empty());
}
