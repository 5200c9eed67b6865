// Composing the sections of a splice image: the blend weights along the
// edges of a section lying over a lower one, at 8 and 16 bits per sample,
// with and without alpha; plain covering with blending off; areas composed
// piece by piece fitting together; and the kernels staying inside their run.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionCompositor.h"
#include "scan/tessary/SectionKernels.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::make_pixmap;
using tsytest::sample;

namespace {

// The blend of one colour sample as the compositing rules give it, with l
// the weight of what lies below (0..F).
std::int64_t reference_blend(std::int64_t s, std::int64_t d, std::int64_t t, std::int64_t u,
                             std::int64_t l, std::int64_t F, bool alpha) {
    const std::int64_t G = F + 1;
    const std::int64_t o = F - l;
    if (!alpha) {
        return (s * o + l * d) / F;
    }
    // Both with alpha, both non-zero (the layouts of these cases).
    const std::int64_t v = (l * u + o * t) / F;
    const std::int64_t r = v * ((s * G / t * o + l * (d * G / u)) / F) / F;
    return r > F ? F : r;
}

struct Layout {
    int bps;
    int spp;
};

class EdgeWeights : public ::testing::TestWithParam<Layout> {};

// A lower section 200 x 20 at (0, 0) and a top one 100 x 20 at (50, 0); 20
// dpi with half-inch blends gives hd = 10.
TEST_P(EdgeWeights, FollowTheRampAcrossBothEdges) {
    const Layout layout = GetParam();
    const std::int64_t F = layout.bps == 16 ? 65535 : 255;
    const bool alpha = layout.spp == 2;
    const int unit = layout.bps == 16 ? 257 : 1;
    const int lower_grey = 200 * unit;
    const int top_grey = 100 * unit;
    const int lower_alpha = static_cast<int>(F);
    const int top_alpha = static_cast<int>(F * 3 / 4);
    auto lower_value = [&](int, int, int s) { return alpha && s == 1 ? lower_alpha : lower_grey; };
    auto top_value = [&](int, int, int s) { return alpha && s == 1 ? top_alpha : top_grey; };
    ImageSection lower(make_pixmap(200, 20, layout.spp, layout.bps, 20, lower_value),
                       IntVector2(0, 0));
    ImageSection top(make_pixmap(100, 20, layout.spp, layout.bps, 20, top_value),
                     IntVector2(50, 0));

    SectionCompositor::Inputs in;
    in.sections = {&lower, &top};
    in.samples_per_pixel = layout.spp;
    in.bits_per_sample = layout.bps;
    in.resolution = 20;
    in.vertical_blend = false;
    SectionCompositor compositor(in, IntRect(IntVector2(0, 0), IntVector2(200, 20)), 0);
    ASSERT_NE(compositor.inq_result(), nullptr);
    const KRVPixmap& out = *compositor.inq_result();
    ASSERT_EQ(compositor.inq_horizontal_depth(), 10);
    const int hd = 10;
    std::vector<std::int64_t> ramp(hd);
    for (int i = 0; i < hd; ++i) {
        ramp[i] = i * F / hd;
    }
    struct Column {
        int x;
        std::int64_t l;
    };
    const Column columns[] = {
        {50, F},                          // the top's left edge: all lower
        {50 + hd - 1, F - ramp[hd - 1]},  // the top contributes ramp[hd - 1]
        {149, F - ramp[1]},               // the right edge column
        {140, 0},                         // width - the right strip: weight 0
        {100, 0},                         // the middle: the top alone
        {20, F},                          // outside the top: the lower alone
    };
    const int row = 10;
    for (const Column& c : columns) {
        SCOPED_TRACE(c.x);
        const bool covered = c.x >= 50 && c.x < 150;
        std::int64_t expected = lower_grey;
        if (covered) {
            expected = reference_blend(top_grey, lower_grey, top_alpha, lower_alpha, c.l, F, alpha);
        }
        EXPECT_EQ(sample(out, c.x, row, 0), expected);
        if (alpha) {
            const std::int64_t expected_alpha =
                covered ? (c.l * lower_alpha + (F - c.l) * top_alpha) / F : lower_alpha;
            EXPECT_EQ(sample(out, c.x, row, 1), expected_alpha);
        }
    }
    if (!alpha) {
        EXPECT_EQ(sample(out, 50, row, 0), lower_grey);
        EXPECT_EQ(sample(out, 140, row, 0), top_grey);
    }
}

TEST_P(EdgeWeights, BlendingOffGivesTheTopSectionExactly) {
    const Layout layout = GetParam();
    const int unit = layout.bps == 16 ? 257 : 1;
    const int full = layout.bps == 16 ? 65535 : 255;
    const bool alpha = layout.spp == 2;
    ImageSection lower(flat_pixmap(200, 20, layout.spp, layout.bps, 20, 200 * unit),
                       IntVector2(0, 0));
    ImageSection top(make_pixmap(100, 20, layout.spp, layout.bps, 20,
                                 [&](int x, int y, int s) {
                                     return alpha && s == 1 ? full / 2 : (x * 3 + y) % 200 * unit;
                                 }),
                     IntVector2(50, 0));
    SectionCompositor::Inputs in;
    in.sections = {&lower, &top};
    in.samples_per_pixel = layout.spp;
    in.bits_per_sample = layout.bps;
    in.resolution = 20;
    in.horizontal_blend = false;
    in.vertical_blend = false;
    SectionCompositor compositor(in, IntRect(IntVector2(0, 0), IntVector2(200, 20)), 0);
    const KRVPixmap& out = *compositor.inq_result();
    for (int y = 0; y < 20; ++y) {
        for (int x = 50; x < 150; ++x) {
            ASSERT_EQ(sample(out, x, y, 0), ((x - 50) * 3 + y) % 200 * unit) << x << "," << y;
            if (alpha) {
                ASSERT_EQ(sample(out, x, y, 1), full / 2);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EdgeWeights,
                         ::testing::Values(Layout{8, 1}, Layout{8, 2}, Layout{16, 1},
                                           Layout{16, 2}));

}  // namespace

TEST(Compositing, AreasComposedOneByOneFitTogether) {
    // Three overlapping sections, one turned, blending on in both
    // directions: every piece of a grid of areas equals the same part of
    // the whole.
    auto pattern = [](int x, int y, int s) { return (x * 7 + y * 13 + s * 50) % 256; };
    ImageSection a(make_pixmap(60, 50, 3, 8, 20, pattern), IntVector2(0, 0));
    ImageSection b(make_pixmap(60, 40, 3, 8, 20, pattern), IntVector2(40, 10));
    ImageSection c(make_pixmap(30, 70, 1, 8, 20, pattern), IntVector2(20, -20));
    c.set_orientation(1);
    SectionCompositor::Inputs in;
    in.sections = {&a, &b, &c};
    in.samples_per_pixel = 3;
    in.bits_per_sample = 8;
    in.resolution = 20;
    const IntRect all(IntVector2(-40, -40), IntVector2(110, 60));
    SectionCompositor whole(in, all, 0);
    const KRVPixmap& w = *whole.inq_result();
    for (int x1 = all.x1; x1 < all.x2; x1 += 25) {
        for (int y1 = all.y1; y1 < all.y2; y1 += 17) {
            const IntRect part(IntVector2(x1, y1),
                               IntVector2(std::min(x1 + 25, all.x2), std::min(y1 + 17, all.y2)));
            SectionCompositor piece(in, part, 0);
            const KRVPixmap& p = *piece.inq_result();
            for (int y = part.y1; y < part.y2; ++y) {
                for (int x = part.x1; x < part.x2; ++x) {
                    for (int s = 0; s < 3; ++s) {
                        ASSERT_EQ(sample(p, x - part.x1, part.y2 - 1 - y, s),
                                  sample(w, x - all.x1, all.y2 - 1 - y, s))
                            << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(Compositing, ASingleSectionIsCopiedOverTheBackground) {
    ImageSection only(flat_pixmap(10, 10, 1, 8, 20, 77), IntVector2(5, 5));
    SectionCompositor::Inputs in;
    in.sections = {&only};
    in.samples_per_pixel = 1;
    in.bits_per_sample = 8;
    in.resolution = 20;
    in.background = KRVColour(0.0);
    SectionCompositor compositor(in, IntRect(IntVector2(0, 0), IntVector2(20, 20)), 0);
    const KRVPixmap& out = *compositor.inq_result();
    EXPECT_EQ(sample(out, 5, 14, 0), 77);  // bottom-left pixel of the section
    EXPECT_EQ(sample(out, 14, 5, 0), 77);  // top-right
    EXPECT_EQ(sample(out, 4, 14, 0), 0);   // the background beside it
    EXPECT_EQ(sample(out, 5, 15, 0), 0);   // and below it
}

TEST(SectionKernels, RunsWriteOnlyTheirOwnPixels) {
    // Every combination of source and canvas layout, copy and blend, 8 and
    // 16 bits: the canvas pixels just outside the run keep their guard.
    for (int src_spp = 1; src_spp <= 4; ++src_spp) {
        for (int dst_spp = 1; dst_spp <= 4; ++dst_spp) {
            const int n = 5;
            std::vector<std::uint8_t> src8(static_cast<std::size_t>(n * src_spp), 90);
            std::vector<std::uint16_t> src16(static_cast<std::size_t>(n * src_spp), 9000);
            std::vector<std::uint32_t> lower(n, 100);
            for (int blend = 0; blend < 2; ++blend) {
                std::vector<std::uint8_t> dst8(static_cast<std::size_t>((n + 2) * dst_spp), 0xAB);
                std::vector<std::uint16_t> dst16(static_cast<std::size_t>((n + 2) * dst_spp),
                                                 0xABCD);
                if (blend != 0) {
                    SectionKernels::blend_run(src8.data(), src_spp, src_spp, dst8.data() + dst_spp,
                                              dst_spp, n, lower.data());
                    SectionKernels::blend_run(src16.data(), src_spp, src_spp,
                                              dst16.data() + dst_spp, dst_spp, n, lower.data());
                } else {
                    SectionKernels::copy_run(src8.data(), src_spp, src_spp, dst8.data() + dst_spp,
                                             dst_spp, n);
                    SectionKernels::copy_run(src16.data(), src_spp, src_spp, dst16.data() + dst_spp,
                                             dst_spp, n);
                }
                for (int s = 0; s < dst_spp; ++s) {
                    SCOPED_TRACE(testing::Message()
                                 << src_spp << "->" << dst_spp << " blend " << blend);
                    EXPECT_EQ(dst8[s], 0xAB);
                    EXPECT_EQ(dst8[(n + 1) * dst_spp + s], 0xAB);
                    EXPECT_EQ(dst16[s], 0xABCD);
                    EXPECT_EQ(dst16[(n + 1) * dst_spp + s], 0xABCD);
                }
            }
        }
    }
}
