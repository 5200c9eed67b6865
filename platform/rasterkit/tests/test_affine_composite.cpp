// Affine drawing of pixmap images: placement convention, exactness,
// filtering, edges, degenerate placements and thread independence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/rasterkit/AffineKernels.h"
#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"
#include "platform/rasterkit/PixmapImage.h"

namespace {

// Premultiplied noise: every sample distinct enough to expose misplacement.
KRVPixmap noise(int w, int h, PixType type, unsigned seed = 1) {
    KRVPixmap p(w, h, type);
    std::mt19937 rng(seed);
    const int maxv = p.inq_bits_per_sample() == 8 ? 255 : 65535;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = p.inq_alpha() ? static_cast<int>(rng() % (maxv + 1)) : maxv;
            for (int s = 0; s < p.inq_samples_per_pixel(); ++s) {
                const bool alpha = p.inq_alpha() && s == p.inq_samples_per_pixel() - 1;
                p.set_sample(x, y, s, alpha ? a : static_cast<int>(rng() % (a + 1)));
            }
        }
    }
    return p;
}

struct Placement {
    double x3, y3, x0, y0, x1, y1;
};

bool draw(KRVPixmap& src, KRVPixmap& dst, const Placement& p, bool high, int flags = 0) {
    PixmapImage image(&src);
    PixmapImage target(&dst);
    target.setHighQuality(high);
    return image.compositeAffine(p.x3, p.y3, p.x0, p.y0, p.x1, p.y1, target, flags);
}

double mean_and_spread(const KRVPixmap& p, int s, double* spread) {
    double sum = 0, sum2 = 0;
    const int n = p.inq_width() * p.inq_height();
    for (int y = 0; y < p.inq_height(); ++y) {
        for (int x = 0; x < p.inq_width(); ++x) {
            const double v = p.inq_sample(x, y, s);
            sum += v;
            sum2 += v * v;
        }
    }
    const double mean = sum / n;
    *spread = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
    return mean;
}

class AffineBothKernels : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { AffineRenderer::set_use_vector_kernels(GetParam()); }
    void TearDown() override { AffineRenderer::set_use_vector_kernels(true); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, AffineBothKernels, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Vector" : "Reference"; });

// The identity placement is corners 3, 0, 1 = (0, 0), (0, h), (w, h).
TEST_P(AffineBothKernels, IdentityPlacementCopiesExactly) {
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        for (bool high : {false, true}) {
            for (int flags : {0, int{RenderableImage::kReplace}}) {
                KRVPixmap src = noise(37, 23, type);
                KRVPixmap dst(37, 23, type);
                ASSERT_TRUE(draw(src, dst, {0, 0, 0, 23, 37, 23}, high, flags));
                EXPECT_TRUE(dst.same_pixels_as(src)) << type << " high " << high;
                // At a whole-pixel offset inside a larger target.
                KRVPixmap big(41, 25, type);
                ASSERT_TRUE(draw(src, big, {2, 1, 2, 24, 39, 24}, high, flags));
                KRVPixmap part(37, 23, type);
                part.copyRect(big, 2, 1);
                EXPECT_TRUE(part.same_pixels_as(src));
            }
        }
    }
}

// A placement whose corners all lie within the tolerance of a whole-pixel
// translation draws exactly what that translation draws; just beyond it the
// image is resampled, which on noise changes pixels.
TEST_P(AffineBothKernels, NearlyWholePlacementsDrawAsWhole) {
    const double tol = AffineRenderer::kWholePixelTolerance;
    const double beyond = 1.5 * tol;
    struct Case {
        const char* name;
        Placement delta;  // added to the whole placement's corners 3, 0, 1
        bool whole;
    };
    const Case cases[] = {
        {"1/512 right", {1.0 / 512, 0, 1.0 / 512, 0, 1.0 / 512, 0}, true},
        {"1/512 left and up",
         {-1.0 / 512, 1.0 / 512, -1.0 / 512, 1.0 / 512, -1.0 / 512, 1.0 / 512},
         true},
        {"tolerance right and down", {tol, -tol, tol, -tol, tol, -tol}, true},
        {"tolerance left and up", {-tol, tol, -tol, tol, -tol, tol}, true},
        {"wider by the tolerance", {0, 0, 0, 0, tol, 0}, true},
        {"stretched to the tolerance", {-tol, -tol, -tol, tol, tol, tol}, true},
        {"turned by the tolerance", {0, 0, 0, 0, 0, -tol}, true},
        {"beyond, right", {beyond, 0, beyond, 0, beyond, 0}, false},
        {"beyond, down", {0, -beyond, 0, -beyond, 0, -beyond}, false},
        {"wider beyond", {0, 0, 0, 0, beyond, 0}, false},
        {"turned beyond", {0, 0, 0, 0, 0, -beyond}, false},
        // The fourth corner follows from the three: here it lies 2 x tol out.
        {"far corner beyond", {tol, 0, 0, 0, tol, 0}, false},
    };
    const int w = 37, h = 23;
    // Partly off the target at the left, so the copy is clipped too.
    const Placement whole = {-3, 1, -3, 1.0 + h, -3.0 + w, 1.0 + h};
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        KRVPixmap src = noise(w, h, type, 12);
        for (bool high : {false, true}) {
            for (int flags : {0, int{RenderableImage::kReplace}}) {
                auto drawn = [&](const Placement& p) {
                    KRVPixmap dst(40, 26, type);
                    dst.set_colour(KRVColour(0.2, 0.7, 0.4, 0.6));
                    EXPECT_TRUE(draw(src, dst, p, high, flags));
                    return dst;
                };
                const KRVPixmap want = drawn(whole);
                for (const Case& c : cases) {
                    const Placement p = {whole.x3 + c.delta.x3, whole.y3 + c.delta.y3,
                                         whole.x0 + c.delta.x0, whole.y0 + c.delta.y0,
                                         whole.x1 + c.delta.x1, whole.y1 + c.delta.y1};
                    EXPECT_EQ(drawn(p).same_pixels_as(want), c.whole)
                        << c.name << " type " << type << " high " << high << " flags " << flags;
                }
            }
        }
    }
}

// Placements that map pixel centres onto pixel centres go through the
// resampling kernels and must still reproduce the samples.
TEST_P(AffineBothKernels, QuarterTurnsAndMirrorsMatchExactly) {
    const int w = 29, h = 17;
    struct Case {
        const char* name;
        int tw, th;
        Placement p;
        int turns;    // expected: source turned anticlockwise this many times
        bool mirror;  // then mirrored left-right
    };
    const Case cases[] = {
        {"quarter", h, w, {double(h), 0, 0, 0, 0, double(w)}, 1, false},
        {"half", w, h, {double(w), double(h), double(w), 0, 0, 0}, 2, false},
        {"three quarters", h, w, {0, double(w), double(h), double(w), double(h), 0}, 3, false},
        {"mirror", w, h, {double(w), 0, double(w), double(h), 0, double(h)}, 0, true},
    };
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        for (bool high : {false, true}) {
            KRVPixmap src = noise(w, h, type, 7);
            for (const Case& c : cases) {
                KRVPixmap dst(c.tw, c.th, type);
                ASSERT_TRUE(draw(src, dst, c.p, high));
                std::unique_ptr<KRVPixmap> want(src.rotate(c.turns));
                if (c.mirror) {
                    KRVPixmap m(*want);
                    for (int y = 0; y < m.inq_height(); ++y) {
                        for (int x = 0; x < m.inq_width(); ++x) {
                            for (int s = 0; s < 4; ++s) {
                                m.set_sample(x, y, s,
                                             want->inq_sample(m.inq_width() - 1 - x, y, s));
                            }
                        }
                    }
                    *want = std::move(m);
                }
                EXPECT_TRUE(dst.same_pixels_as(*want))
                    << c.name << " type " << type << " high " << high;
            }
        }
    }
}

TEST_P(AffineBothKernels, HalfPixelShiftAveragesNeighbours) {
    KRVPixmap src(4, 1, kPixTypeRGBA8);
    const int values[4] = {0, 200, 100, 255};
    for (int x = 0; x < 4; ++x) {
        for (int s = 0; s < 4; ++s) {
            src.set_sample(x, 0, s, s == 3 ? 255 : values[x]);
        }
    }
    KRVPixmap dst(6, 1, kPixTypeRGBA8);
    // Half a pixel to the right.
    ASSERT_TRUE(draw(src, dst, {0.5, 0, 0.5, 1, 4.5, 1}, false));
    const int want_red[6] = {0, 100, 150, 178, 128, 0};
    const int want_alpha[6] = {128, 255, 255, 255, 128, 0};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(dst.inq_sample(x, 0, 0), want_red[x]) << x;
        EXPECT_EQ(dst.inq_sample(x, 0, 3), want_alpha[x]) << x;
    }
}

TEST_P(AffineBothKernels, AlphaEdgesBlendWithTheBackground) {
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16, kPixTypeRGB8}) {
        KRVPixmap square(4, 4, kPixTypeRGBA8);
        square.set_colour(KRVColour(1, 0, 0));
        KRVPixmap back(8, 8, type);
        back.set_colour(KRVColour(0, 0, 1));
        // Bottom-left corner at (1.5, 1.5): edges cover half a pixel, corners
        // a quarter.
        ASSERT_TRUE(draw(square, back, {1.5, 1.5, 1.5, 5.5, 5.5, 5.5}, false));
        auto red_at = [&](int x, int y_up) { return back.get_pixel(x, 7 - y_up).inq_red(); };
        auto blue_at = [&](int x, int y_up) { return back.get_pixel(x, 7 - y_up).inq_blue(); };
        EXPECT_NEAR(red_at(3, 3), 1.0, 0.003);
        EXPECT_NEAR(blue_at(3, 3), 0.0, 0.003);
        EXPECT_NEAR(red_at(1, 3), 0.5, 0.01);  // left edge
        EXPECT_NEAR(blue_at(1, 3), 0.5, 0.01);
        EXPECT_NEAR(red_at(3, 5), 0.5, 0.01);   // top edge
        EXPECT_NEAR(red_at(1, 1), 0.25, 0.01);  // corner
        EXPECT_NEAR(blue_at(1, 1), 0.75, 0.01);
        EXPECT_NEAR(red_at(0, 0), 0.0, 1e-9);  // untouched
        EXPECT_NEAR(blue_at(6, 6), 1.0, 1e-9);
        EXPECT_NEAR(back.get_pixel(1, 6).inq_alpha(), 1.0, 1e-9) << "stays opaque";
    }
}

// An opaque red square turned, scaled and moved over opaque blue, checked
// pixel by pixel against the geometry: a pixel whose centre lies at least
// half a pixel inside every edge is pure red, one at least half a pixel
// outside an edge keeps its blue, and one between shows both, whichever run
// of its row (edge or inside) it is drawn in.
TEST_P(AffineBothKernels, TurnedEdgesMixOnlyWherePartlyCovered) {
    struct Case {
        double degrees, scale, x, y;
    };
    const Case cases[] = {
        {5, 0.9, 30.2, 6.7},    {-17, 1.3, 40.6, 25.1}, {38, 0.55, 33.3, 10.4},
        {71, 2.1, 90.9, 3.2},   {0.4, 1.0, 8.45, 9.8},  {-90.3, 1.7, 12.1, 88.6},
        {177, 0.8, 70.2, 71.9}, {2, 1.04, -6.3, 30.5},
    };
    constexpr int kSide = 40;
    constexpr int kBack = 100;
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        const int full = type == kPixTypeRGBA8 ? 255 : 65535;
        for (const Case& c : cases) {
            // High quality shrinks by averaging, which softens the inside of
            // the edges; enlarged (bicubic) it keeps a flat colour flat.
            for (bool high : {false, true}) {
                if (high && c.scale < 1) {
                    continue;
                }
                KRVPixmap square(kSide, kSide, type);
                square.set_colour(KRVColour(1, 0, 0));
                KRVPixmap back(kBack, kBack, type);
                back.set_colour(KRVColour(0, 0, 1));
                const double a = c.degrees * 3.141592653589793 / 180;
                const double ux = std::cos(a), uy = std::sin(a);  // the square's x axis
                const double side = kSide * c.scale;
                const double x0 = c.x - uy * side, y0 = c.y + ux * side;
                ASSERT_TRUE(
                    draw(square, back, {c.x, c.y, x0, y0, x0 + ux * side, y0 + uy * side}, high));
                for (int row = 0; row < kBack; ++row) {
                    for (int x = 0; x < kBack; ++x) {
                        const double dx = x + 0.5 - c.x, dy = kBack - row - 0.5 - c.y;
                        const double along = dx * ux + dy * uy, up = dy * ux - dx * uy;
                        const double inside = std::min({along, side - along, up, side - up});
                        const int red = back.inq_sample(x, row, 0);
                        const int blue = back.inq_sample(x, row, 2);
                        bool right = back.inq_sample(x, row, 3) == full;
                        if (inside >= 0.501) {
                            right = right && red == full && blue == 0;
                        } else if (inside <= -0.501) {
                            right = right && red == 0 && blue == full;
                        } else if (std::fabs(inside) < 0.45) {
                            right = right && red > 0 && blue > 0;
                        }
                        ASSERT_TRUE(right) << "type " << type << " angle " << c.degrees << " high "
                                           << high << " pixel " << x << ", " << row << " inside by "
                                           << inside << ": red " << red << " blue " << blue;
                    }
                }
            }
        }
    }
}

TEST(AffineComposite, DegeneratePlacementsDrawNothing) {
    KRVPixmap src = noise(8, 8, kPixTypeRGBA8);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Placement cases[] = {
        {0, 0, 1, 1, 2, 2},          // collinear
        {3, 3, 3, 3, 3, 3},          // one point
        {0, 0, 0, 0, 5, 5},          // two coincide
        {0, 0, 0, 8, 0, 16},         // vertical line
        {0, 0, 1, 1, 2, 2 + 1e-15},  // nearly collinear
        {nan, 0, 0, 8, 8, 8},       {0, 0, 0, inf, 8, 8},
    };
    for (bool high : {false, true}) {
        for (const Placement& p : cases) {
            KRVPixmap dst(16, 16, kPixTypeRGBA8);
            dst.set_colour(KRVColour(0, 1, 0));
            const KRVPixmap before(dst);
            EXPECT_FALSE(draw(src, dst, p, high)) << p.x3 << "," << p.y3 << " " << p.x1;
            EXPECT_TRUE(dst.same_pixels_as(before));
        }
    }
}

TEST(AffineComposite, EmptyImagesTargetsAndFarPlacementsAreHarmless) {
    KRVPixmap src = noise(8, 8, kPixTypeRGBA16);
    KRVPixmap dst(5, 3, kPixTypeRGBA16);
    dst.set_colour(KRVColour(0.2));
    const KRVPixmap before(dst);
    const Placement far[] = {{1e9, 1e9, 1e9, 1e9 + 8, 1e9 + 8, 1e9 + 8},
                             {-1e12, 0, -1e12, 8, -1e12 + 8, 8},
                             {0, -50, 0, -42, 8, -42},
                             {1e300, 0, 1e300, 1, 1e300 + 1e290, 1}};
    for (const Placement& p : far) {
        EXPECT_TRUE(draw(src, dst, p, false));
        EXPECT_TRUE(draw(src, dst, p, true));
        EXPECT_TRUE(dst.same_pixels_as(before));
    }
    KRVPixmap empty(0, 0, kPixTypeRGBA8);
    EXPECT_TRUE(draw(empty, dst, {0, 0, 0, 3, 5, 3}, true));
    EXPECT_TRUE(draw(src, empty, {0, 0, 0, 3, 5, 3}, true));
    EXPECT_TRUE(dst.same_pixels_as(before));
    // A target with no pixels of its own.
    struct NoPixels : DirectTarget {
        void clear() override {}
    } none;
    PixmapImage image(&src);
    EXPECT_FALSE(image.compositeAffine(0, 0, 0, 8, 8, 8, none, 0));
    PixmapImage null_image(nullptr);
    PixmapImage target(&dst);
    EXPECT_EQ(null_image.inq_width(), 0);
    EXPECT_TRUE(null_image.compositeAt(0, 0, target));
    EXPECT_TRUE(dst.same_pixels_as(before));
}

TEST_P(AffineBothKernels, LargeSourceIntoSmallTargetShowsTheRightPart) {
    KRVPixmap src = noise(300, 200, kPixTypeRGBA8, 3);
    KRVPixmap dst(10, 6, kPixTypeRGBA8);
    // The source's pixel (120, 50) (column, row from the top) lands on the
    // target's top-left pixel.
    const double x3 = -120, y_top = 6 + 50;
    ASSERT_TRUE(draw(src, dst, {x3, y_top - 200, x3, y_top, x3 + 300, y_top}, false));
    KRVPixmap want(10, 6, kPixTypeRGBA8);
    want.copyRect(src, 120, 50);
    EXPECT_TRUE(dst.same_pixels_as(want));
    // The same placement turned slightly draws only inside the target.
    KRVPixmap turned(10, 6, kPixTypeRGBA8);
    ASSERT_TRUE(draw(src, turned, {x3, y_top - 200, x3 + 3, y_top, x3 + 303, y_top - 4}, true));
}

TEST(AffineComposite, HighQualityShrinkDoesNotAlias) {
    // A one-pixel checkerboard shrunk four times is flat grey when filtered;
    // point-like sampling keeps picking whole black or white cells.
    KRVPixmap board(256, 256, kPixTypeRGBA8);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int v = ((x + y) & 1) ? 255 : 0;
            board.set_sample(x, y, 0, v);
            board.set_sample(x, y, 1, v);
            board.set_sample(x, y, 2, v);
            board.set_sample(x, y, 3, 255);
        }
    }
    struct Case {
        const char* name;
        Placement p;
    };
    // Straight, and turned by about 10 degrees (kept inside the target).
    const Case cases[] = {
        {"straight", {0, 0, 0, 60, 60, 60}},
        {"turned", {20, 8, 10, 60, 62, 70}},
    };
    for (const Case& c : cases) {
        KRVPixmap hq(80, 80, kPixTypeRGBA8);
        KRVPixmap fast(80, 80, kPixTypeRGBA8);
        ASSERT_TRUE(draw(board, hq, c.p, true));
        ASSERT_TRUE(draw(board, fast, c.p, false));
        KRVPixmap hq_inner(24, 24, kPixTypeRGBA8), fast_inner(24, 24, kPixTypeRGBA8);
        hq_inner.copyRect(hq, 28, 28);
        fast_inner.copyRect(fast, 28, 28);
        double hq_spread = 0, fast_spread = 0;
        const double hq_mean = mean_and_spread(hq_inner, 0, &hq_spread);
        mean_and_spread(fast_inner, 0, &fast_spread);
        EXPECT_NEAR(hq_mean, 127.5, 2) << c.name;
        EXPECT_LT(hq_spread, 5) << c.name;
        EXPECT_GT(fast_spread, 20) << c.name << ": the fast mode is expected to alias here";
    }
}

TEST(AffineComposite, HighQualityEnlargementIsSmooth) {
    // A linear ramp enlarged four times stays a ramp (bicubic interpolation
    // reproduces straight lines) and passes through the source samples.
    KRVPixmap ramp(16, 8, kPixTypeRGBA16);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int s = 0; s < 3; ++s) {
                ramp.set_sample(x, y, s, 1000 + 4000 * x);
            }
            ramp.set_sample(x, y, 3, 65535);
        }
    }
    KRVPixmap big(64, 32, kPixTypeRGBA16);
    ASSERT_TRUE(draw(ramp, big, {0, 0, 0, 32, 64, 32}, true));
    for (int x = 0; x < 64; ++x) {
        // Target centre x + 0.5 is source position (x + 0.5) / 4 - 0.5,
        // held to the image at its ends.
        const double at = std::clamp((x + 0.5) / 4 - 0.5, 0.0, 15.0);
        const double want = 1000 + 4000 * at;
        const double slack = (x >= 8 && x < 56) ? 20 : 600;  // ends: edge taps repeat
        EXPECT_NEAR(big.inq_sample(x, 16, 0), want, slack) << x;
    }
    // A single bright pixel enlarged: values fall off smoothly, no block.
    KRVPixmap dot(5, 5, kPixTypeRGBA8);
    dot.set_colour(KRVColour(0, 0, 0, 1));
    dot.set_pixel(2, 2, KRVColour(1.0));
    KRVPixmap blob(40, 40, kPixTypeRGBA8);
    ASSERT_TRUE(draw(dot, blob, {0, 0, 0, 40, 40, 40}, true));
    int big_steps = 0;
    for (int x = 1; x < 40; ++x) {
        if (std::abs(blob.inq_sample(x, 20, 0) - blob.inq_sample(x - 1, 20, 0)) > 60) {
            ++big_steps;
        }
    }
    EXPECT_EQ(big_steps, 0);
    // Enlarged edges stay crisp: a fully covered edge pixel is opaque.
    EXPECT_EQ(blob.inq_sample(0, 0, 3), 255);
    EXPECT_EQ(blob.inq_sample(39, 39, 3), 255);
    EXPECT_GT(blob.inq_sample(20, 20, 0), 200);
}

TEST(AffineComposite, ResultDoesNotDependOnThreadCount) {
    KRVPixmap src = noise(640, 480, kPixTypeRGBA8, 5);
    const Placement p = {40.3, -30.7, -12.2, 420.9, 600.1, 470.4};
    for (bool high : {false, true}) {
        PixelParallel::set_thread_limit(1);
        KRVPixmap one(700, 500, kPixTypeRGBA8);
        ASSERT_TRUE(draw(src, one, p, high));
        PixelParallel::set_thread_limit(0);
        KRVPixmap many(700, 500, kPixTypeRGBA8);
        ASSERT_TRUE(draw(src, many, p, high));
        EXPECT_TRUE(one.same_pixels_as(many)) << high;
    }
}

TEST(AffineComposite, VectorKernelsMatchTheReference) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-40, 140);
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        KRVPixmap src = noise(97, 61, type, 9);
        for (int i = 0; i < 40; ++i) {
            const Placement p = {coord(rng), coord(rng), coord(rng),
                                 coord(rng), coord(rng), coord(rng)};
            for (bool high : {false, true}) {
                KRVPixmap a(100, 90, type), b(100, 90, type);
                a.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                b.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                AffineRenderer::set_use_vector_kernels(false);
                const bool ra = draw(src, a, p, high);
                AffineRenderer::set_use_vector_kernels(true);
                const bool rb = draw(src, b, p, high);
                EXPECT_EQ(ra, rb);
                EXPECT_TRUE(a.same_pixels_as(b))
                    << "case " << i << " type " << type << " high " << high;
            }
        }
    }
}

// Every phase's weights sum to exactly 4096 (flat areas stay flat) and
// follow the Catmull-Rom curve to within rounding; phase 0 is the centre
// tap alone, and phases wrap.
TEST(AffineComposite, CubicWeightsFollowTheCurve) {
    for (int p = 0; p < 1024; ++p) {
        const double t = p / 1024.0;
        const double exact[4] = {(-t * t * t + 2 * t * t - t) / 2,
                                 (3 * t * t * t - 5 * t * t + 2) / 2,
                                 (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2};
        const int16_t* w = AffineKernels::cubic_weights(p);
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 4096) << p;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(w[i], exact[i] * 4096, 2.0) << p << " tap " << i;
        }
        EXPECT_EQ(AffineKernels::cubic_weights(p + 1024), w);
    }
    const int16_t* centre = AffineKernels::cubic_weights(0);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 4096);
}

// A plain translation (one source pixel per target pixel, possibly off by a
// scale error too small for the fixed-point step to show) samples every
// column at the same phase, which the vector kernels take as a special case:
// wholly inside, across the edges, and in runs of every length.
TEST(AffineComposite, TranslatedSamplingMatchesTheReference) {
    struct Case {
        const char* name;
        double dx, dy;  // the image's bottom-left corner in the target
        double scale;   // of the image's width
    };
    const Case cases[] = {
        {"third of a pixel", 3 + 1.0 / 3, 2 - 1.0 / 3, 1},
        {"half a pixel", -2.5, 4.5, 1},
        {"off the left and bottom", -7.77, -5.2, 1},
        {"off the right and top", 20.4, 13.9, 1},
        {"a hair wide", 1.25, 1.75, 1 + 1e-7},
        {"past the whole-pixel tolerance", 4.01, 3, 1},
    };
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        for (int w : {37, 12, 9}) {
            KRVPixmap src = noise(w, 19, type, 30 + w);
            for (const Case& c : cases) {
                const double h = src.inq_height();
                const Placement p = {c.dx, c.dy, c.dx, c.dy + h, c.dx + w * c.scale, c.dy + h};
                for (bool high : {false, true}) {
                    KRVPixmap a(45, 30, type), b(45, 30, type);
                    a.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                    b.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                    AffineRenderer::set_use_vector_kernels(false);
                    ASSERT_TRUE(draw(src, a, p, high));
                    AffineRenderer::set_use_vector_kernels(true);
                    ASSERT_TRUE(draw(src, b, p, high));
                    EXPECT_TRUE(a.same_pixels_as(b))
                        << c.name << " width " << w << " type " << type << " high " << high;
                }
            }
        }
    }
}

// The 8-bit vector kernels take whole blocks of eight inside the image and
// hold taps to the edges elsewhere: spans of every length from every start,
// partly or wholly off the image, with and without the blend, must give the
// reference's samples exactly.
TEST(AffineComposite, VectorSpansMatchTheReferenceAnywhere) {
    const auto sample = AffineKernels::vector_bilinear8();
    const auto blend = AffineKernels::vector_bilinear8_over();
    if (sample == nullptr || blend == nullptr) {
        GTEST_SKIP() << "no vector kernels on this machine";
    }
    KRVPixmap src = noise(37, 23, kPixTypeRGBA8, 4);
    AffineKernels::Source s;
    s.data = src.inq_data_RO();
    s.stride = src.inq_bytes_per_row();
    s.width = src.inq_width();
    s.height = src.inq_height();
    s.limit = std::max(s.width, s.height) + 2.0;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(-12, 50), step(-1.7, 1.7);
    for (int i = 0; i < 300; ++i) {
        AffineKernels::Row row;
        row.ru = at(rng);
        row.rv = at(rng);
        row.ku = step(rng);
        row.kv = i % 5 == 0 ? 0.0 : step(rng);
        row.cx = 0.5;
        row.ahead = i % 2 == 0 ? 0 : 3 * s.stride;
        AffineKernels::prepare(row);
        const int x0 = static_cast<int>(rng() % 9);
        const int n = static_cast<int>(rng() % 41);
        std::vector<uint8_t> want(4 * 41), got(4 * 41, 0);
        AffineKernels::bilinear8(s, row, x0, n, want.data());
        sample(s, row, x0, n, got.data());
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + 4 * n, got.begin())) << "case " << i;
        // Over a target of translucent noise: s + d (255 - alpha) / 255,
        // rounded, on every sample of the span and nothing past it.
        KRVPixmap under = noise(41, 1, kPixTypeRGBA8, 100 + i);
        std::vector<uint8_t> blended(under.inq_data_RO(), under.inq_data_RO() + 4 * 41);
        for (int p = 0; p < n; ++p) {
            const int alpha = want[4 * p + 3];
            for (int c = 0; c < 4; ++c) {
                uint8_t& d = blended[4 * p + c];
                d = static_cast<uint8_t>(
                    std::min<long>(255, want[4 * p + c] + std::lround(d * (255 - alpha) / 255.0)));
            }
        }
        std::vector<uint8_t> fused(under.inq_data_RO(), under.inq_data_RO() + 4 * 41);
        blend(s, row, x0, n, fused.data());
        ASSERT_EQ(blended, fused) << "case " << i;
    }
}

// The same for the 16-bit kernels, which take blocks of eight inside the
// image and hand the rest to the reference.
TEST(AffineComposite, VectorSpans16MatchTheReferenceAnywhere) {
    const auto sample = AffineKernels::vector_bilinear16();
    const auto blend = AffineKernels::vector_bilinear16_over();
    if (sample == nullptr || blend == nullptr) {
        GTEST_SKIP() << "no vector kernels on this machine";
    }
    KRVPixmap src = noise(37, 23, kPixTypeRGBA16, 14);
    AffineKernels::Source s;
    s.data = src.inq_data_RO();
    s.stride = src.inq_bytes_per_row();
    s.width = src.inq_width();
    s.height = src.inq_height();
    s.limit = std::max(s.width, s.height) + 2.0;
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> at(-12, 50), step(-1.7, 1.7);
    for (int i = 0; i < 300; ++i) {
        AffineKernels::Row row;
        row.ru = at(rng);
        row.rv = at(rng);
        row.ku = step(rng);
        row.kv = i % 5 == 0 ? 0.0 : step(rng);
        row.cx = 0.5;
        row.ahead = i % 2 == 0 ? 0 : 3 * s.stride;
        AffineKernels::prepare(row);
        const int x0 = static_cast<int>(rng() % 9);
        const int n = static_cast<int>(rng() % 41);
        std::vector<uint16_t> want(4 * 41), got(4 * 41, 0);
        AffineKernels::bilinear16(s, row, x0, n, want.data());
        sample(s, row, x0, n, got.data());
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + 4 * n, got.begin())) << "case " << i;
        // Over translucent noise: s + d (65535 - alpha) / 65535, rounded.
        KRVPixmap under = noise(41, 1, kPixTypeRGBA16, 200 + i);
        const auto* under16 = reinterpret_cast<const uint16_t*>(under.inq_data_RO());
        std::vector<uint16_t> blended(under16, under16 + 4 * 41);
        for (int p = 0; p < n; ++p) {
            const int alpha = want[4 * p + 3];
            for (int c = 0; c < 4; ++c) {
                uint16_t& d = blended[4 * p + c];
                d = static_cast<uint16_t>(std::min<long>(
                    65535, want[4 * p + c] + std::lround(d * (65535.0 - alpha) / 65535.0)));
            }
        }
        std::vector<uint16_t> fused(under16, under16 + 4 * 41);
        blend(s, row, x0, n, fused.data());
        ASSERT_EQ(blended, fused) << "case " << i;
    }
}

TEST(AffineComposite, OtherFormatsConvertOnTheWay) {
    KRVPixmap grey(3, 2, kPixTypeGrey8);
    grey.set_colour(KRVColour(1.0));
    KRVPixmap target(5, 4, kPixTypeRGBA16);
    PixmapImage image(&grey);
    PixmapImage out(&target);
    ASSERT_TRUE(image.compositeAt(1, 1, out));
    // Rows from the top: the image covers rows 1..2, columns 1..3.
    EXPECT_EQ(target.inq_sample(1, 1, 0), 65535);
    EXPECT_EQ(target.inq_sample(3, 2, 3), 65535);
    EXPECT_EQ(target.inq_sample(0, 1, 3), 0);
    EXPECT_EQ(target.inq_sample(1, 3, 3), 0);
    // Into a target without alpha through the resampling path.
    KRVPixmap half(2, 2, kPixTypeRGBA16);
    half.set_colour(KRVColour(1, 1, 1, 0.5));
    KRVPixmap rgb(4, 4, kPixTypeRGB8);
    PixmapImage half_image(&half);
    PixmapImage rgb_out(&rgb);
    ASSERT_TRUE(half_image.compositeIn(0, 0, 4, 4, rgb_out));
    EXPECT_NEAR(rgb.get_pixel(1, 1).inq_red(), 0.5, 0.01);
    // A 16-bit image drawn into itself, moved by a fraction.
    KRVPixmap self = noise(20, 20, kPixTypeRGBA16);
    PixmapImage self_image(&self);
    EXPECT_TRUE(self_image.compositeAffine(0.5, 0, 0.5, 20, 20.5, 20, self_image, 0));
}

TEST(AffineComposite, DrawAtReplacesCompositeAtBlendsAndClearEmpties) {
    KRVPixmap dot(1, 1, kPixTypeRGBA8);
    dot.set_colour(KRVColour(1, 0, 0, 0.5));
    KRVPixmap target(3, 3, kPixTypeRGBA8);
    target.set_colour(KRVColour(0, 0, 1));
    PixmapImage image(&dot);
    PixmapImage out(&target);
    ASSERT_TRUE(image.drawAt(0, 0, out));       // bottom-left pixel: row 2
    ASSERT_TRUE(image.compositeAt(2, 2, out));  // top-right pixel: row 0
    EXPECT_EQ(target.inq_sample(0, 2, 3), 128) << "replaced, alpha and all";
    EXPECT_EQ(target.inq_sample(0, 2, 2), 0);
    EXPECT_EQ(target.inq_sample(2, 0, 3), 255) << "blended over opaque blue";
    EXPECT_EQ(target.inq_sample(2, 0, 0), 128);
    EXPECT_EQ(target.inq_sample(2, 0, 2), 127);
    // compositeIn scales the whole image into the rectangle.
    KRVPixmap wide(6, 3, kPixTypeRGBA8);
    PixmapImage wide_out(&wide);
    KRVPixmap solid(2, 1, kPixTypeRGBA8);
    solid.set_colour(KRVColour(0, 1, 0));
    PixmapImage solid_image(&solid);
    ASSERT_TRUE(solid_image.compositeIn(1, 1, 4, 1, wide_out));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(wide.inq_sample(x, 1, 3), x >= 1 && x < 5 ? 255 : 0) << x;
        EXPECT_EQ(wide.inq_sample(x, 0, 3), 0);
    }
    out.clear();
    EXPECT_EQ(target.get_pixel(1, 1), KRVColour(0, 0, 0, 0));
    KRVPixmap opaque(2, 2, kPixTypeRGB16);
    opaque.set_colour(KRVColour(1.0));
    PixmapImage(&opaque).clear();
    EXPECT_EQ(opaque.get_pixel(0, 0), KRVColour(0, 0, 0, 1));
}

namespace {

// The vector widths this machine runs: each is checked on its own.
std::vector<int> machine_widths() {
    std::vector<int> widths;
    for (int bits : {256, 512}) {
        if (AffineKernels::inq_machine_vector_bits() >= bits) {
            widths.push_back(bits);
        }
    }
    return widths;
}

// Puts the kernels back to the preferred width when a test ends.
struct WidthLimit {
    explicit WidthLimit(int bits) { AffineKernels::limit_vector_bits(bits); }
    ~WidthLimit() { AffineKernels::limit_vector_bits(AffineKernels::k_preferred_vector_bits); }
};

AffineKernels::Source source_of(const KRVPixmap& src) {
    AffineKernels::Source s;
    s.data = src.inq_data_RO();
    s.stride = src.inq_bytes_per_row();
    s.width = src.inq_width();
    s.height = src.inq_height();
    s.limit = std::max(s.width, s.height) + 2.0;
    return s;
}

// One depth's bilinear spans at the chosen width against the reference
// kernel and PixelRows' blend: every sample of the span, nothing past it.
template <typename T>
void check_spans(
    int bits, PixType type,
    void (*reference)(const AffineKernels::Source&, const AffineKernels::Row&, int, int, T*),
    void (*sample)(const AffineKernels::Source&, const AffineKernels::Row&, int, int, T*),
    void (*blend)(const AffineKernels::Source&, const AffineKernels::Row&, int, int, T*)) {
    constexpr int kMost = 75;
    KRVPixmap src = noise(53, 29, type, 40 + bits);
    const AffineKernels::Source s = source_of(src);
    std::mt19937 rng(static_cast<unsigned>(bits) + sizeof(T));
    std::uniform_real_distribution<double> at(-14, 66), step(-1.7, 1.7);
    for (int i = 0; i < 400; ++i) {
        AffineKernels::Row row;
        row.ru = at(rng);
        row.rv = at(rng);
        row.ku = i % 7 == 0 ? 1.0 : step(rng);
        row.kv = i % 5 == 0 ? 0.0 : step(rng);
        row.cx = 0.5;
        row.ahead = i % 2 == 0 ? 0 : 3 * s.stride;
        AffineKernels::prepare(row);
        const int x0 = static_cast<int>(rng() % 17);
        const int n = static_cast<int>(rng() % (kMost + 1));
        std::vector<T> want(4 * kMost), got(4 * kMost + 4, 0);
        reference(s, row, x0, n, want.data());
        sample(s, row, x0, n, got.data());
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + 4 * n, got.begin()))
            << bits << "-bit vectors, case " << i;
        ASSERT_TRUE(std::all_of(got.begin() + 4 * n, got.end(), [](T v) { return v == 0; }))
            << bits << "-bit vectors wrote past the span, case " << i;
        KRVPixmap under = noise(kMost + 1, 1, type, 300 + i);
        const auto* under_px = reinterpret_cast<const T*>(under.inq_data_RO());
        std::vector<T> blended(under_px, under_px + 4 * (kMost + 1));
        PixelRows::over(reinterpret_cast<const unsigned char*>(want.data()), 4, 8 * sizeof(T), n,
                        reinterpret_cast<unsigned char*>(blended.data()), 4, 8 * sizeof(T));
        std::vector<T> fused(under_px, under_px + 4 * (kMost + 1));
        blend(s, row, x0, n, fused.data());
        ASSERT_EQ(blended, fused) << bits << "-bit vectors, case " << i;
    }
}

}  // namespace

// Each vector width the machine has gives the reference's samples and
// blends exactly, span by span and over whole turned, scaled and moved
// layers; the widths are distinct kernels, so none is left untried.
TEST(AffineComposite, EveryVectorWidthMatchesTheReference) {
    const std::vector<int> widths = machine_widths();
    if (widths.empty()) {
        GTEST_SKIP() << "no vector kernels on this machine";
    }
    if (widths.size() == 2) {
        WidthLimit narrow(256);
        const auto k256 = AffineKernels::vector_bilinear8_over();
        AffineKernels::limit_vector_bits(512);
        EXPECT_NE(AffineKernels::vector_bilinear8_over(), k256);
    }
    {
        WidthLimit none(0);
        EXPECT_EQ(AffineKernels::vector_bilinear8_over(), nullptr);
        EXPECT_EQ(AffineKernels::vector_bilinear16_over(), nullptr);
    }
    for (int bits : widths) {
        WidthLimit limit(bits);
        ASSERT_EQ(AffineKernels::inq_vector_bits(), bits);
        check_spans<uint8_t>(bits, kPixTypeRGBA8, AffineKernels::bilinear8,
                             AffineKernels::vector_bilinear8(),
                             AffineKernels::vector_bilinear8_over());
        check_spans<uint16_t>(bits, kPixTypeRGBA16, AffineKernels::bilinear16,
                              AffineKernels::vector_bilinear16(),
                              AffineKernels::vector_bilinear16_over());
        std::mt19937 rng(21);
        std::uniform_real_distribution<double> coord(-60, 220);
        for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
            KRVPixmap src = noise(150, 97, type, 12);
            for (int i = 0; i < 24; ++i) {
                Placement p = {coord(rng), coord(rng), coord(rng),
                               coord(rng), coord(rng), coord(rng)};
                if (i % 4 == 0) {
                    // Moved a fraction of a pixel at unit scale.
                    const double dx = coord(rng) / 7, dy = coord(rng) / 7;
                    p = {dx, dy, dx, dy + 97, dx + 150, dy + 97};
                }
                for (int flags : {0, int{RenderableImage::kReplace}}) {
                    KRVPixmap a(170, 130, type), b(170, 130, type);
                    a.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                    b.set_colour(KRVColour(0.3, 0.6, 0.9, 0.5));
                    AffineRenderer::set_use_vector_kernels(false);
                    const bool ra = draw(src, a, p, false, flags);
                    AffineRenderer::set_use_vector_kernels(true);
                    const bool rb = draw(src, b, p, false, flags);
                    EXPECT_EQ(ra, rb);
                    EXPECT_TRUE(a.same_pixels_as(b)) << bits << "-bit vectors, case " << i
                                                     << " type " << type << " flags " << flags;
                }
            }
        }
    }
}

// The whole-pixel blends at each vector width the machine has (and none):
// s + d (max - alpha) / max rounded and held to max, over blocks of opaque,
// empty, translucent and mixed pixels, and rows of every length from every
// start, touching nothing past the row.
TEST(AffineComposite, EveryVectorWidthBlendsWholePixelsAsTheFormula) {
    std::vector<int> widths = machine_widths();
    widths.insert(widths.begin(), 0);
    auto pixels = [](PixType type, int n, unsigned seed) {
        // Runs of one kind, so that whole blocks of each kind occur.
        KRVPixmap p = noise(n, 1, type, seed);
        const int maxv = type == kPixTypeRGBA8 ? 255 : 65535;
        std::mt19937 rng(seed);
        for (int x = 0; x < n;) {
            const int kind = static_cast<int>(rng() % 4);
            const int run = 1 + static_cast<int>(rng() % 20);
            for (int end = std::min(n, x + run); x < end; ++x) {
                for (int c = 0; c < 4; ++c) {
                    if (kind == 0) {
                        p.set_sample(x, 0, c, 0);
                    } else if (kind == 1 && c == 3) {
                        p.set_sample(x, 0, c, maxv);
                    }
                }
            }
        }
        return p;
    };
    for (int bits : widths) {
        WidthLimit limit(bits);
        for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
            const double maxv = type == kPixTypeRGBA8 ? 255 : 65535;
            for (int i = 0; i < 200; ++i) {
                const int n = i % 67;
                const int start = i % 5;
                KRVPixmap src = pixels(type, n + start + 1, 50 + i);
                KRVPixmap dst = noise(n + start + 3, 1, type, 900 + i);
                std::vector<double> want;
                for (int x = 0; x < n + start + 3; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        double d = dst.inq_sample(x, 0, c);
                        if (x >= start && x < start + n) {
                            const double s = src.inq_sample(x, 0, c);
                            const double a = src.inq_sample(x, 0, 3);
                            d = std::min(maxv, s + std::round(d * (maxv - a) / maxv));
                        }
                        want.push_back(d);
                    }
                }
                const int bpp = src.inq_bytes_per_pixel();
                if (type == kPixTypeRGBA8) {
                    PixelRows::over_rgba8(src.inq_data_RO() + bpp * start, n,
                                          dst.inq_data() + bpp * start);
                } else {
                    PixelRows::over_rgba16(
                        reinterpret_cast<const uint16_t*>(src.inq_data_RO() + bpp * start), n,
                        reinterpret_cast<uint16_t*>(dst.inq_data() + bpp * start));
                }
                for (int x = 0; x < n + start + 3; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        ASSERT_EQ(dst.inq_sample(x, 0, c), want[4 * x + c])
                            << bits << "-bit vectors, case " << i << " type " << type << " pixel "
                            << x << " sample " << c;
                    }
                }
            }
        }
    }
}
