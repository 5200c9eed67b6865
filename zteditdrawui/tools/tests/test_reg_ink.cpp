// The reg-ink operations: reg lines inside painted areas take a colour,
// selected by their colour class, clipped to the painted area, grouped by
// paint colour.

#include <gtest/gtest.h>

#include "platform/krvlib/ChangeMngr.h"
#include "zteditdrawui/tools/ZtRegInk.h"
#include "zteditdrawui/tools/tests/RegInkFixtures.h"

namespace {

// 60 x 30: a frame (x = 2, 57; y = 2, 27) split by x = 20 and x = 40 into
// A (x 3-19), B (21-39) and C (41-56); O is the outside.
bool frame3_reg_ink(int x, int y) {
    // Both ranges bound the lines to the frame: (20, 10) is a line pixel but (20, 28) is not. A
    // border two pixels wide therefore stays open all round, which makes O one connected region.
    const bool in_x = x >= 2 && x <= 57;
    const bool in_y = y >= 2 && y <= 27;
    return in_x && in_y && (x == 2 || x == 20 || x == 40 || x == 57 || y == 2 || y == 27);
}

// Reg lines: a1 and a2 in A, b1 in B, c1 in C, x1 crossing from B into C,
// h1 hugging A's left line.
const std::vector<Segment> regs_reg_ink = {
    {{8, 14}, {12, 14}},  {{8, 22}, {12, 22}}, {{28, 14}, {32, 14}},
    {{46, 14}, {50, 14}}, {{36, 8}, {44, 8}},  {{3, 5}, {3, 24}},
};
// One probe pixel on each reg line. x1 is probed at its end in B, though its line runs on over x =
// 40 into C; h1 lies at x = 3, directly beside the frame line at x = 2.
const IntVector2 a1_reg_ink(10, 14), a2(10, 22), b1_reg_ink(30, 14), c1(48, 14), x1(36, 8),
    h1(3, 10);
// The order is top, bottom, left, right, with top and right exclusive: this one covers y 0-29 and
// x 0-59.
const IntRect whole(30, 0, 0, 60);

// Layer 0 holds the paint and layer 2 the regs. Tests change the drawing through these helpers,
// then compare the colours at the probe pixels.
struct RegInk : ::testing::Test {
    // Declared before the drawing, which is given its address: members are destroyed in reverse
    // order, so the manager outlives the drawing.
    ChangeMngr undo{10};
    std::unique_ptr<Drawing> d = make_reg_drawing(60, 30, frame3_reg_ink, regs_reg_ink, &undo);

    TemplateColour reg(const IntVector2& p) const { return colour_at(d.get(), 2, p.x, p.y); }
    void set_reg(const IntVector2& p, const TemplateColour& c) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(set_colour_at(d.get(), 2, p.x, p.y, c));
    }
    // Turns one pixel per area into a mask of those whole paint regions within r.
    std::unique_ptr<DrawOneBitRLERunArray> paint_mask(std::initializer_list<IntVector2> at,
                                                      const IntRect& r) const {
        auto paint = d->new_region_lyr_interface4read(0);
        DrawRegionList list;
        for (const IntVector2& p : at) {
            list.add_region_to_end(paint->region_at(p));
        }
        return paint->mask_of_regions(list, r, true);
    }
    void SetUp() override {
        ASSERT_EQ(d->inq_reg_info4read()->size(), 1);
        // The cases rely on every reg starting in system colour 5, the uninked state.
        for (const IntVector2& p : {a1_reg_ink, a2, b1_reg_ink, c1, x1, h1}) {
            ASSERT_EQ(reg(p), sys(5)) << p.x << "," << p.y;
        }
        // b1 and x1 both have pixels in B but must be separate regions, otherwise x1's part in C
        // would keep b1 from being recoloured.
        ASSERT_NE(region_at(d.get(), 2, b1_reg_ink.x, b1_reg_ink.y),
                  region_at(d.get(), 2, x1.x, x1.y));
        // Closes the setup step, so that a later end_update() reports only what the test itself
        // changed.
        undo.end_update("Setup");
    }
};

TEST_F(RegInk, InsidePaintSelectsByColourClassAndKeepsCrossingRegions) {
    struct Case {
        const char* name;
        bool b1_inked;  // b1 and x1 start as "Reg Off" (inked class)
        int k;          // system colour, or -1 for Default Ink
        bool selected;  // the result
        bool b1_takes_k;
    };
    // The new colour decides which regs are selected: system colours 1 and 4 take uninked ones, a
    // palette colour takes inked ones. In the last case b1 already has colour 4, so its colour
    // could not show a wrong selection; only the false return does.
    const Case cases[] = {
        {"uninked to Reg Off", false, 4, true, true},
        {"uninked to Clear", false, 1, true, true},
        {"palette colour leaves the uninked", false, -1, false, false},
        {"palette colour takes the inked", true, -1, true, true},
        {"Reg Off leaves the inked", true, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh drawing for each case, so no colour carries over from the one before.
        d = make_reg_drawing(60, 30, frame3_reg_ink, regs_reg_ink, &undo);
        if (c.b1_inked) {
            set_reg(b1_reg_ink, sys(4));
            set_reg(x1, sys(4));
        }
        // Read after the case's own setup, since an untouched reg may be in colour 5 or 4
        // depending on the case.
        const TemplateColour before_b1 = reg(b1_reg_ink);
        const TemplateColour before_x1 = reg(x1);
        const TemplateColour k = c.k < 0 ? default_ink(d.get()) : sys(c.k);
        const auto p = paint_mask({b1_reg_ink}, whole);
        EXPECT_EQ(ZtRegInk::recolour_reg_inside_paint(d.get(), *p, whole, 0, k), c.selected);
        EXPECT_EQ(reg(b1_reg_ink), c.b1_takes_k ? k : before_b1);
        EXPECT_EQ(reg(x1), before_x1) << "crosses into C: keeps its colour";
        EXPECT_EQ(reg(c1), sys(5)) << "outside the painted area";
        EXPECT_EQ(reg(a1_reg_ink), sys(5));
    }
}

TEST_F(RegInk, PaintAwayFromLinesGrowsDownAndLeftButNotPastTheDrawing) {
    struct Case {
        IntRect r;
        IntRect grown;
    };
    // Only the bottom and left edges move, by one pixel and not below 0. In the last case the
    // bottom goes from 1 to 0 while the left edge is already at 0.
    const Case cases[] = {
        {IntRect(10, 0, 0, 10), IntRect(10, 0, 0, 10)},  // lower-left corner
        {IntRect(26, 3, 3, 19), IntRect(26, 2, 2, 19)},
        {IntRect(30, 1, 0, 60), IntRect(30, 0, 0, 60)},
    };
    for (const Case& c : cases) {
        IntRect grown;
        const auto a = ZtRegInk::paint_away_from_lines(&grown, d.get(), c.r);
        EXPECT_EQ(grown, c.grown);
        EXPECT_EQ(a->inq_size(), IntVector2(c.grown.get_width(), c.grown.get_height()));
    }
    IntRect grown;
    const auto a = ZtRegInk::paint_away_from_lines(&grown, d.get(), IntRect(26, 3, 3, 19));
    // The mask starts at the lower-left corner of the grown rectangle, not of the drawing: with
    // that corner at (2, 2), drawing pixel (4, 14) is mask pixel (2, 12).
    auto away = [&](int x, int y) { return a->is_set(x - grown.x1, y - grown.y1); };
    EXPECT_FALSE(away(2, 14)) << "the line itself";
    EXPECT_FALSE(away(3, 14)) << "next to the line";
    EXPECT_FALSE(away(18, 3)) << "next to two lines";
    EXPECT_TRUE(away(4, 14)) << "two pixels from the line";
    EXPECT_TRUE(away(10, 14)) << "open paint under a reg line";
    // Two pixels left of the line at x = 20 and three below the one at y = 27, so far enough from
    // both.
    EXPECT_TRUE(away(18, 24));
}

TEST_F(RegInk, AlongLinesInksTheRegHuggingALineAndSparesTheOpenPaint) {
    const TemplateColour ink = default_ink(d.get());
    // a1 and h1 are made inked so that a palette colour selects them; then only their position
    // decides. h1 stays beside the line for its whole length, while a1 lies in open paint.
    set_reg(a1_reg_ink, sys(4));
    set_reg(h1, sys(4));
    const IntRect r(27, 2, 2, 21);
    const auto p = paint_mask({a1_reg_ink}, r);
    IntRect grown;
    // The mask and its grown rectangle belong together and are passed on as a pair, beside the
    // paint mask and the r it was made for.
    const auto a = ZtRegInk::paint_away_from_lines(&grown, d.get(), r);
    EXPECT_TRUE(ZtRegInk::recolour_reg_along_lines(d.get(), *p, r, *a, grown, 0, ink));
    EXPECT_EQ(reg(h1), ink) << "runs along the line";
    EXPECT_EQ(reg(a1_reg_ink), sys(4)) << "reaches into the open paint";
    EXPECT_EQ(reg(a2), sys(5)) << "uninked: not selected by a palette colour";
    EXPECT_EQ(reg(b1_reg_ink), sys(5)) << "not under the paint";

    // Again: h1 is still selected but already has the colour, so nothing
    // is recorded.
    ASSERT_TRUE(undo.end_update("Along"));
    // The result is left unchecked because it tells of selection, not of change; the false from
    // end_update() is the proof that nothing was recorded.
    ZtRegInk::recolour_reg_along_lines(d.get(), *p, r, *a, grown, 0, ink);
    EXPECT_FALSE(undo.end_update("Nothing"));
}

TEST_F(RegInk, BoxRunsOneGroupPerPaintColourEachClippedToTheBox) {
    // With these two fills the drawing has three paint colours, hence three groups: O with B, A,
    // and C.
    ASSERT_TRUE(set_colour_at(d.get(), 0, 10, 10, sys(1)));                // A
    ASSERT_TRUE(set_colour_at(d.get(), 0, 48, 10, default_ink(d.get())));  // C
    undo.end_update("Paint");
    // y 10-17 across the drawing: O and B unpainted, A clear, C inked.
    EXPECT_TRUE(ZtRegInk::reg_ink_box(d.get(), IntRect(18, 10, 0, 60), 0, sys(1)));
    EXPECT_TRUE(undo.end_update("Reg Ink"));
    EXPECT_EQ(reg(a1_reg_ink), sys(1)) << "group of A";
    EXPECT_EQ(reg(b1_reg_ink), sys(1)) << "group of O and B";
    EXPECT_EQ(reg(c1), sys(1)) << "group of C";
    EXPECT_EQ(reg(a2), sys(5)) << "in A but outside the box";
    EXPECT_EQ(reg(x1), sys(5)) << "outside the box";
    EXPECT_EQ(reg(h1), sys(5)) << "reaches out of the box";

    // A single undo must bring back the regs of all three groups.
    ASSERT_TRUE(undo.undo());
    for (const IntVector2& p : {a1_reg_ink, b1_reg_ink, c1}) {
        EXPECT_EQ(reg(p), sys(5)) << "one step";
    }
    EXPECT_FALSE(ZtRegInk::reg_ink_box(d.get(), IntRect(), 0, sys(1))) << "empty box";
}

TEST_F(RegInk, AtGrowsThroughNeighboursOfTheSameColour) {
    struct Case {
        const char* name;
        IntVector2 at;
        bool paint_b;  // B painted clear like A
        bool result;
        bool a_inked;
        bool b_inked;
    };
    // (15, 18) is open paint in A. If B has A's colour, the growth passes the line at x = 20; if
    // not, it stops there. Rows run from 0 to 29, so y = 30 is the first one above the drawing.
    const Case cases[] = {
        {"A alone", {15, 18}, false, true, true, false},
        {"A and B of one colour", {15, 18}, true, true, true, true},
        {"left of the drawing", {-1, 18}, false, false, false, false},
        {"above the drawing", {15, 30}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d = make_reg_drawing(60, 30, frame3_reg_ink, regs_reg_ink, &undo);
        ASSERT_TRUE(set_colour_at(d.get(), 0, 10, 10, sys(1)));
        if (c.paint_b) {
            ASSERT_TRUE(set_colour_at(d.get(), 0, 30, 10, sys(1)));
        }
        undo.end_update("Paint");
        EXPECT_EQ(ZtRegInk::reg_ink_at(d.get(), c.at, 0, sys(4)), c.result);
        for (const IntVector2& p : {a1_reg_ink, a2, h1}) {
            EXPECT_EQ(reg(p), c.a_inked ? sys(4) : sys(5));
        }
        EXPECT_EQ(reg(b1_reg_ink), c.b_inked ? sys(4) : sys(5));
        // C stays unpainted and never has A's colour, so the growth does not enter it. That is
        // also why x1 is spared even when B is taken.
        EXPECT_EQ(reg(c1), sys(5));
        EXPECT_EQ(reg(x1), sys(5)) << "reaches into C";
    }
}

}  // namespace
