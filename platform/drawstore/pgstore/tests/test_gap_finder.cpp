// The gap finder: gaps along a dragged segment, the boundary it keeps, and
// the bounded path search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/drawstore/pgstore/RgnLyrGapFinder.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "tests/fixtures/ScannedEllipsePage.h"

namespace {

using LineFn = std::function<bool(int, int)>;
using Pixels = std::vector<IntVector2>;

std::unique_ptr<RefDrawing> make_at_dpi(int w, int h, const LineFn& line, double dpi = 100.0) {
    auto* image = new AlignedImage(make_grey_pixmap(w, h, line), true,
                                   BitmapAlignment(dpi, Vector2(0, 0), "Gaps", 0, 0, 0));
    return std::make_unique<RefDrawing>(&image, nullptr, nullptr, nullptr);
}

// 40 x 20: a horizontal line at y = 10 with gaps at x 10-11 and 25-27.
bool two_gaps(int x, int y) {
    return y == 10 && !(x >= 10 && x <= 11) && !(x >= 25 && x <= 27);
}

Pixels points(const IntPoint2List& l) {
    return l.inq_points();
}

Pixels straight(const IntVector2& a, const IntVector2& b) {
    IntPoint2PixList l;
    l.add(a, b);
    return l.inq_points();
}

TEST(RgnLyrGapFinder, FindsEachGapAlongTheSegmentInTurn) {
    auto d = make_at_dpi(40, 20, two_gaps);
    RgnLyrGapFinder f(d.get());
    EXPECT_EQ(f.inq_max_gap(), 20);  // 100 dpi x 0.2 inch

    auto gap = f.find_gap_along_path({5, 10}, {35, 10});
    EXPECT_EQ(points(*gap), (Pixels{{10, 10}, {11, 10}}));
    EXPECT_TRUE(f.set_boundary(*gap));
    EXPECT_FALSE(f.set_boundary(*gap));  // marked already
    EXPECT_TRUE(f.is_line(11, 10));

    gap = f.find_gap_along_path({5, 10}, {35, 10});
    EXPECT_EQ(points(*gap), (Pixels{{25, 10}, {26, 10}, {27, 10}}));
    f.set_boundary(*gap);
    EXPECT_TRUE(f.find_gap_along_path({5, 10}, {35, 10})->is_empty());
}

TEST(RgnLyrGapFinder, WalksFromTheFirstEndAndNeedsLineOnBothSides) {
    auto d = make_at_dpi(40, 20, two_gaps);
    const struct {
        IntVector2 from, to;
        Pixels gap;
    } cases[] = {
        {{35, 10}, {5, 10}, {{27, 10}, {26, 10}, {25, 10}}},   // backwards: nearest first
        {{10, 10}, {35, 10}, {{25, 10}, {26, 10}, {27, 10}}},  // starts in a gap: not one
        {{5, 10}, {26, 10}, {{10, 10}, {11, 10}}},
        {{12, 10}, {26, 10}, {}},  // ends in a gap: not one
        {{5, 10}, {9, 10}, {}},    // no gap on the way
        {{5, 5}, {35, 5}, {}},     // no line on the way
        {{5, 10}, {5, 10}, {}},    // equal ends
        {{11, 10}, {11, 10}, {}},  //
        {{-1, 10}, {35, 10}, {}},  // an end outside the drawing
        {{5, 10}, {40, 10}, {}},   //
        {{5, 10}, {35, 20}, {}},   //
    };
    for (const auto& c : cases) {
        RgnLyrGapFinder f(d.get());
        EXPECT_EQ(points(*f.find_gap_along_path(c.from, c.to)), c.gap)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(RgnLyrGapFinder, GapsLongerThanTheLimitAreNotGaps) {
    const struct {
        int length;
        bool found;
    } cases[] = {{1, true}, {19, true}, {20, true}, {21, false}, {30, false}};
    for (const auto& c : cases) {
        // A line across 60 px with one gap of that length starting at x 10.
        auto d = make_at_dpi(
            60, 20, [&](int x, int y) { return y == 10 && !(x >= 10 && x < 10 + c.length); });
        RgnLyrGapFinder f(d.get());
        auto gap = f.find_gap_along_path({2, 10}, {57, 10});
        EXPECT_EQ(gap->inq_n_points(), c.found ? c.length : 0) << c.length;
    }
}

TEST(RgnLyrGapFinder, FindsGapsAlongDiagonals) {
    // The diagonal y = x with a gap at 8-9.
    auto d = make_at_dpi(30, 30, [](int x, int y) { return x == y && (x < 8 || x > 9); });
    RgnLyrGapFinder f(d.get());
    EXPECT_EQ(points(*f.find_gap_along_path({2, 2}, {20, 20})), (Pixels{{8, 8}, {9, 9}}));
}

TEST(RgnLyrGapFinder, TheLimitFollowsTheSettingAndTheDpi) {
    const struct {
        double inches;  // < 0: not set
        double dpi;
        int max_gap;
    } cases[] = {
        {-1, 100, 20},  {-1, 300, 60},
        {0.1, 100, 10}, {0.01, 100, 3},
        {0, 100, 3},    {-5, 100, 20},  // a negative setting counts as unset
        {0.2, 0, 3},    {1e300, 100, 1000000000},
    };
    for (const auto& c : cases) {
        if (c.inches == -1) {
            KRVDefaults::remove_default("GapFixMaxLength");
        } else {
            ASSERT_TRUE(KRVDefaults::set_default("GapFixMaxLength", c.inches));
        }
        auto d = make_at_dpi(20, 20, two_gaps);
        d->inq_info4readwrite()->set_alignment(BitmapAlignment(c.dpi, Vector2(), "d", 0, 0, 0));
        EXPECT_EQ(RgnLyrGapFinder(d.get()).inq_max_gap(), c.max_gap) << c.inches << " " << c.dpi;
    }
    KRVDefaults::remove_default("GapFixMaxLength");
}

TEST(RgnLyrGapFinder, KeepsItsCopyWhenTheDrawingChangesOrGoes) {
    auto d = make_at_dpi(40, 20, two_gaps);
    RgnLyrGapFinder f(d.get());
    // Closing the first gap in the drawing does not close it in the finder.
    IntPoint2PixList fix;
    fix.add(IntVector2(10, 10), IntVector2(11, 10));
    ASSERT_TRUE(d->draw_line(fix, true));
    EXPECT_EQ(f.find_gap_along_path({5, 10}, {35, 10})->inq_n_points(), 2);
    // A finder made now sees the fixed drawing.
    EXPECT_EQ(RgnLyrGapFinder(d.get()).find_gap_along_path({5, 10}, {35, 10})->inq_n_points(), 3);
    d.reset();
    EXPECT_EQ(f.find_gap_along_path({5, 10}, {35, 10})->inq_n_points(), 2);
    EXPECT_EQ(f.find_path({5, 10}, {35, 10})->inq_n_points(), 31);
}

TEST(RgnLyrGapFinder, WithoutLinesOrDrawingNothingIsFound) {
    RgnLyrGapFinder none(nullptr);
    EXPECT_EQ(none.inq_width(), 0);
    EXPECT_TRUE(none.find_gap_along_path({0, 0}, {5, 0})->is_empty());
    EXPECT_TRUE(none.find_path({0, 0}, {5, 0})->is_empty());
    IntPoint2PixList far;
    far.add(IntVector2(0, 0));
    EXPECT_FALSE(none.set_boundary(far));

    auto d = make_at_dpi(40, 20, two_gaps);
    d->remove_processing();
    RgnLyrGapFinder unprocessed(d.get());
    EXPECT_EQ(unprocessed.inq_width(), 40);
    EXPECT_FALSE(unprocessed.is_line(0, 10));
    EXPECT_TRUE(unprocessed.find_gap_along_path({5, 10}, {35, 10})->is_empty());

    // Boundary pixels outside the drawing are skipped.
    RgnLyrGapFinder f(make_at_dpi(40, 20, two_gaps).get());
    IntPoint2PixList outside;
    outside.add(IntVector2(-1, 10));
    outside.add(IntVector2(40, 10));
    outside.add(IntVector2(3, 20));
    EXPECT_FALSE(f.set_boundary(outside));
}

bool eight_connected(const Pixels& p) {
    for (size_t i = 1; i < p.size(); ++i) {
        const int dx = std::abs(p[i].x - p[i - 1].x), dy = std::abs(p[i].y - p[i - 1].y);
        if (dx > 1 || dy > 1 || (dx == 0 && dy == 0)) {
            return false;
        }
    }
    return true;
}

// 60 x 60: an L from (5, 5) right to (40, 5), then up to (40, 50).
bool ell(int x, int y) {
    return (y == 5 && x >= 5 && x <= 40) || (x == 40 && y >= 5 && y <= 50);
}

TEST(RgnLyrGapFinder, PathKeepsToTheLines) {
    auto d = make_at_dpi(60, 60, ell);
    RgnLyrGapFinder f(d.get());
    const Pixels path = points(*f.find_path({5, 5}, {40, 50}));
    EXPECT_FALSE(f.inq_last_path_gave_up());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), IntVector2(5, 5));
    EXPECT_EQ(path.back(), IntVector2(40, 50));
    EXPECT_TRUE(eight_connected(path));
    for (const IntVector2& p : path) {
        EXPECT_TRUE(ell(p.x, p.y)) << p.x << "," << p.y;
    }

    // Across a gap the path goes straight over it rather than around.
    auto g = make_at_dpi(40, 20, two_gaps);
    RgnLyrGapFinder fg(g.get());
    EXPECT_EQ(points(*fg.find_path({5, 10}, {35, 10})), straight({5, 10}, {35, 10}));
}

// The cost of a path as the search counts it: 10 a straight step, 14 a
// diagonal one, eight times that onto a pixel off the lines.
int path_cost(const RgnLyrGapFinder& f, const Pixels& p) {
    int c = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        const bool diagonal = p[i].x != p[i - 1].x && p[i].y != p[i - 1].y;
        c += (diagonal ? 14 : 10) * (f.is_line(p[i].x, p[i].y) ? 1 : 8);
    }
    return c;
}

// The cheapest cost from a to b by plain Dijkstra over the whole drawing.
int cheapest_cost(const RgnLyrGapFinder& f, IntVector2 a, IntVector2 b) {
    const int w = f.inq_width(), h = f.inq_height();
    std::vector<int> best(static_cast<size_t>(w) * h, 1 << 30);
    std::vector<bool> done(best.size(), false);
    best[static_cast<size_t>(a.y) * w + a.x] = 0;
    for (;;) {
        size_t u = best.size();
        for (size_t i = 0; i < best.size(); ++i) {
            if (!done[i] && (u == best.size() || best[i] < best[u])) {
                u = i;
            }
        }
        const int ux = static_cast<int>(u % w), uy = static_cast<int>(u / w);
        if (ux == b.x && uy == b.y) {
            return best[u];
        }
        done[u] = true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = ux + dx, ny = uy + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) {
                    continue;
                }
                const int step = (dx != 0 && dy != 0 ? 14 : 10) * (f.is_line(nx, ny) ? 1 : 8);
                int& v = best[static_cast<size_t>(ny) * w + nx];
                v = std::min(v, best[u] + step);
            }
        }
    }
}

TEST(RgnLyrGapFinder, PathIsTheCheapest) {
    // Random scribbles on a drawing small enough that the search box (ends
    // grown by 32) covers it, so the search and Dijkstra see the same pixels.
    std::srand(7);
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<char> px(30 * 24, 0);
        for (int stroke = 0; stroke < 6; ++stroke) {
            IntPoint2PixList l;
            l.add(IntVector2(std::rand() % 30, std::rand() % 24),
                  IntVector2(std::rand() % 30, std::rand() % 24));
            for (const IntVector2& p : l) {
                px[static_cast<size_t>(p.y) * 30 + p.x] = 1;
            }
        }
        auto d = make_at_dpi(30, 24, [&](int x, int y) { return px[y * 30 + x] != 0; });
        RgnLyrGapFinder f(d.get());
        const IntVector2 a(std::rand() % 30, std::rand() % 24);
        const IntVector2 b(std::rand() % 30, std::rand() % 24);
        const Pixels path = points(*f.find_path(a, b));
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(eight_connected(path)) << trial;
        EXPECT_EQ(path_cost(f, path), cheapest_cost(f, a, b)) << trial;
    }
}

TEST(RgnLyrGapFinder, PathSearchStopsAtItsBudget) {
    auto open = make_at_dpi(100, 80, [](int, int) { return false; });
    auto lined = make_at_dpi(60, 60, ell);
    const struct {
        const char* what;
        const Drawing* d;
        IntVector2 from, to;
        int budget;
        bool gives_up;
    } cases[] = {
        {"open area, budget 100", open.get(), {5, 5}, {90, 60}, 100, true},
        {"the L, budget 10", lined.get(), {5, 5}, {40, 50}, 10, true},
        {"open area, default budget",
         open.get(),
         {5, 5},
         {90, 60},
         RgnLyrGapFinder::default_max_expansions,
         false},
    };
    for (const auto& c : cases) {
        RgnLyrGapFinder f(c.d);
        EXPECT_EQ(f.inq_max_expansions(), RgnLyrGapFinder::default_max_expansions);
        f.set_max_expansions(c.budget);
        const Pixels path = points(*f.find_path(c.from, c.to));
        EXPECT_EQ(f.inq_last_path_gave_up(), c.gives_up) << c.what;
        if (c.gives_up) {
            EXPECT_EQ(path, straight(c.from, c.to)) << c.what;
        } else {
            EXPECT_TRUE(eight_connected(path)) << c.what;
            EXPECT_EQ(path.front(), c.from) << c.what;
            EXPECT_EQ(path.back(), c.to) << c.what;
        }
    }
}

TEST(RgnLyrGapFinder, PathEndsOutsideOrEqual) {
    auto d = make_at_dpi(40, 20, two_gaps);
    RgnLyrGapFinder f(d.get());
    EXPECT_TRUE(f.find_path({-1, 0}, {5, 5})->is_empty());
    EXPECT_TRUE(f.find_path({5, 5}, {40, 5})->is_empty());
    EXPECT_TRUE(f.find_path({5, 5}, {5, 20})->is_empty());
    EXPECT_EQ(points(*f.find_path({7, 3}, {7, 3})), (Pixels{{7, 3}}));
    // Corner to corner: the search box is clipped to the drawing.
    const Pixels corner = points(*f.find_path({0, 0}, {39, 19}));
    ASSERT_FALSE(corner.empty());
    EXPECT_TRUE(eight_connected(corner));
    for (const IntVector2& p : corner) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 40 && p.y < 20);
    }
}

}  // namespace

namespace {

// Every pixel of the finder's bitmap against the drawing's line layer.
void expect_bitmap_matches(const RgnLyrGapFinder& f, const Drawing& d, const char* name) {
    ASSERT_EQ(f.inq_width(), d.inq_width()) << name;
    ASSERT_EQ(f.inq_height(), d.inq_height()) << name;
    const RegionLayer* lines = d.inq_layers()->inq_layer(1);
    ASSERT_NE(lines, nullptr) << name;
    for (int y = 0; y < d.inq_height(); ++y) {
        for (int x = 0; x < d.inq_width(); ++x) {
            ASSERT_EQ(f.is_line(x, y), lines->label_at(x, y) != ZT_NO_REGION)
                << name << " at " << x << "," << y;
        }
    }
}

}  // namespace

// Drawings spanning several tiles, with lines crossing tile borders and
// touching the drawing's edges, mixed and line-free tiles, and no lines.
// The bitmap must match the line layer whether built fresh or reloaded into a
// finder that already held marks and another drawing.
TEST(RgnLyrGapFinder, BitmapMatchesTheLineLayerFreshAndReloaded) {
    const struct {
        const char* name;
        int w, h;
        LineFn line;
    } cases[] = {
        {"grid over tiles", 150, 140, [](int x, int y) { return x % 37 == 0 || y % 53 == 52; }},
        {"edges and a diagonal", 130, 70,
         [](int x, int y) { return x == 0 || y == 69 || x == 129 || x == y; }},
        {"solid block", 100, 90, [](int x, int y) { return x >= 64 && y < 70; }},
        {"no lines", 70, 66, [](int, int) { return false; }},
    };
    auto other = make_at_dpi(40, 20, two_gaps);
    RgnLyrGapFinder reused(other.get());
    for (const auto& c : cases) {
        auto d = make_at_dpi(c.w, c.h, c.line);
        RgnLyrGapFinder fresh(d.get());
        expect_bitmap_matches(fresh, *d, c.name);

        IntPoint2PixList mark;
        mark.add({1, 1}, {5, 1});
        reused.set_boundary(mark);
        reused.set_max_expansions(7);
        reused.reload(d.get());
        expect_bitmap_matches(reused, *d, c.name);
        EXPECT_EQ(reused.inq_max_gap(), fresh.inq_max_gap()) << c.name;
        EXPECT_EQ(reused.inq_max_expansions(), RgnLyrGapFinder::default_max_expansions) << c.name;

        // Reloading the same drawing drops the marks.
        reused.set_boundary(mark);
        reused.reload(d.get());
        expect_bitmap_matches(reused, *d, c.name);
    }
    reused.reload(nullptr);
    EXPECT_EQ(reused.inq_width(), 0);
    EXPECT_FALSE(reused.is_line(0, 0));
}

// A drag at a small zoom is a pixel or two off the line: along a 3-pixel
// line with an 11-pixel gap, a segment that starts on the line and drifts
// above it crosses the gap off the line, so pixel by pixel there is no gap;
// within 2 pixels of the drag the gap is found and closed between the
// line's ends, along the line, and no further than the longest gap.
TEST(RgnLyrGapFinder, AGapNearTheDragIsClosedBetweenTheLinesEnds) {
    auto d =
        make_at_dpi(80, 30, [](int x, int y) { return y >= 10 && y <= 12 && (x < 30 || x > 40); });
    struct Case {
        const char* what;
        IntVector2 from;
        IntVector2 to;
        bool closes;
    };
    for (const Case& c : {Case{"a drag that drifts off the line", {5, 11}, {75, 14}, true},
                          Case{"a drag that keeps to the line", {5, 11}, {75, 11}, true},
                          Case{"a drag too far from the line", {5, 4}, {75, 4}, false},
                          Case{"a drag that ends in the gap", {5, 11}, {35, 11}, false}}) {
        SCOPED_TRACE(c.what);
        RgnLyrGapFinder f(d.get());
        auto gap = f.find_gap_near_path(c.from, c.to, 2);
        ASSERT_NE(gap, nullptr);
        EXPECT_EQ(!gap->is_empty(), c.closes);
        if (gap->is_empty()) {
            continue;
        }
        // The closing pixels fill the gap from end to end, all three of the
        // line's rows.
        EXPECT_EQ(gap->inq_n_points(), 33);
        for (const IntVector2& p : *gap) {
            EXPECT_TRUE(p.x >= 30 && p.x <= 40 && p.y >= 10 && p.y <= 12) << p.x << "," << p.y;
            EXPECT_FALSE(f.is_line(p.x, p.y));
        }
        // Marked, the gap is closed for the next search.
        f.set_boundary(*gap);
        EXPECT_TRUE(f.find_gap_near_path(c.from, c.to, 2)->is_empty());
    }
    // Pixel by pixel the drifting drag finds nothing.
    RgnLyrGapFinder exact(d.get());
    EXPECT_TRUE(exact.find_gap_along_path({5, 11}, {75, 14})->is_empty());
}

// A drag that strays from a line which bends away and comes back, or runs
// across its soft edge, meets no gap: the two line pixels beside the stray
// run are joined by the line itself, and closing between them would split
// a region of the drawing while saying a gap was closed.
TEST(RgnLyrGapFinder, AStrayFromAWholeLineIsNoGap) {
    // Rows 10-12, except between x 30 and 40 where the line dips to rows
    // 20-22 and comes back up.
    auto dip = make_at_dpi(80, 30, [](int x, int y) {
        const bool level = y >= 10 && y <= 12 && (x < 30 || x > 40);
        const bool sides = (x == 28 || x == 29 || x == 41 || x == 42) && y >= 10 && y <= 22;
        const bool bottom = y >= 20 && y <= 22 && x >= 28 && x <= 42;
        return level || sides || bottom;
    });
    RgnLyrGapFinder f(dip.get());
    EXPECT_TRUE(f.find_gap_near_path({5, 11}, {75, 11}, 2)->is_empty());
    // The same line broken at its bottom has a gap there, found by a drag
    // along the dip.
    auto broken = make_at_dpi(80, 30, [](int x, int y) {
        const bool level = y >= 10 && y <= 12 && (x < 30 || x > 40);
        const bool sides = (x == 28 || x == 29 || x == 41 || x == 42) && y >= 10 && y <= 22;
        const bool bottom = y >= 20 && y <= 22 && x >= 28 && x <= 42 && (x < 33 || x > 37);
        return level || sides || bottom;
    });
    RgnLyrGapFinder g(broken.get());
    auto gap = g.find_gap_near_path({20, 21}, {50, 21}, 2);
    ASSERT_FALSE(gap->is_empty());
    for (const IntVector2& p : *gap) {
        EXPECT_TRUE(p.x >= 33 && p.x <= 37 && p.y >= 20 && p.y <= 22) << p.x << "," << p.y;
    }
}

// A straight drag along a thick line's edge passes a nick in that edge (a
// scan's soft edge has them) before the real gap: the nick, where the line
// joins the pixels on its two sides right beside it, is no gap, and the
// gap further on is the one found. Gap Fix once filled the nick, said it
// had closed a gap, and left the gap open.
TEST(RgnLyrGapFinder, ANickInALinesEdgeIsNoGap) {
    // Rows 10-13, broken at x 50-56; row 13 nicked at x 20-22.
    auto nicked = make_at_dpi(80, 30, [](int x, int y) {
        const bool line = y >= 10 && y <= 13 && (x < 50 || x > 56);
        const bool nick = y == 13 && x >= 20 && x <= 22;
        return line && !nick;
    });
    RgnLyrGapFinder f(nicked.get());
    for (int row : {13, 12}) {
        auto gap = f.find_gap_along_path({5, row}, {75, row});
        ASSERT_FALSE(gap->is_empty()) << "row " << row;
        for (const IntVector2& p : *gap) {
            EXPECT_TRUE(p.x >= 50 && p.x <= 56) << "row " << row << ": " << p.x << "," << p.y;
        }
    }
    // Without the break, the drag finds nothing at all.
    auto whole = make_at_dpi(80, 30, [](int x, int y) {
        return y >= 10 && y <= 13 && !(y == 13 && x >= 20 && x <= 22);
    });
    RgnLyrGapFinder g(whole.get());
    EXPECT_TRUE(g.find_gap_along_path({5, 13}, {75, 13})->is_empty());
}

namespace {

// The scanned page's line pixels, drawing rows upwards.
bool page(int x, int y, bool gap) {
    return scanned_page::exact_grey(x, scanned_page::height - 1 - y, gap) < 128;
}

// The middle of the lower arc's line in column x.
IntVector2 lower_arc(int x) {
    int lo = -1, hi = -1;
    for (int y = 0; y < 120; ++y) {
        if (page(x, y, false)) {
            lo = lo < 0 ? y : lo;
            hi = y;
        }
    }
    return IntVector2(x, (lo + hi) / 2);
}

// How many pixels of each column a list holds, by column.
std::map<int, int> per_column(const IntPoint2List& l) {
    std::map<int, int> n;
    for (const IntVector2& p : l) {
        ++n[p.x];
    }
    return n;
}

// The pixels of the line drawn whole that the broken line lacks.
IntPoint2PixList missing(int w, int h, const LineFn& whole, const LineFn& broken) {
    IntPoint2PixList l;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (whole(x, y) && !broken(x, y)) {
                l.add(IntVector2(x, y));
            }
        }
    }
    return l;
}

}  // namespace

// A closing one pixel wide leaves a notch in a thicker line, on screen and
// in every export: the gap is closed as wide as the line is at its ends.
TEST(RgnLyrGapFinder, AGapIsClosedAsWideAsTheLineAtItsEnds) {
    struct Case {
        const char* what;
        LineFn whole;
        LineFn gap;
        IntVector2 from, to;
    };
    const auto band = [](int lo, int hi) {
        return [lo, hi](int x, int y) { return y >= lo && y <= hi && x >= 5 && x <= 54; };
    };
    const auto columns = [](int x, int) { return x >= 20 && x <= 25; };
    const auto rows = [](int, int y) { return y >= 12 && y <= 17; };
    const Case cases[] = {
        {"one pixel", band(15, 15), columns, {8, 15}, {50, 15}},
        {"two pixels", band(15, 16), columns, {8, 15}, {50, 15}},
        {"three pixels, drag on the edge", band(14, 16), columns, {8, 16}, {50, 16}},
        {"four pixels", band(14, 17), columns, {8, 15}, {50, 15}},
        {"three pixels upright",
         [](int x, int y) { return x >= 14 && x <= 16 && y >= 2 && y <= 27; },
         rows,
         {15, 4},
         {15, 25}},
        // The far end is another line, met across: the stem's width holds.
        {"a stem stopping short of a crossbar",
         [](int x, int y) {
             return (y >= 5 && y <= 7 && x >= 5 && x <= 54) || (x >= 29 && x <= 31 && y <= 27);
         },
         [](int, int y) { return y >= 8 && y <= 13; },
         {30, 20},
         {30, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineFn broken = [&](int x, int y) { return c.whole(x, y) && !c.gap(x, y); };
        auto d = make_at_dpi(60, 30, broken);
        RgnLyrGapFinder f(d.get());
        auto gap = f.find_gap_along_path(c.from, c.to);
        Pixels got = points(*gap);
        Pixels want = points(missing(60, 30, c.whole, broken));
        std::sort(got.begin(), got.end(), [](const IntVector2& a, const IntVector2& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        EXPECT_EQ(got, want);
    }
}

// A drag whose ends lie on a curved line, as a painter drags along the
// arc across its gap: the straight segment between its ends leaves the
// line, so only the path the finder traces along the line meets the gap.
// It is closed as thick as the line in every column, no pixel off the
// outline drawn whole by more than one; drags that meet no gap close
// nothing.
TEST(RgnLyrGapFinder, ATracedPathFindsTheGapOfACurvedLine) {
    const LineFn broken = [](int x, int y) { return page(x, y, true); };
    const LineFn whole = [](int x, int y) { return page(x, y, false); };
    const IntVector2 before = lower_arc(161);  // 39 pixels before the gap
    const IntVector2 after = lower_arc(236);   // 31 pixels past it
    auto d = make_at_dpi(400, 300, broken);
    RgnLyrGapFinder f(d.get());
    EXPECT_TRUE(f.find_gap_along_path(before, after)->is_empty());
    EXPECT_TRUE(f.find_gap_near_path(before, after, 2)->is_empty());
    auto gap = f.find_gap_along_traced_path(before, after, 2);
    EXPECT_EQ(per_column(*gap), per_column(missing(400, 300, whole, broken)));
    for (const IntVector2& p : *gap) {
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy) {
            near = near || whole(p.x, p.y + dy);
        }
        EXPECT_TRUE(near) << p.x << "," << p.y;
    }
    f.set_boundary(*gap);
    EXPECT_TRUE(f.find_gap_along_traced_path(before, after, 2)->is_empty()) << "closed";

    struct Case {
        const char* what;
        LineFn line;
        IntVector2 from, to;
    };
    const Case none[] = {
        {"the page drawn closed", whole, before, after},
        {"from the arc into the paper", broken, before, {200, 40}},
        {"over the paper along the arc", broken, {161, 70}, {236, 70}},
        {"a line that dips and comes back",
         [](int x, int y) {
             const bool level = y >= 10 && y <= 12 && (x < 30 || x > 40);
             const bool sides = (x == 28 || x == 29 || x == 41 || x == 42) && y >= 10 && y <= 22;
             const bool bottom = y >= 20 && y <= 22 && x >= 28 && x <= 42;
             return level || sides || bottom;
         },
         {5, 11},
         {75, 11}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.what);
        auto other = make_at_dpi(400, 300, c.line);
        RgnLyrGapFinder g(other.get());
        EXPECT_TRUE(g.find_gap_along_traced_path(c.from, c.to, 2)->is_empty());
    }
}

// Where the arc slants, a gap cut square to the rows crosses the line at a
// slant: at each end one edge of the line reaches further than the other,
// and the line runs another way than from one end to the other. The
// closing fills the line's whole width right up to both ends: no column of
// the gap, the ones where the closing meets the ends included, lacks more
// than one pixel of the outline drawn whole, and no closing pixel lies more
// than one off it. Closings were once pinched to half the line's width
// where they met an end.
TEST(RgnLyrGapFinder, ASlantingGapIsClosedAsWideAsTheLineUpToBothEnds) {
    struct Case {
        const char* what;
        int gap_x;  // the middle column of the 11 the gap takes
        bool along_the_arc;
    };
    const Case cases[] = {
        {"dragged along the arc, gap at x 230", 230, true},
        {"dragged along the arc, gap at x 240", 240, true},
        {"dragged along the arc, gap at x 250", 250, true},
        {"dragged straight across, gap at x 230", 230, false},
        {"dragged straight across, gap at x 250", 250, false},
    };
    const LineFn whole = [](int x, int y) { return page(x, y, false); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineFn broken = [&c](int x, int y) {
            return scanned_page::exact_grey(x, scanned_page::height - 1 - y, true, c.gap_x) < 128;
        };
        auto d = make_at_dpi(400, 300, broken);
        RgnLyrGapFinder f(d.get());
        std::unique_ptr<IntPoint2PixList> gap =
            c.along_the_arc
                ? f.find_gap_along_traced_path(lower_arc(c.gap_x - 20), lower_arc(c.gap_x + 20), 2)
                : f.find_gap_along_path(lower_arc(c.gap_x - 12), lower_arc(c.gap_x + 12));
        ASSERT_FALSE(gap->is_empty());
        std::map<std::pair<int, int>, bool> closing;
        for (const IntVector2& p : *gap) {
            closing[{p.x, p.y}] = true;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    near = near || whole(p.x + dx, p.y + dy);
                }
            }
            EXPECT_TRUE(near) << p.x << "," << p.y;
        }
        for (int x = c.gap_x - 5; x <= c.gap_x + 5; ++x) {
            int lacking = 0;
            int closed = 0;
            for (int y = 0; y < 150; ++y) {
                if (whole(x, y) && !broken(x, y)) {
                    ++lacking;
                    closed += closing.count({x, y}) ? 1 : 0;
                }
            }
            EXPECT_GE(closed, lacking - 1) << "column " << x;
        }
    }
}
