// Colour conversions, blends and video legalisation.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/krvlib/KRVColour.h"

namespace {

// Alpha is not compared here, so tests that care about it check it separately. The default
// tolerance only absorbs double rounding; callers widen it where a blend runs on a float fraction.
void expect_rgb(const KRVColour& c, double r, double g, double b, double tol = 1e-9) {
    EXPECT_NEAR(c.inq_red(), r, tol);
    EXPECT_NEAR(c.inq_green(), g, tol);
    EXPECT_NEAR(c.inq_blue(), b, tol);
}

// The three weights add up to 1, so a grey has its own level as luminance.
double luminance(const KRVColour& c) {
    return 0.299 * c.inq_red() + 0.587 * c.inq_green() + 0.114 * c.inq_blue();
}

}  // namespace

TEST(KRVColour, ConstructorsAndDefaults) {
    KRVColour dflt;
    EXPECT_EQ(dflt, KRVColour(0, 0, 0, 1));
    EXPECT_EQ(KRVColour(0.833), KRVColour(0.833, 0.833, 0.833, 1));
    KRVColour c(0.1, 0.2, 0.3, 0.4);
    c.set_gray(0.5);
    EXPECT_EQ(c, KRVColour(0.5, 0.5, 0.5, 0.4));
    c.set_rgb(1, 0, 0);
    EXPECT_EQ(c.inq_alpha(), 0.4);
    // Red, green and blue already match here, so only the alpha of 0.4 makes the two differ:
    // equality takes alpha into account.
    EXPECT_NE(c, KRVColour(1, 0, 0));
}

TEST(KRVColour, HsbTableAndRoundTrip) {
    struct Case {
        KRVColour c;
        double h, s, b;
    };
    // Hue is in degrees and wraps below 360. For (0.2, 0.4, 0.8) the spread is 0.6, so saturation
    // is 0.6 / 0.8 = 0.75 and hue is 240 + 60 * (0.2 - 0.4) / 0.6 = 220. For (1, 0, 0.01) the raw
    // hue is -0.6, which has to come out as 359.4. Greys and black have no hue and report 0.
    const Case cases[] = {
        {{1, 0, 0}, 0, 1, 1},        {{0, 1, 0}, 120, 1, 1},
        {{0, 0, 1}, 240, 1, 1},      {{1, 1, 0}, 60, 1, 1},
        {{1, 0, 1}, 300, 1, 1},      {{0.5, 0.5, 0.5}, 0, 0, 0.5},
        {{0, 0, 0}, 0, 0, 0},        {{0.2, 0.4, 0.8}, 220, 0.75, 0.8},
        {{1, 0, 0.01}, 359.4, 1, 1},
    };
    for (const Case& c : cases) {
        double h, s, b;
        c.c.inq_hsb(h, s, b);
        EXPECT_NEAR(h, c.h, 1e-9);
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
        // The unusual alpha shows that set_hsb leaves it alone.
        KRVColour back(0, 0, 0, 0.3);
        back.set_hsb(h, s, b);
        expect_rgb(back, c.c.inq_red(), c.c.inq_green(), c.c.inq_blue());
        EXPECT_EQ(back.inq_alpha(), 0.3);
    }
}

TEST(KRVColour, CmykTableAndRoundTrip) {
    struct Case {
        KRVColour c;
        double cy, m, y, k;
    };
    // Black is one minus the largest channel, and the other inks are scaled by what remains. For
    // (0.3, 0.6, 0.9), k is 0.1 and cyan is (1 - 0.3 - 0.1) / 0.9 = 2/3. Pure black would divide
    // by zero there, so its other inks are expected as 0.
    const Case cases[] = {
        {{1, 1, 1}, 0, 0, 0, 0},
        {{0, 0, 0}, 0, 0, 0, 1},
        {{1, 0, 0}, 0, 1, 1, 0},
        {{0.5, 0.25, 0}, 0, 0.5, 1, 0.5},
        {{0.3, 0.6, 0.9}, 2.0 / 3, 1.0 / 3, 0, 0.1},
    };
    for (const Case& c : cases) {
        double cy, m, y, k;
        c.c.inq_cmyk(cy, m, y, k);
        EXPECT_NEAR(cy, c.cy, 1e-9);
        EXPECT_NEAR(m, c.m, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        EXPECT_NEAR(k, c.k, 1e-9);
        KRVColour back;
        back.set_cmyk(cy, m, y, k);
        expect_rgb(back, c.c.inq_red(), c.c.inq_green(), c.c.inq_blue());
    }
}

TEST(KRVColour, HsbBlendTakesShorterWayRoundHueCircle) {
    // From hue 350 to hue 10 through red, not through cyan.
    KRVColour from, to;
    from.set_hsb(350, 1, 1);
    to.set_hsb(10, 1, 1);
    KRVColour mid = from;
    mid.interpolate_hsb_to(to, 0.5f);
    double h, s, b;
    mid.inq_hsb(h, s, b);
    // Halfway is 350 + 10 = 360, which must read back as 0; a hue just below 360 would fail
    // although the colour is nearly the same.
    EXPECT_NEAR(h, 0, 1e-6);
    expect_rgb(mid, 1, 0, 0, 1e-6);

    KRVColour quarter(1, 0, 0);
    // The shorter way is -120 degrees, and a quarter of it is -30, giving 330.
    quarter.interpolate_hsb_to(KRVColour(0, 0, 1), 0.25f);  // 0 -> 240 goes down through 300
    quarter.inq_hsb(h, s, b);
    EXPECT_NEAR(h, 330, 1e-4);

    // Ends are reached exactly and alpha blends in a straight line.
    KRVColour a(0.2, 0.4, 0.8, 0.0);
    KRVColour end = a;
    end.interpolate_hsb_to(KRVColour(0.9, 0.6, 0.1, 1.0), 1.0f);
    expect_rgb(end, 0.9, 0.6, 0.1);
    KRVColour half_alpha = a;
    half_alpha.interpolate_hsb_to(KRVColour(0.2, 0.4, 0.8, 1.0), 0.5f);
    EXPECT_NEAR(half_alpha.inq_alpha(), 0.5, 1e-9);
    expect_rgb(half_alpha, 0.2, 0.4, 0.8);
}

TEST(KRVColour, HsbBlendWithGreyKeepsTheHue) {
    KRVColour c(0, 0, 1);
    // White reports hue 0 only for want of a real one. Blending that number in would turn 240 into
    // 300, so the hue of the coloured end has to be used while saturation falls from 1 to 0.5.
    c.interpolate_hsb_to(KRVColour(1.0), 0.5f);  // towards white
    double h, s, b;
    c.inq_hsb(h, s, b);
    EXPECT_NEAR(h, 240, 1e-9);
    EXPECT_NEAR(s, 0.5, 1e-6);
    EXPECT_NEAR(b, 1, 1e-9);
    KRVColour black(0.0);
    // The same rule with the grey end first: averaging black's 0 with 120 would give 60.
    black.interpolate_hsb_to(KRVColour(0, 1, 0), 0.5f);
    black.inq_hsb(h, s, b);
    EXPECT_NEAR(h, 120, 1e-9);
}

TEST(KRVColour, FadeToWhiteKeepsFactorOfDistanceFromWhite) {
    KRVColour c(0.2, 0.6, 1.0, 0.5);
    KRVColour same = c;
    same.fade_to_white(1.0);
    EXPECT_EQ(same, c);
    KRVColour half = c;
    // Each channel becomes 1 - (1 - value) * factor: 0.2 gives 1 - 0.8 * 0.5 = 0.6, 0.6 gives 0.8,
    // and 1.0 stays.
    half.fade_to_white(0.5);
    expect_rgb(half, 0.6, 0.8, 1.0);
    EXPECT_EQ(half.inq_alpha(), 0.5);
    KRVColour white = c;
    white.fade_to_white(0.0);
    expect_rgb(white, 1, 1, 1);
}

TEST(KRVColour, NtscLegalisationKeepsLegalColoursAndLuminance) {
    const KRVColour legal[] = {{0, 0, 0},       {1, 1, 1},           KRVColour(2.0 / 3),
                               {0.5, 0.4, 0.3}, {0, 0.5333, 0.6314}, {0.7137, 0.8902, 0},
                               {1, 0, 1}};
    for (const KRVColour& c : legal) {
        KRVColour copy = c;
        EXPECT_TRUE(copy.is_ntsc_legal());
        // The result tells whether the colour was changed, so a legal one returns false and stays
        // exactly equal.
        EXPECT_FALSE(copy.make_ntsc_legal());
        EXPECT_EQ(copy, c);
    }

    // Full saturation alone does not make a colour illegal: magenta is in the legal table above,
    // while these four are not.
    const KRVColour hot[] = {{1, 1, 0, 0.25}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}};
    for (const KRVColour& c : hot) {
        KRVColour fixed = c;
        EXPECT_FALSE(fixed.is_ntsc_legal());
        EXPECT_TRUE(fixed.make_ntsc_legal());
        // The corrected colour must pass the check itself, so rounding at the limit may not leave
        // it slightly outside.
        EXPECT_TRUE(fixed.is_ntsc_legal());
        EXPECT_NEAR(luminance(fixed), luminance(c), 1e-12);
        EXPECT_EQ(fixed.inq_alpha(), c.inq_alpha());
        // Saturation went down, hue stayed.
        double h0, s0, b0, h1, s1, b1;
        c.inq_hsb(h0, s0, b0);
        fixed.inq_hsb(h1, s1, b1);
        EXPECT_LT(s1, s0);
        EXPECT_NEAR(h1, h0, 1e-6);
        // A second pass has nothing left to do.
        KRVColour again = fixed;
        EXPECT_FALSE(again.make_ntsc_legal());
        EXPECT_EQ(again, fixed);
    }
}
