// Pixel operations: type conversion, the flicker filter, field weaving,
// alpha factors and the smooth clamp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVSmoothClampOp.h"
#include "platform/rasterkit/PixOpAddInterlace.h"
#include "platform/rasterkit/PixOpApplyAlphaFactor.h"
#include "platform/rasterkit/PixOpConvertType.h"
#include "platform/rasterkit/PixOpInterlaceFilter.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// A column of rows, each row one grey level (row y has rows[y]).
KRVPixmap rows_of(const std::vector<int>& rows, PixType type, int width = 3) {
    KRVPixmap p(width, static_cast<int>(rows.size()), type);
    for (int y = 0; y < p.inq_height(); ++y) {
        for (int x = 0; x < width; ++x) {
            for (int s = 0; s < p.inq_samples_per_pixel(); ++s) {
                // Alpha is the last sample and is set to full, so the colour samples mean the same
                // whether or not an operation treats them as multiplied by alpha.
                const bool alpha = p.inq_alpha() && s == p.inq_samples_per_pixel() - 1;
                p.set_sample(x, y, s,
                             alpha ? (p.inq_bits_per_sample() == 8 ? 255 : 65535) : rows[y]);
            }
        }
    }
    return p;
}

}  // namespace

// Converts a single pixel at a time, so that the wanted samples can be worked out by hand, and
// checks that in-place conversion changes the type but not the placement and resolution.
TEST(PixOpConvertType, ConvertsSamplesAndDepthInPlace) {
    struct Case {
        PixType from;
        int spp, bps;
        bool round;
        std::vector<int> in;    // samples of the single pixel
        std::vector<int> want;  // after conversion
    };
    // Going down to 8 bits, round divides by 257 to the nearest value and its absence drops the
    // low byte: 65000 / 257 = 252.9 and 65000 >> 8 both give 253. Going up, 255 becomes 65535.
    // Grey is repeated into red, green and blue, and an alpha the source lacks comes out full. An
    // alpha the target lacks is dropped without touching the colour, so grey 1000 with alpha 2000
    // stays 1000.
    const Case cases[] = {
        {kPixTypeRGBA16, 4, 8, true, {32896, 0, 65535, 65535}, {128, 0, 255, 255}},
        {kPixTypeRGBA16, 4, 8, true, {384, 0, 0, 65535}, {1, 0, 0, 255}},   // 384/257 = 1.49
        {kPixTypeRGBA16, 4, 8, false, {384, 0, 0, 65535}, {1, 0, 0, 255}},  // 384 >> 8 = 1
        {kPixTypeRGBA16, 4, 8, true, {65000, 0, 0, 65535}, {253, 0, 0, 255}},
        {kPixTypeRGBA16, 4, 8, false, {65000, 0, 0, 65535}, {253, 0, 0, 255}},
        {kPixTypeRGB16, 3, 8, true, {32767, 32767, 32767}, {127, 127, 127}},
        {kPixTypeRGB16, 3, 8, false, {32767, 32767, 32767}, {127, 127, 127}},
        {kPixTypeRGB16, 3, 8, true, {32768 + 100, 0, 0}, {128, 0, 0}},
        {kPixTypeRGB8, 1, 16, true, {255, 255, 255}, {65535}},
        {kPixTypeGrey8, 4, 8, true, {200}, {200, 200, 200, 255}},
        {kPixTypeGreyAlpha16, 3, 16, false, {1000, 2000}, {1000, 1000, 1000}},
    };
    for (const Case& c : cases) {
        KRVPixmap p(1, 1, c.from);
        for (size_t s = 0; s < c.in.size(); ++s) {
            p.set_sample(0, 0, static_cast<int>(s), c.in[s]);
        }
        // Values unlikely to be defaults, set before the conversion: they show that the pixmap
        // keeps its origin, dpi and aspect although its pixels are replaced by ones of another
        // type.
        p.set_origin(Vector2(5, 6));
        p.set_dpi(150, 1.5);
        PixOpConvertType op(c.spp, c.bps, c.round);
        ASSERT_TRUE(op.transform(p));
        EXPECT_EQ(p.inq_samples_per_pixel(), c.spp);
        EXPECT_EQ(p.inq_bits_per_sample(), c.bps);
        for (size_t s = 0; s < c.want.size(); ++s) {
            EXPECT_EQ(p.inq_sample(0, 0, static_cast<int>(s)), c.want[s])
                << "from " << c.from << " sample " << s << " round " << c.round;
        }
        EXPECT_EQ(p.inq_origin(), Vector2(5, 6));
        EXPECT_EQ(p.inq_dpi(), 150);
        EXPECT_EQ(p.inq_aspect(), 1.5);
    }
}

// Sample counts of 0 and 5 and depths of 12 and 32 bits are refused by both forms: the in-place
// one returns false and leaves the pixels as they were, the other returns null.
TEST(PixOpConvertType, RefusesImpossibleTypesAndKeepsTheSource) {
    KRVPixmap p = rows_of({10, 20}, kPixTypeRGBA8);
    const KRVPixmap before(p);
    for (auto [spp, bps] : std::vector<std::pair<int, int>>{{0, 8}, {5, 8}, {4, 12}, {4, 32}}) {
        PixOpConvertType op(spp, bps);
        EXPECT_FALSE(op.transform(p));
        EXPECT_EQ(op.new_filtered_pixmap(p), nullptr);
        EXPECT_TRUE(p.same_pixels_as(before));
    }
    // A new pixmap leaves the source alone; the same type is no change.
    std::unique_ptr<KRVPixmap> wide = PixOpConvertType(4, 16).new_filtered_pixmap(p);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->inq_bits_per_sample(), 16);
    EXPECT_TRUE(p.same_pixels_as(before));
    // Converting to the type the pixmap already has counts as success, not as a refusal.
    EXPECT_TRUE(PixOpConvertType(4, 8).transform(p));
    EXPECT_TRUE(p.same_pixels_as(before));
    // 99 stands for a type number the pixmap does not know; the target type is valid here, so the
    // refusal must come from the source.
    KRVPixmap invalid(2, 2, 99);
    EXPECT_FALSE(PixOpConvertType(4, 8).transform(invalid));
}

// The result is (above + 2 * own + below + 2) / 4 in whole numbers. The rows must be computed from
// the original neighbours although the filter works in place: for 200, 0, 0 the second row is (200
// + 0 + 0 + 2) / 4 = 50, but if it read the first row's new value of 150 it would be 38.
TEST(PixOpInterlaceFilter, SpreadsEachRowOverItsNeighboursOneTwoOne) {
    struct Case {
        PixType type;
        std::vector<int> rows, want;
    };
    const Case cases[] = {
        // A single bright line spreads a quarter to each neighbour.
        {kPixTypeGrey8, {0, 0, 200, 0, 0}, {0, 50, 100, 50, 0}},
        // Edge rows stand in for their missing neighbour.
        {kPixTypeGrey8, {200, 0, 0}, {150, 50, 0}},
        {kPixTypeRGBA16, {0, 40000, 0, 0}, {10000, 20000, 10000, 0}},
        // Flat areas stay flat; rounding to nearest.
        {kPixTypeRGB8, {7, 7, 7}, {7, 7, 7}},
        {kPixTypeGrey16, {1, 2}, {1, 2}},  // (1+2+2+2)/4 = 1.75 -> 1, (1+4+2+2)/4 = 2.25 -> 2
    };
    for (const Case& c : cases) {
        KRVPixmap p = rows_of(c.rows, c.type);
        ASSERT_TRUE(PixOpInterlaceFilter().transform(p));
        for (int y = 0; y < p.inq_height(); ++y) {
            EXPECT_EQ(p.inq_sample(1, y, 0), c.want[y]) << "type " << c.type << " row " << y;
        }
        // Alpha is filtered with the same weights or left alone, and full alpha must stay full
        // either way. The weighted sum, 4 * 65535 + 2, does not fit 16 bits.
        if (p.inq_alpha()) {
            EXPECT_EQ(p.inq_sample(0, 0, p.inq_samples_per_pixel() - 1), 65535);
        }
    }
    // A single row stands in for both of its neighbours: (9 + 18 + 9 + 2) / 4 = 9. A pixmap
    // without rows is a success with nothing to do.
    KRVPixmap one = rows_of({9}, kPixTypeGrey8);
    ASSERT_TRUE(PixOpInterlaceFilter().transform(one));
    EXPECT_EQ(one.inq_sample(0, 0, 0), 9);
    KRVPixmap empty(0, 0, kPixTypeRGBA8);
    EXPECT_TRUE(PixOpInterlaceFilter().transform(empty));
}

// Rows count from 0, so rows 1 and 3 come from the second field, while 0, 2 and 4 stay as they are
// in the pixmap being transformed.
TEST(PixOpAddInterlace, TakesOddRowsFromTheSecondField) {
    KRVPixmap first = rows_of({10, 11, 12, 13, 14}, kPixTypeRGBA8, 4);
    KRVPixmap second = rows_of({20, 21, 22, 23, 24}, kPixTypeRGBA8, 4);
    ASSERT_TRUE(PixOpAddInterlace(&second).transform(first));
    const int want[5] = {10, 21, 12, 23, 14};
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(first.inq_sample(3, y, 0), want[y]) << y;
    }
    // A smaller second field of another type: only the shared part, converted.
    KRVPixmap big = rows_of({1, 2, 3, 4, 5, 6}, kPixTypeRGB8, 5);
    // Two pixels wide and three rows high, so row 1 is the one odd row both pixmaps have, and just
    // its first two pixels change. The 16-bit grey 65535 arrives there as 255 in red, green and
    // blue.
    KRVPixmap small = rows_of({65535, 65535, 65535}, kPixTypeGrey16, 2);
    ASSERT_TRUE(PixOpAddInterlace(&small).transform(big));
    EXPECT_EQ(big.inq_sample(0, 1, 0), 255);
    EXPECT_EQ(big.inq_sample(1, 1, 2), 255);
    EXPECT_EQ(big.inq_sample(2, 1, 0), 2) << "beyond the second field's width";
    EXPECT_EQ(big.inq_sample(0, 3, 0), 4) << "beyond the second field's height";
    // An even row stays the first field's even where the second field has that row too.
    EXPECT_EQ(big.inq_sample(0, 2, 0), 3);
    // No second field: refused, unchanged.
    KRVPixmap keep = rows_of({1, 2}, kPixTypeGrey8);
    EXPECT_FALSE(PixOpAddInterlace(nullptr).transform(keep));
    EXPECT_EQ(keep.inq_sample(0, 1, 0), 2);
    EXPECT_EQ(PixOpAddInterlace(nullptr).new_filtered_pixmap(keep), nullptr);
}

// Colour is scaled together with alpha because the samples are stored multiplied by it; scaling
// alpha alone would change the straight colour.
TEST(PixOpApplyAlphaFactor, ScalesPremultipliedPixels) {
    struct Case {
        PixType type;
        double factor;
        std::vector<int> in, want;
        int want_spp;
    };
    // Products are rounded to nearest and held to the sample's maximum: 255 * 0.5 = 127.5 gives
    // 128, 65535 * 0.25 = 16383.75 gives 16384, and 150 * 2 = 300 gives 255. A type without alpha
    // counts as opaque and gains a sample for it, so grey goes from one sample to two.
    const Case cases[] = {
        {kPixTypeRGBA8, 0.5, {200, 100, 0, 255}, {100, 50, 0, 128}, 4},
        {kPixTypeRGBA8, 0.0, {200, 100, 0, 255}, {0, 0, 0, 0}, 4},
        {kPixTypeRGBA8, 1.0, {200, 100, 0, 255}, {200, 100, 0, 255}, 4},
        {kPixTypeRGBA8, 2.0, {100, 50, 0, 150}, {200, 100, 0, 255}, 4},  // alpha held to 255
        {kPixTypeRGBA8, 2.0, {150, 50, 0, 150}, {255, 100, 0, 255}, 4},
        {kPixTypeRGBA16, 0.25, {40000, 0, 4, 65535}, {10000, 0, 1, 16384}, 4},
        {kPixTypeRGB8, 0.5, {200, 100, 0}, {100, 50, 0, 128}, 4},  // gains alpha
        {kPixTypeGrey16, 0.5, {1000}, {500, 32768}, 2},
    };
    for (const Case& c : cases) {
        KRVPixmap p(1, 1, c.type);
        for (size_t s = 0; s < c.in.size(); ++s) {
            p.set_sample(0, 0, static_cast<int>(s), c.in[s]);
        }
        ASSERT_TRUE(PixOpApplyAlphaFactor(c.factor).transform(p));
        // Checked with an assertion first, since the loop below reads the added alpha sample.
        ASSERT_EQ(p.inq_samples_per_pixel(), c.want_spp);
        for (size_t s = 0; s < c.want.size(); ++s) {
            EXPECT_EQ(p.inq_sample(0, 0, static_cast<int>(s)), c.want[s])
                << "type " << c.type << " factor " << c.factor << " sample " << s;
        }
    }
    KRVPixmap p(1, 1, kPixTypeRGBA8);
    p.set_colour(KRVColour(1, 1, 1, 1));
    // Negative and not-a-number factors are refused, and the pixel keeps its full alpha.
    EXPECT_FALSE(PixOpApplyAlphaFactor(-0.5).transform(p));
    EXPECT_FALSE(PixOpApplyAlphaFactor(std::nan("")).transform(p));
    EXPECT_EQ(p.inq_sample(0, 0, 3), 255);
}

// For the default threshold and any other a user sets, below or above the
// line level: tones darker than the line level keep their grey (so they stay
// line), the paper at and above the threshold turns white, and in between
// the curve rises without a step or a kink.
TEST(KRVSmoothClampOp, TransferCurveKeepsTheStrokesAndWhitensThePaper) {
    struct Case {
        int threshold, line_level;
    };
    // The cases cover the curve's three shapes. 175 / 128 has a line up to 128, a shoulder from
    // there to 175, then white. 100 / 128 has no shoulder: the line ends at the threshold and
    // jumps to white. 175 / 0 has no line, the shoulder starting at black.
    const Case cases[] = {{175, 128}, {200, 128}, {250, 128}, {130, 128}, {129, 128},
                          {100, 128}, {175, 90},  {255, 128}, {175, 0},   {1, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + " / " + std::to_string(c.line_level));
        const KRVSmoothClampOp op(c.threshold, c.line_level);
        const double t = c.threshold / 255.0;
        const double l = c.line_level / 255.0;
        const double knee = std::min(t, l);
        double last = op.transfer(0);
        EXPECT_EQ(last, 0);
        // The steps are fine enough for the narrowest shoulder, 129 / 128: it is 1/255 wide and
        // still gets about 16 samples.
        for (int i = 1; i <= 4000; ++i) {
            const double v = i / 4000.0;
            const double f = op.transfer(v);
            if (v < knee) {
                EXPECT_DOUBLE_EQ(f, v) << v;
            } else if (v < t) {
                EXPECT_GT(f, last) << v;
                EXPECT_GE(f, v) << v;
                EXPECT_LT(f, 1) << v;
            } else {
                EXPECT_EQ(f, 1) << v;
            }
            EXPECT_GE(f, last) << v;
            last = f;
        }
        // No kink where the shoulder leaves the strokes' line or meets white.
        if (knee < t) {
            // The step is a millionth of the shoulder's width, so the slopes are measured well
            // inside it however narrow it is. The slope must be 1 at the knee, as on the line, and
            // 0 at the threshold, as on white. The second tolerance grows with the mean slope,
            // which for 129 / 128 is 127.
            const double e = (t - knee) * 1e-6;
            EXPECT_NEAR((op.transfer(knee + e) - op.transfer(knee)) / e, 1, 1e-3);
            const double mean_slope = (1 - knee) / (t - knee);
            EXPECT_NEAR((op.transfer(t - e) - op.transfer(t - 2 * e)) / e, 0, 1e-3 * mean_slope);
        }
        // Every 8-bit line grey stays a line grey.
        KRVPixmap greys(1, 256, kPixTypeGrey8);
        // Row g holds grey g, so a row number below is also the grey that went in.
        for (int g = 0; g < 256; ++g) {
            greys.inq_row(g)[0] = static_cast<std::uint8_t>(g);
        }
        ASSERT_TRUE(op.transform(greys));
        // With the threshold under the line level the threshold wins: for 100 / 128 greys 0 to 99
        // are kept and 100 is already white.
        for (int g = 0; g < std::min(c.line_level, c.threshold); ++g) {
            EXPECT_EQ(greys.inq_row(g)[0], g);
        }
        for (int g = c.threshold; g < 256; ++g) {
            EXPECT_EQ(greys.inq_row(g)[0], 255) << g;
        }
    }
    EXPECT_EQ(KRVSmoothClampOp(175).inq_line_level(), 128) << "the line level by default";
    EXPECT_EQ(KRVSmoothClampOp(0).transfer(0), 1) << "threshold 0 turns all white";
    // Tones below 0 give black, and constructor arguments outside 0 to 255 are held to that range.
    EXPECT_EQ(KRVSmoothClampOp(175).transfer(-0.2), 0);
    EXPECT_EQ(KRVSmoothClampOp(300).inq_threshold(), 255);
    EXPECT_EQ(KRVSmoothClampOp(175, -4).inq_line_level(), 0);
}

// With threshold 200 and the default line level of 128, grey 127 is the last level kept, 150 falls
// on the shoulder and 200, exactly at the threshold, is already white.
TEST(KRVSmoothClampOp, CleansPaperAndKeepsAlpha) {
    KRVPixmap scan = rows_of({0, 60, 127, 150, 200, 240}, kPixTypeGrey8);
    KRVSmoothClampOp op(200);
    std::unique_ptr<KRVPixmap> clean = op.new_filtered_pixmap(scan);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(scan.inq_sample(0, 5, 0), 240) << "source untouched";
    for (int y : {0, 1, 2}) {
        EXPECT_EQ(clean->inq_sample(0, y, 0), scan.inq_sample(0, y, 0)) << "a stroke, kept";
    }
    EXPECT_GT(clean->inq_sample(0, 3, 0), 150) << "an edge, lightened";
    EXPECT_LT(clean->inq_sample(0, 3, 0), 255) << "an edge, not paper";
    EXPECT_EQ(clean->inq_sample(0, 4, 0), 255);
    EXPECT_EQ(clean->inq_sample(0, 5, 0), 255);
    // With alpha the curve works on the straight colour.
    KRVPixmap rgba(1, 1, kPixTypeRGBA16);
    // Blue tells the two ways apart. Multiplied by alpha it is 0.475, under the line level of 128
    // / 255 = 0.502, and would be kept; as straight 0.95 it is past the threshold of 200 / 255 =
    // 0.784 and must come out as 1. Red lies on the line and green on the shoulder.
    rgba.set_colour(KRVColour(0.3, 0.6, 0.95, 0.5));
    ASSERT_TRUE(KRVSmoothClampOp(200).transform(rgba));
    const KRVColour c = rgba.get_pixel(0, 0);
    EXPECT_NEAR(c.inq_alpha(), 0.5, 1e-4);
    EXPECT_NEAR(c.inq_red(), 0.3, 1e-3);
    EXPECT_NEAR(c.inq_green(), KRVSmoothClampOp(200).transfer(0.6), 1e-3);
    EXPECT_NEAR(c.inq_blue(), 1.0, 1e-4);
}

TEST(PixOpFilter, ClonesApplyTheSameOperation) {
    // Declared before the filters so that it outlives the one given its address, and its clone.
    KRVPixmap second = rows_of({90, 91, 92}, kPixTypeRGBA8);
    std::vector<std::unique_ptr<PixOpFilter>> ops;
    ops.push_back(std::make_unique<PixOpConvertType>(1, 16, false));
    ops.push_back(std::make_unique<PixOpInterlaceFilter>());
    ops.push_back(std::make_unique<PixOpAddInterlace>(&second));
    ops.push_back(std::make_unique<PixOpApplyAlphaFactor>(0.3));
    ops.push_back(std::make_unique<KRVSmoothClampOp>(120));
    for (const auto& op : ops) {
        std::unique_ptr<PixOpFilter> twin = op->clone();
        ASSERT_NE(twin, nullptr);
        KRVPixmap a = rows_of({0, 100, 200}, kPixTypeRGBA8);
        // Copied before the filter runs, since transform overwrites its argument.
        KRVPixmap b(a);
        ASSERT_TRUE(op->transform(a));
        ASSERT_TRUE(twin->transform(b));
        EXPECT_TRUE(a.same_pixels_as(b));
        // The new-pixmap form gives the same as the in-place one.
        KRVPixmap c = rows_of({0, 100, 200}, kPixTypeRGBA8);
        // Starts from fresh pixels: filtering the transformed ones would apply the operation
        // twice, so the factor 0.3 would act as 0.09.
        std::unique_ptr<KRVPixmap> d = op->new_filtered_pixmap(c);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->same_pixels_as(a));
    }
}

// Splitting the rows among threads must not show in the pixels. The interlace filter is the
// hardest case, since a row at the edge of one thread's share needs the original of a row in
// another's.
TEST(PixOpFilter, LargeImagesGiveTheSameResultOnAnyNumberOfThreads) {
    KRVPixmap p(900, 700, kPixTypeRGBA16);
    for (int y = 0; y < 700; ++y) {
        // Sets one pixel in seven, with alpha running through 0, 0.5 and 1, so set pixels stand
        // beside ones left as constructed.
        for (int x = 0; x < 900; x += 7) {
            p.set_pixel(x, y, KRVColour((x % 13) / 13.0, (y % 11) / 11.0, 0.5, (x + y) % 3 / 2.0));
        }
    }
    // Shared pointers, because a braced list copies its elements and unique pointers cannot be
    // copied.
    const std::vector<std::shared_ptr<PixOpFilter>> ops = {
        std::make_shared<PixOpInterlaceFilter>(), std::make_shared<PixOpApplyAlphaFactor>(0.7),
        std::make_shared<KRVSmoothClampOp>(180), std::make_shared<PixOpConvertType>(2, 8)};
    for (const auto& op : ops) {
        PixelParallel::set_thread_limit(1);
        std::unique_ptr<KRVPixmap> a = op->new_filtered_pixmap(p);
        // Restored before the assertion, which would otherwise leave the limit of 1 to later tests
        // when it fails. The in-place run below then works under the restored limit.
        PixelParallel::set_thread_limit(0);
        ASSERT_NE(a, nullptr);
        KRVPixmap b(p);
        ASSERT_TRUE(op->transform(b));
        EXPECT_TRUE(a->same_pixels_as(b));
    }
}
