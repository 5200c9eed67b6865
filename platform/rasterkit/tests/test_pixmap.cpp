// Pixmaps: types, memory, fills, copies, composites, turns and placement.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/LargePages.h"

namespace {

// A pixmap whose every sample is distinct: sample s of pixel (x, y) holds
// (x * 7 + y * 13 + s * 3 + 1) within the sample range (alpha kept >= colour
// so the pixels are valid premultiplied ones).
KRVPixmap pattern(int w, int h, PixType type) {
    KRVPixmap p(w, h, type);
    const int spp = p.inq_samples_per_pixel();
    const int maxv = p.inq_bits_per_sample() == 8 ? 255 : 65535;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int s = 0; s < spp; ++s) {
                const bool alpha = p.inq_alpha() && s == spp - 1;
                // The modulus keeps colours below half the range, 0 to 126 in 8 bits and 0 to
                // 32766 in 16, so no colour exceeds the full alpha. Other tests use this too: a
                // sample of 255 or 65535 in a type without alpha cannot have come from a pattern.
                const int v = alpha ? maxv : (x * 7 + y * 13 + s * 3 + 1) % (maxv / 2);
                p.set_sample(x, y, s, v);
            }
        }
    }
    return p;
}

}  // namespace

TEST(KRVPixmap, PixelTypeTableMatchesSamplesAndBits) {
    struct Case {
        PixType type;
        int spp, bps;
        bool alpha;
    };
    // In this table the 16-bit types are the 8-bit ones plus 8, in the same order of samples: 1 is
    // RGB with 8 bits, 9 is RGB with 16.
    const Case cases[] = {{0, 4, 8, true},    {1, 3, 8, false}, {2, 1, 8, false},
                          {3, 2, 8, true},    {8, 4, 16, true}, {9, 3, 16, false},
                          {10, 1, 16, false}, {11, 2, 16, true}};
    for (const Case& c : cases) {
        KRVPixmap by_type(5, 3, c.type);
        KRVPixmap by_samples(5, 3, c.spp, c.bps);
        // Building by type number and building by samples and bits must give the same pixmap.
        for (const KRVPixmap* p : {&by_type, &by_samples}) {
            EXPECT_TRUE(p->inq_is_valid());
            EXPECT_EQ(p->inq_width(), 5);
            EXPECT_EQ(p->inq_height(), 3);
            EXPECT_EQ(p->inq_samples_per_pixel(), c.spp);
            EXPECT_EQ(p->inq_bits_per_sample(), c.bps);
            EXPECT_EQ(p->inq_alpha(), c.alpha);
            EXPECT_EQ(p->inq_pixel_type(), c.type);
            // Rows are packed without padding when the pixmap has its own memory: 5 pixels of type
            // 8 take 5 * 4 * 16 / 8 = 40 bytes.
            EXPECT_EQ(p->inq_bytes_per_row(), 5 * c.spp * c.bps / 8);
            EXPECT_EQ(p->inq_sample(4, 2, c.spp - 1), 0) << "new pixmaps start at zero";
        }
        int spp = 0, bps = 0;
        // The way back from a type number to samples and bits, returned through the two reference
        // arguments.
        EXPECT_TRUE(KRVPixmap::sample_type_of(c.type, spp, bps));
        EXPECT_EQ(spp, c.spp);
        EXPECT_EQ(bps, c.bps);
    }
}

TEST(KRVPixmap, UnknownTypesAndBadSizesGiveInvalidPixmaps) {
    // These values lie below, between and above the two groups of known types. An invalid pixmap
    // also counts as empty and hands out a null data pointer.
    for (PixType t : {-1, 4, 5, 7, 12, 99}) {
        KRVPixmap p(4, 4, t);
        EXPECT_FALSE(p.inq_is_valid()) << t;
        EXPECT_TRUE(p.is_empty());
        EXPECT_EQ(p.inq_data_RO(), nullptr);
    }
    EXPECT_FALSE(KRVPixmap(4, 4, 0, 8).inq_is_valid());
    EXPECT_FALSE(KRVPixmap(4, 4, 5, 8).inq_is_valid());
    EXPECT_FALSE(KRVPixmap(4, 4, 4, 12).inq_is_valid());
    EXPECT_FALSE(KRVPixmap(-1, 4, kPixTypeRGBA8).inq_is_valid());
    // Far too large for memory: refused, not a crash.
    EXPECT_FALSE(KRVPixmap(INT_MAX, INT_MAX, kPixTypeRGBA16).inq_is_valid());
    EXPECT_EQ(KRVPixmap::pixel_type_of(2, 16), kPixTypeGreyAlpha16);
    EXPECT_EQ(KRVPixmap::pixel_type_of(4, 32), -1);
}

TEST(KRVPixmap, ZeroSizePixmapsTakeEveryOperationQuietly) {
    // No columns but 7 rows: empty and valid are separate questions, and a size of zero is valid
    // where a negative one is not.
    KRVPixmap empty(0, 7, kPixTypeRGBA8);
    EXPECT_TRUE(empty.inq_is_valid());
    EXPECT_TRUE(empty.is_empty());
    KRVPixmap target(3, 3, kPixTypeRGBA8);
    target.set_colour(KRVColour(1, 0, 0));
    empty.set_colour(KRVColour(0.5));
    empty.copy(target, 0, 0);
    empty.composite(target, 1, 1);
    target.copy(empty, 0, 0);
    target.composite(empty, 0, 0);
    EXPECT_EQ(target.get_pixel(1, 1), KRVColour(1, 0, 0));
    // The quarter turn swaps the sides even without pixels, so 0 x 7 becomes 7 x 0. The caller
    // owns the returned pixmap.
    std::unique_ptr<KRVPixmap> turned(empty.rotate(1));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->inq_width(), 7);
    EXPECT_EQ(turned->inq_height(), 0);
    // No pixel exists here, so the read gives transparent black.
    EXPECT_EQ(empty.get_pixel(0, 0), KRVColour(0, 0, 0, 0));
}

TEST(KRVPixmap, ExternalCellsAreUsedInPlaceWithTheirRowStride) {
    std::vector<unsigned char> cells(3 * 8, 0);  // 3 rows of 2 grey pixels, stride 8
    // The false leaves ownership of the cells with the vector; the 8 is the stride in bytes,
    // although a row holds only 2 bytes of pixels.
    KRVPixmap p(2, 3, kPixTypeGrey8, cells.data(), false, 8);
    ASSERT_TRUE(p.inq_is_valid());
    EXPECT_EQ(p.inq_bytes_per_row(), 8);
    EXPECT_EQ(p.inq_data_RO(), cells.data());
    p.set_colour(KRVColour(1.0));
    EXPECT_EQ(cells[0], 255);
    // Index 17 is the second pixel of the last row: 2 * 8 + 1.
    EXPECT_EQ(cells[17], 255);
    EXPECT_EQ(cells[2], 0) << "padding between rows is not touched";
    // A stride shorter than a row, or odd for 16 bits, is refused; so are
    // 16-bit cells at an odd address.
    EXPECT_FALSE(KRVPixmap(4, 3, kPixTypeGrey8, cells.data(), false, 3).inq_is_valid());
    EXPECT_FALSE(KRVPixmap(1, 3, kPixTypeGrey16, cells.data(), false, 3).inq_is_valid());
    EXPECT_FALSE(KRVPixmap(1, 3, kPixTypeGrey16, cells.data() + 1, false, 4).inq_is_valid());
    EXPECT_TRUE(KRVPixmap(1, 3, kPixTypeGrey16, cells.data(), false, 4).inq_is_valid());
    // Taken cells are freed by the pixmap (checked under the sanitiser).
    KRVPixmap owner(4, 4, kPixTypeRGBA8, new unsigned char[64](), true);
    EXPECT_TRUE(owner.inq_is_valid());
    // Null cells: memory of its own.
    KRVPixmap own(50, 50, kPixTypeGrey8, nullptr, false);
    ASSERT_TRUE(own.inq_is_valid());
    EXPECT_NE(own.inq_data_RO(), nullptr);
}

TEST(KRVPixmap, CopiesAreDeepAndMovesHandOver) {
    KRVPixmap a = pattern(6, 4, kPixTypeRGBA16);
    a.set_origin(Vector2(3, 4));
    a.set_dpi(120, 2);
    KRVPixmap b(a);
    EXPECT_TRUE(b.same_pixels_as(a));
    EXPECT_NE(b.inq_data_RO(), a.inq_data_RO());
    EXPECT_EQ(b.inq_origin(), Vector2(3, 4));
    EXPECT_EQ(b.inq_dpi(), 120);
    // The pattern holds 1 in this sample, so writing 9 makes a real difference, and a shared block
    // would have changed both pixmaps.
    b.set_sample(0, 0, 0, 9);
    EXPECT_FALSE(b.same_pixels_as(a));
    // The address is noted before the move, to show that the block itself changes hands and is not
    // copied. The source is left empty but still valid.
    const unsigned char* cells = a.inq_data_RO();
    KRVPixmap c(std::move(a));
    EXPECT_EQ(c.inq_data_RO(), cells);
    EXPECT_TRUE(a.is_empty());
    EXPECT_TRUE(a.inq_is_valid());
}

TEST(KRVPixmap, SetColourStoresPremultipliedSamplesPerType) {
    struct Case {
        PixType type;
        KRVColour colour;
        std::vector<int> samples;
    };
    // Colours are given straight. Types with alpha store them multiplied by it and rounded: 0.5 *
    // 255 = 127.5 becomes 128, and 0.5 * 0.5 * 255 = 63.75 becomes 64. Grey is a weighted sum,
    // with green at 0.587 and blue at 0.114: 0.587 * 255 = 149.7 gives 150, and 0.114 * 65535 =
    // 7471.0 gives 7471.
    const Case cases[] = {
        {kPixTypeRGBA8, KRVColour(1, 0.5, 0, 0.5), {128, 64, 0, 128}},
        {kPixTypeRGB8, KRVColour(1, 0.5, 0, 0.5), {255, 128, 0}},  // alpha ignored
        {kPixTypeGrey8, KRVColour(1.0), {255}},
        {kPixTypeGrey8, KRVColour(1, 1, 1, 0), {255}},  // white of alpha 0 stays white
        {kPixTypeGreyAlpha8, KRVColour(0, 1, 0, 1), {150, 255}},
        {kPixTypeRGBA16, KRVColour(0.2, 0.4, 0.6, 1), {13107, 26214, 39321, 65535}},
        {kPixTypeRGB16, KRVColour(2, -1, 0.5), {65535, 0, 32768}},  // held to 0..1
        {kPixTypeGrey16, KRVColour(0, 0, 1), {7471}},
        {kPixTypeRGBA8, KRVColour(0, 0, 0, 0), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        KRVPixmap p(3, 2, c.type);
        p.set_colour(c.colour);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (size_t s = 0; s < c.samples.size(); ++s) {
                    EXPECT_EQ(p.inq_sample(x, y, static_cast<int>(s)), c.samples[s])
                        << "type " << c.type << " sample " << s;
                }
            }
        }
    }
}

TEST(KRVPixmap, FillOfAnAreaIsClipped) {
    KRVPixmap p(4, 3, kPixTypeGrey8);
    // The area runs past the right and bottom edges, so only columns 2 and 3 of rows 1 and 2 are
    // filled.
    p.set_colour(KRVColour(1.0), IntRect(IntVector2(2, 1), IntVector2(10, 10)));
    const int expected[3][4] = {{0, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(p.inq_sample(x, y, 0), expected[y][x]);
        }
    }
}

TEST(KRVPixmap, PixelsReadBackStraight) {
    KRVPixmap p(2, 2, kPixTypeRGBA16);
    // Stored premultiplied and divided by alpha again on reading: red is kept as about 0.125 of
    // the range and comes back as 0.25. Rounding to 16 bits in between is why the checks allow
    // 1e-4.
    p.set_pixel(1, 0, KRVColour(0.25, 0.5, 1.0, 0.5));
    const KRVColour c = p.get_pixel(1, 0);
    EXPECT_NEAR(c.inq_red(), 0.25, 1e-4);
    EXPECT_NEAR(c.inq_green(), 0.5, 1e-4);
    EXPECT_NEAR(c.inq_blue(), 1.0, 1e-4);
    EXPECT_NEAR(c.inq_alpha(), 0.5, 1e-4);
    EXPECT_EQ(p.get_pixel(0, 0), KRVColour(0, 0, 0, 0));
    // Reads left of the first column or below the last row give transparent black instead of
    // touching memory.
    EXPECT_EQ(p.get_pixel(-1, 0), KRVColour(0, 0, 0, 0));
    EXPECT_EQ(p.get_pixel(0, 2), KRVColour(0, 0, 0, 0));
    p.set_pixel(5, 5, KRVColour(1.0));  // outside: nothing
    // Sample values are held to the type's range. Merely cutting 70000 down to 16 bits would leave
    // 4464.
    p.set_sample(0, 0, 0, 70000);
    EXPECT_EQ(p.inq_sample(0, 0, 0), 65535);
}

// Offsets count columns from the left and rows from the top: the source's
// top-left pixel lands on (x, y).
TEST(KRVPixmap, CopyPlacesTopLeftAtOffsetAndClips) {
    struct Case {
        int x, y;
    };
    // The offsets cover a source wholly inside, one flush with the bottom right corner (2 + 3 = 5,
    // 1 + 2 = 3), overlaps of a single pixel at two opposite corners, and sources just outside.
    // The extreme values would overflow int if the clipping added the source's size to them
    // directly.
    const Case cases[] = {{0, 0},  {2, 1}, {-2, -1},           {4, 2},
                          {-3, 0}, {5, 3}, {INT_MAX, INT_MIN}, {INT_MIN, 2}};
    const KRVPixmap src = pattern(3, 2, kPixTypeGrey8);
    for (const Case& c : cases) {
        KRVPixmap dst(5, 3, kPixTypeGrey8);
        // White marks untouched pixels, since the grey pattern stays at 126 or below.
        dst.set_colour(KRVColour(1.0));
        dst.copy(src, c.x, c.y);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // 64 bits are needed here as well: x minus INT_MIN does not fit in an int.
                const int64_t sx = int64_t{x} - c.x;
                const int64_t sy = int64_t{y} - c.y;
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                const int want =
                    inside ? src.inq_sample(static_cast<int>(sx), static_cast<int>(sy), 0) : 255;
                EXPECT_EQ(dst.inq_sample(x, y, 0), want)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        }
    }
}

TEST(KRVPixmap, CopyConvertsBetweenTypes) {
    KRVPixmap src(1, 1, kPixTypeRGBA8);
    src.set_colour(KRVColour(1, 0, 0, 0.5));  // stored (128, 0, 0, 128)
    struct Case {
        PixType dst;
        std::vector<int> samples;
    };
    // Conversion works on the stored premultiplied samples. Widening multiplies by 257, which
    // takes 255 exactly to 65535. Grey takes 0.299 of red: 0.299 * 128 = 38.3 gives 38, and 0.299
    // * 32896 = 9835.9 gives 9836. Dropping alpha keeps the premultiplied red of 128, the same as
    // laying the pixel over black.
    const Case cases[] = {
        {kPixTypeRGBA8, {128, 0, 0, 128}}, {kPixTypeRGBA16, {128 * 257, 0, 0, 128 * 257}},
        {kPixTypeRGB8, {128, 0, 0}},  // over black
        {kPixTypeGreyAlpha8, {38, 128}},   {kPixTypeGrey16, {9836}},
    };
    for (const Case& c : cases) {
        KRVPixmap dst(1, 1, c.dst);
        dst.copy(src, 0, 0);
        for (size_t s = 0; s < c.samples.size(); ++s) {
            EXPECT_EQ(dst.inq_sample(0, 0, static_cast<int>(s)), c.samples[s]) << c.dst;
        }
    }
    // 8 -> 16 -> 8 keeps every value.
    KRVPixmap ramp(256, 1, kPixTypeGrey8);
    for (int x = 0; x < 256; ++x) {
        ramp.set_sample(x, 0, 0, x);
    }
    KRVPixmap wide(256, 1, kPixTypeGrey16);
    wide.copy(ramp, 0, 0);
    KRVPixmap back(256, 1, kPixTypeGrey8);
    back.copy(wide, 0, 0);
    EXPECT_TRUE(back.same_pixels_as(ramp));
    EXPECT_EQ(wide.inq_sample(255, 0, 0), 65535);
}

TEST(KRVPixmap, CompositeIsOverOfPremultipliedPixels) {
    struct Case {
        PixType type;
        KRVColour under, over;
        KRVColour want;
    };
    // Half-transparent red over opaque blue leaves half of each and stays opaque. Over a fully
    // transparent pixel the source keeps its own colour and alpha, because reading divides the
    // alpha out again.
    const Case cases[] = {
        {kPixTypeRGBA8, KRVColour(0, 0, 1), KRVColour(1, 0, 0, 0.5), KRVColour(1 * 0.5, 0, 0.5)},
        {kPixTypeRGBA16, KRVColour(0, 0, 1), KRVColour(1, 0, 0, 0.5), KRVColour(0.5, 0, 0.5)},
        {kPixTypeRGBA8, KRVColour(0, 0, 0, 0), KRVColour(1, 1, 0, 0.25), KRVColour(1, 1, 0, 0.25)},
        {kPixTypeRGB8, KRVColour(0, 1, 0), KRVColour(1, 0, 0, 0), KRVColour(0, 1, 0)},
        {kPixTypeRGB16, KRVColour(0, 1, 0), KRVColour(1, 0, 0, 1), KRVColour(1, 0, 0)},
    };
    for (const Case& c : cases) {
        KRVPixmap dst(2, 2, c.type);
        dst.set_colour(c.under);
        // The source always has alpha, at the same depth as the target, so the blend is tested
        // without a change of depth.
        KRVPixmap src(
            1, 1,
            c.type == kPixTypeRGB16 || c.type == kPixTypeRGBA16 ? kPixTypeRGBA16 : kPixTypeRGBA8);
        src.set_colour(c.over);
        dst.composite(src, 1, 0);
        const KRVColour got = dst.get_pixel(1, 0);
        // The tolerance is a little more than one 8-bit step, 1 / 255 = 0.0039.
        EXPECT_NEAR(got.inq_red(), c.want.inq_red(), 0.005) << c.type;
        EXPECT_NEAR(got.inq_green(), c.want.inq_green(), 0.005);
        EXPECT_NEAR(got.inq_blue(), c.want.inq_blue(), 0.005);
        EXPECT_NEAR(got.inq_alpha(), c.want.inq_alpha(), 0.005);
        // Both pixels lie in column 0, while the 1 x 1 source covers only (1, 0).
        EXPECT_EQ(dst.get_pixel(0, 0), dst.get_pixel(0, 1)) << "outside the source unchanged";
    }
    // An opaque source (no alpha) simply replaces.
    KRVPixmap dst(2, 1, kPixTypeRGBA8);
    KRVPixmap grey(1, 1, kPixTypeGrey8);
    grey.set_colour(KRVColour(1.0));
    dst.composite(grey, 1, 0);
    // A grey source counts as fully opaque, so the transparent pixel under it gains full alpha.
    EXPECT_EQ(dst.get_pixel(1, 0), KRVColour(1, 1, 1, 1));
    EXPECT_EQ(dst.get_pixel(0, 0), KRVColour(0, 0, 0, 0));
}

TEST(KRVPixmap, CompositeOfLargeImagesMatchesPixelByPixelBlend) {
    // Big enough to be split over threads.
    KRVPixmap under = pattern(700, 500, kPixTypeRGBA8);
    KRVPixmap over(600, 480, kPixTypeRGBA8);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 600; ++x) {
            // Alpha runs through all 256 values. Green equals alpha and red is half of it, so no
            // colour exceeds alpha and the pixels are valid premultiplied ones.
            const int a = (x + y) % 256;
            over.set_sample(x, y, 0, a / 2);
            over.set_sample(x, y, 1, a);
            over.set_sample(x, y, 2, 0);
            over.set_sample(x, y, 3, a);
        }
    }
    // The blend works on a copy, since the untouched lower image is needed below to compute the
    // expected values.
    KRVPixmap result(under);
    // The negative row offset cuts off the source's first 5 rows. What remains covers columns 37
    // to 636 and rows 0 to 474 of the target.
    result.composite(over, 37, -5);
    // Only every 7th row and 5th column are compared, not all 350000 pixels.
    for (int y = 0; y < 500; y += 7) {
        for (int x = 0; x < 700; x += 5) {
            const int sx = x - 37, sy = y + 5;
            for (int s = 0; s < 4; ++s) {
                int want = under.inq_sample(x, y, s);
                if (sx >= 0 && sx < 600 && sy >= 0 && sy < 480) {
                    const int a = over.inq_sample(sx, sy, 3);
                    // Source plus the part of the target that shows through, rounded to nearest: a
                    // target sample of 100 under alpha 128 adds 100 * 127 / 255 = 49.8, so 50. The
                    // comparison is exact, so a blend that truncates or rounds differently fails.
                    // Alpha itself follows the same formula.
                    want = over.inq_sample(sx, sy, s) +
                           static_cast<int>(std::lround(want * (255 - a) / 255.0));
                }
                ASSERT_EQ(result.inq_sample(x, y, s), want) << x << "," << y << " s" << s;
            }
        }
    }
}

TEST(KRVPixmap, CopyRectTakesTheBlockAtTheSourcePosition) {
    const KRVPixmap src = pattern(6, 5, kPixTypeRGB16);
    KRVPixmap dst(3, 2, kPixTypeRGB16);
    // The short form takes a block of the target's own size, here columns 2 to 4 of rows 3 and 4,
    // which ends exactly at the source's last row.
    dst.copyRect(src, 2, 3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            for (int s = 0; s < 3; ++s) {
                EXPECT_EQ(dst.inq_sample(x, y, s), src.inq_sample(x + 2, y + 3, s));
            }
        }
    }
    // Partly outside the source: the rest of the target stays.
    KRVPixmap part(3, 3, kPixTypeRGB16);
    part.set_colour(KRVColour(1.0));
    // Of the 3 x 3 block at (4, 4) only the source pixels (4, 4) and (5, 4) exist, so just the
    // first two pixels of the target's top row change.
    part.copyRect(src, 4, 4);
    EXPECT_EQ(part.inq_sample(0, 0, 0), src.inq_sample(4, 4, 0));
    EXPECT_EQ(part.inq_sample(1, 0, 1), src.inq_sample(5, 4, 1));
    EXPECT_EQ(part.inq_sample(2, 0, 0), 65535);
    EXPECT_EQ(part.inq_sample(0, 1, 0), 65535);
    // Inside one pixmap, overlapping.
    KRVPixmap self = pattern(5, 1, kPixTypeGrey8);
    const KRVPixmap before(self);
    // Takes the 4 x 1 block at (0, 0) to (1, 0) in the same row. Copying pixel by pixel from the
    // left would read cells already overwritten and spread the first value over the row, so the
    // expected values come from a copy made beforehand.
    self.copyRect(self, 0, 0, 4, 1, 1, 0);
    for (int x = 1; x < 5; ++x) {
        EXPECT_EQ(self.inq_sample(x, 0, 0), before.inq_sample(x - 1, 0, 0));
    }
}

TEST(KRVPixmap, RotateTurnsAnticlockwiseByQuarterTurns) {
    // 3 x 2 grey image:  1 2 3
    //                    4 5 6
    KRVPixmap p(3, 2, kPixTypeGrey8);
    for (int i = 0; i < 6; ++i) {
        p.set_sample(i % 3, i / 3, 0, i + 1);
    }
    p.set_dpi(100, 2);
    p.set_origin(Vector2(1, 2));
    struct Case {
        int k;
        int w, h;
        std::vector<int> rows;  // row-major from the top
    };
    // One turn brings the right-hand column 3 6 to the top. Turns count modulo 4, negative ones
    // included, so -1 equals 3 and 5 equals 1.
    const Case cases[] = {
        {0, 3, 2, {1, 2, 3, 4, 5, 6}},  {1, 2, 3, {3, 6, 2, 5, 1, 4}},
        {2, 3, 2, {6, 5, 4, 3, 2, 1}},  {3, 2, 3, {4, 1, 5, 2, 6, 3}},
        {-1, 2, 3, {4, 1, 5, 2, 6, 3}}, {5, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<KRVPixmap> r(p.rotate(c.k));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->inq_width(), c.w) << c.k;
        ASSERT_EQ(r->inq_height(), c.h);
        for (int i = 0; i < c.w * c.h; ++i) {
            EXPECT_EQ(r->inq_sample(i % c.w, i / c.w, 0), c.rows[i]) << "k " << c.k << " i " << i;
        }
        // The origin stays where it was, whatever the turn.
        EXPECT_EQ(r->inq_origin(), Vector2(1, 2));
        const bool odd = (c.k % 2) != 0;
        // An odd turn swaps the two axes. The vertical resolution, 100 * 2 = 200, becomes the
        // horizontal one, and the aspect becomes its inverse, 1 / 2.
        EXPECT_DOUBLE_EQ(r->inq_dpi(), odd ? 200 : 100);
        EXPECT_DOUBLE_EQ(r->inq_aspect(), odd ? 0.5 : 2);
    }
}

TEST(KRVPixmap, FrameFollowsOriginAndResolution) {
    KRVPixmap p(720, 480, kPixTypeRGB8);
    EXPECT_EQ(p.get_frame(), KRVRectangle(Vector2(0, 0), 720, 480)) << "60 dpi by default";
    p.set_origin(Vector2(-360, -270));
    // The second argument is the vertical resolution relative to the horizontal one. 60 * 480 /
    // 540 is 53.3 dpi, so the 480 rows stretch to a height of 540 while the width stays at 720.
    EXPECT_TRUE(p.set_dpi(60, 480.0 / 540.0));
    const KRVRectangle f = p.get_frame();
    EXPECT_DOUBLE_EQ(f.inq_left(), -360);
    EXPECT_DOUBLE_EQ(f.inq_bottom(), -270);
    EXPECT_DOUBLE_EQ(f.inq_width(), 720);
    EXPECT_DOUBLE_EQ(f.inq_height(), 540);
    EXPECT_FALSE(p.set_dpi(0, 1));
    EXPECT_FALSE(p.set_dpi(72, -1));
    EXPECT_FALSE(p.set_dpi(std::numeric_limits<double>::infinity(), 1));
    // The refused calls before this leave the earlier resolution in place.
    EXPECT_DOUBLE_EQ(p.inq_dpi(), 60);
    EXPECT_TRUE(p.load_data_if_needed());
}

// Pages made present ahead of a copy keep what they hold, in the block and
// in the parts of its first and last pages outside it, and the block's
// writes then take no fault (where the system can make pages present).
TEST(LargePages, PopulatedPagesKeepWhatTheyHoldAndTakeNoFaultWhenWritten) {
    constexpr std::size_t k_page = 4096, k_pages = 48;
    // Private anonymous memory reads as zero and gets its pages only when they are first touched,
    // which gives the test both present and absent pages.
    void* mapped = ::mmap(nullptr, k_page * k_pages, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(mapped);
    // Written: pages 0-3 and 20; the others have never been touched.
    for (std::size_t page : {0, 1, 2, 3, 20}) {
        for (std::size_t i = 0; i < k_page; ++i) {
            // The value depends on both page and offset, so a page that was cleared or swapped
            // with another would show.
            bytes[page * k_page + i] = static_cast<unsigned char>(page * 31 + i * 7 + 1);
        }
    }
    // The block starts 100 bytes into page 2 and ends 5 bytes into page 40, so its first and last
    // pages are only partly inside. Pages 0 and 1 lie before it, 3 and 20 within it.
    const std::size_t from = 2 * k_page + 100, to = 40 * k_page + 5;
    const bool present = LargePages::populate(bytes + from, to - from);
    for (std::size_t page : {0, 1, 2, 3, 20}) {
        for (std::size_t i = 0; i < k_page; ++i) {
            ASSERT_EQ(bytes[page * k_page + i], static_cast<unsigned char>(page * 31 + i * 7 + 1))
                << "page " << page << ", byte " << i;
        }
    }
    // Page 30 lies in the block but was never written, so it must still read as zero.
    EXPECT_EQ(bytes[30 * k_page + 17], 0);
    // A false result means the pages may still be absent. Their contents must hold either way, but
    // the count of faults says something only after a true one.
    if (present) {
        // Usage is taken for this thread alone, so faults of other threads do not enter the count.
        rusage before{}, after{};
        ::getrusage(RUSAGE_THREAD, &before);
        // Half-page steps write twice in each of pages 2 to 39, so a page that was not made
        // present, or not yet writable, would add a minor fault.
        for (std::size_t at = from; at < to; at += k_page / 2) {
            bytes[at] = 9;
        }
        ::getrusage(RUSAGE_THREAD, &after);
        EXPECT_EQ(after.ru_minflt - before.ru_minflt, 0);
    }
    ::munmap(mapped, k_page * k_pages);
}
