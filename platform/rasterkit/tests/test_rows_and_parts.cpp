// Row blends between formats and the parts of images that mipmaps sample:
// the direct paths must give exactly what the general ones give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMapSampling.h"
#include "platform/rasterkit/PixelRows.h"

namespace {

// Premultiplied 8-bit colour and alpha, with runs of opaque and empty
// pixels among translucent ones.
std::vector<uint8_t> premultiplied_noise(int n, std::mt19937& rng) {
    std::vector<uint8_t> px(4 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int kind = static_cast<int>(rng() % 8);
        const int a = kind < 2 ? 255 : (kind < 4 ? 0 : static_cast<int>(rng() % 256));
        for (int c = 0; c < 3; ++c) {
            px[4 * i + c] = static_cast<uint8_t>(rng() % (a + 1));
        }
        px[4 * i + 3] = static_cast<uint8_t>(a);
    }
    return px;
}

KRVPixmap noise_rows_and_parts(int w, int h, PixType type, unsigned seed) {
    KRVPixmap p(w, h, type);
    std::mt19937 rng(seed);
    const int maxv = p.inq_bits_per_sample() == 8 ? 255 : 65535;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = static_cast<int>(rng() % (maxv + 1));
            for (int s = 0; s < 4; ++s) {
                p.set_sample(x, y, s, s == 3 ? a : static_cast<int>(rng() % (a + 1)));
            }
        }
    }
    return p;
}

}  // namespace

// 8-bit colour and alpha over 8-bit colour has a path of its own; it must
// equal the blend through the 16-bit wide form for runs of every length,
// and leave the bytes past the run alone.
TEST(PixelRows, ColourAndAlphaOverColourMatchesTheWideBlend) {
    std::mt19937 rng(3);
    for (int n = 0; n <= 40; ++n) {
        const std::vector<uint8_t> src = premultiplied_noise(n, rng);
        std::vector<uint8_t> dst(3 * static_cast<size_t>(n) + 8);
        for (uint8_t& v : dst) {
            v = static_cast<uint8_t>(rng() % 256);
        }
        std::vector<uint16_t> ws(4 * static_cast<size_t>(n) + 4), wd(ws.size());
        PixelRows::load_wide(src.data(), 4, 8, n, ws.data());
        PixelRows::load_wide(dst.data(), 3, 8, n, wd.data());
        PixelRows::over(reinterpret_cast<const unsigned char*>(ws.data()), 4, 16, n,
                        reinterpret_cast<unsigned char*>(wd.data()), 4, 16);
        std::vector<uint8_t> want(dst);
        PixelRows::store_wide(wd.data(), n, want.data(), 3, 8);
        PixelRows::over(src.data(), 4, 8, n, dst.data(), 3, 8);
        ASSERT_EQ(dst, want) << "run of " << n;
    }
}

// A part at unit scale within the whole-pixel tolerance of whole pixels is
// the source's pixels moved (transparent outside, or the edge repeated);
// beyond the tolerance it is resampled, which on noise changes pixels.
TEST(MipMapSampling, WholePixelPartsAreCopied) {
    const double tol = AffineRenderer::kWholePixelTolerance;
    struct Case {
        const char* name;
        int x0, y0;      // the whole-pixel top-left corner in the source
        double dx, dy;   // added to every corner
        double stretch;  // added to the right-hand corners' x
        bool copied;
    };
    const Case cases[] = {
        {"inside", 3, 2, 0, 0, 0, true},
        {"1/512 off", 3, 2, 1.0 / 512, -1.0 / 512, 0, true},
        {"at the tolerance", 3, 2, -tol, tol, 0, true},
        {"wider by the tolerance", 3, 2, 0, 0, tol, true},
        {"past the top-left", -4, -3, 1.0 / 512, 0, 0, true},
        {"past the bottom-right", 12, 9, 0, 1.0 / 512, 0, true},
        {"wholly outside", 40, 2, 0, 0, 0, true},
        {"beyond the tolerance", 3, 2, 1.5 * tol, 0, 0, false},
        {"wider beyond", 3, 2, 0, 0, 1.5 * tol, false},
    };
    const KRVPixmap src = noise_rows_and_parts(23, 17, kPixTypeRGBA8, 21);
    const int w = 15, h = 11;
    for (PixType out_type : {kPixTypeRGBA8, kPixTypeRGBA16, kPixTypeRGB8}) {
        for (bool clamp : {false, true}) {
            for (const Case& c : cases) {
                KRVPixmap dst(w, h, out_type);
                dst.set_colour(KRVColour(0.3, 0.2, 0.1, 1));
                const Vector2 tl(c.x0 + c.dx, c.y0 + c.dy);
                MipMapSampling::sample_parallelogram(src, tl, tl + Vector2(w + c.stretch, 0),
                                                     tl + Vector2(0, h), dst, clamp);
                KRVPixmap want(w, h, out_type);
                const unsigned char clear[4] = {0, 0, 0, 0};
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        int sx = c.x0 + x, sy = c.y0 + y;
                        if (clamp) {
                            sx = std::clamp(sx, 0, src.inq_width() - 1);
                            sy = std::clamp(sy, 0, src.inq_height() - 1);
                        }
                        const bool in =
                            sx >= 0 && sy >= 0 && sx < src.inq_width() && sy < src.inq_height();
                        PixelRows::convert(in ? src.inq_row_RO(sy) + 4 * sx : clear, 4, 8, 1,
                                           want.inq_row(y) + x * want.inq_bytes_per_pixel(),
                                           want.inq_samples_per_pixel(),
                                           want.inq_bits_per_sample());
                    }
                }
                EXPECT_EQ(dst.same_pixels_as(want), c.copied)
                    << c.name << " type " << out_type << " clamp " << clamp;
            }
        }
    }
}

namespace {

// The parallelogram sampling as it stood before its rows went to vector
// kernels, kept here as the rule they must hold to: a double-precision
// bilinear sample of the 16-bit wide form at each pixel centre,
// transparent outside src (or its edge repeated), rounded half up; a part
// within a hair of whole pixels at unit scale copied.
void sample_before(const KRVPixmap& src, const Vector2& top_left, const Vector2& top_right,
                   const Vector2& bottom_left, KRVPixmap& dst, bool clamp_to_edge) {
    const int sw = src.inq_width(), sh = src.inq_height();
    const int dw = dst.inq_width(), dh = dst.inq_height();
    const double wx = std::nearbyint(top_left.x), wy = std::nearbyint(top_left.y);
    auto near = [](double v, double want) {
        return std::fabs(v - want) <= AffineRenderer::kWholePixelTolerance;
    };
    const Vector2 bottom_right = top_right + (bottom_left - top_left);
    const bool whole = near(top_left.x, wx) && near(top_left.y, wy) && near(top_right.x, wx + dw) &&
                       near(top_right.y, wy) && near(bottom_left.x, wx) &&
                       near(bottom_left.y, wy + dh) && near(bottom_right.x, wx + dw) &&
                       near(bottom_right.y, wy + dh);
    const double ux = (top_right.x - top_left.x) / dw, uy = (top_right.y - top_left.y) / dw;
    const double vx = (bottom_left.x - top_left.x) / dh, vy = (bottom_left.y - top_left.y) / dh;
    std::vector<uint16_t> out(static_cast<std::size_t>(dw) * 4);
    auto fetch = [&](int x, int y, uint16_t* w) {
        if (clamp_to_edge) {
            x = std::clamp(x, 0, sw - 1);
            y = std::clamp(y, 0, sh - 1);
        }
        if (x < 0 || y < 0 || x >= sw || y >= sh) {
            std::fill(w, w + 4, 0);
            return;
        }
        PixelRows::load_wide(
            src.inq_row_RO(y) + static_cast<std::size_t>(x) * src.inq_bytes_per_pixel(),
            src.inq_samples_per_pixel(), src.inq_bits_per_sample(), 1, w);
    };
    for (int j = 0; j < dh; ++j) {
        for (int i = 0; i < dw; ++i) {
            if (whole) {
                fetch(static_cast<int>(wx) + i, static_cast<int>(wy) + j, &out[4 * i]);
                continue;
            }
            const double sx = top_left.x + (i + 0.5) * ux + (j + 0.5) * vx - 0.5;
            const double sy = top_left.y + (i + 0.5) * uy + (j + 0.5) * vy - 0.5;
            uint16_t* o = &out[static_cast<std::size_t>(i) * 4];
            if (!clamp_to_edge && !(sx > -1.0 && sy > -1.0 && sx < sw && sy < sh)) {
                std::fill(o, o + 4, 0);
                continue;
            }
            const double fx = std::floor(sx), fy = std::floor(sy);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const double ax = sx - fx, ay = sy - fy;
            uint16_t px[16];
            fetch(x0, y0, &px[0]);
            fetch(x0 + 1, y0, &px[4]);
            fetch(x0, y0 + 1, &px[8]);
            fetch(x0 + 1, y0 + 1, &px[12]);
            for (int c = 0; c < 4; ++c) {
                const double top = px[c] + (px[4 + c] - px[c]) * ax;
                const double bottom = px[8 + c] + (px[12 + c] - px[8 + c]) * ax;
                o[c] = static_cast<uint16_t>(top + (bottom - top) * ay + 0.5);
            }
        }
        PixelRows::store_wide(out.data(), dw, dst.inq_row(j), dst.inq_samples_per_pixel(),
                              dst.inq_bits_per_sample());
    }
}

// The largest difference between two pixmaps of one type, sample by sample.
int largest_difference(const KRVPixmap& a, const KRVPixmap& b) {
    int most = 0;
    for (int y = 0; y < a.inq_height(); ++y) {
        for (int x = 0; x < a.inq_width(); ++x) {
            for (int s = 0; s < a.inq_samples_per_pixel(); ++s) {
                most = std::max(most, std::abs(a.inq_sample(x, y, s) - b.inq_sample(x, y, s)));
            }
        }
    }
    return most;
}

// Placements of a 37 x 29 source into a 61 x 47 pixmap, as parts of
// enlarged, shrunk and turned images come: corners in source pixels.
struct RowsAndPartsPlacement {
    const char* name;
    Vector2 top_left, top_right, bottom_left;
};

std::vector<RowsAndPartsPlacement> placements() {
    const double turn = 0.52;  // radians
    const Vector2 a(std::cos(turn), std::sin(turn)), d(-std::sin(turn), std::cos(turn));
    return {
        {"enlarged 2.8 times", Vector2(5.3, 4.1), Vector2(5.3 + 61 / 2.8, 4.1),
         Vector2(5.3, 4.1 + 47 / 2.8)},
        {"shrunk", Vector2(-3.7, -2.2), Vector2(-3.7 + 61 * 1.7, -2.2),
         Vector2(-3.7, -2.2 + 47 * 1.7)},
        {"turned and enlarged", Vector2(10.2, 1.5), Vector2(10.2, 1.5) + a * 25.0,
         Vector2(10.2, 1.5) + d * 19.0},
        {"turned, mostly outside", Vector2(30.5, 20.25), Vector2(30.5, 20.25) + a * 70.0,
         Vector2(30.5, 20.25) + d * 55.0},
        {"a third of a pixel off unit scale", Vector2(-10.33, -7.67), Vector2(-10.33 + 61, -7.67),
         Vector2(-10.33, -7.67 + 47)},
        {"mirrored and squeezed", Vector2(36.1, 28.6), Vector2(36.1 - 30.5, 28.6),
         Vector2(36.1, 28.6 - 9.4)},
        {"wholly outside", Vector2(80.5, 3.2), Vector2(120.5, 3.2), Vector2(80.5, 40.2)},
        {"within a hair of whole pixels", Vector2(-4 + 1.0 / 512, 3), Vector2(57 + 1.0 / 512, 3),
         Vector2(-4 + 1.0 / 512, 50)},
    };
}

}  // namespace

// The resampled parts of enlarged, shrunk and turned images are those of
// the double-precision rule to the last bit, with the vector kernels and
// with the reference ones, whatever the source's and the part's kinds of
// pixels and whether the edges fade or repeat.
TEST(MipMapSampling, ResampledPartsFollowTheDoublePrecisionRule) {
    struct Kinds {
        PixType src, dst;
    };
    const Kinds kinds[] = {
        {kPixTypeRGBA8, kPixTypeRGBA8},  {kPixTypeRGBA16, kPixTypeRGBA16},
        {kPixTypeRGB8, kPixTypeRGBA8},   {kPixTypeRGBA8, kPixTypeRGBA16},
        {kPixTypeRGBA16, kPixTypeRGBA8}, {kPixTypeGreyAlpha8, kPixTypeGreyAlpha8},
        {kPixTypeGrey16, kPixTypeRGB16},
    };
    const bool vector_before = AffineRenderer::inq_use_vector_kernels();
    for (const Kinds& k : kinds) {
        const KRVPixmap src = noise_rows_and_parts(37, 29, k.src, 7);
        for (const RowsAndPartsPlacement& p : placements()) {
            for (bool clamp : {false, true}) {
                KRVPixmap want(61, 47, k.dst);
                sample_before(src, p.top_left, p.top_right, p.bottom_left, want, clamp);
                for (bool vector : {true, false}) {
                    AffineRenderer::set_use_vector_kernels(vector);
                    KRVPixmap got(61, 47, k.dst);
                    ASSERT_TRUE(MipMapSampling::sample_parallelogram(src, p.top_left, p.top_right,
                                                                     p.bottom_left, got, clamp));
                    EXPECT_EQ(largest_difference(got, want), 0)
                        << p.name << ", types " << k.src << " to " << k.dst << ", clamp " << clamp
                        << (vector ? ", vector" : ", reference");
                }
            }
        }
    }
    AffineRenderer::set_use_vector_kernels(vector_before);
}

// Laying a part's samples over a pixmap (as a frame's layers are laid, band
// by band of its rows) gives exactly the part made whole and laid over it
// there; replacing writes the samples alone; only what falls on the pixmap
// is touched.
TEST(MipMapSampling, LaidPartsMatchTheMadePartLaidOver) {
    for (PixType type : {kPixTypeRGBA8, kPixTypeRGBA16}) {
        const KRVPixmap src = noise_rows_and_parts(37, 29, type, 11);
        const std::unique_ptr<KRVPixmap> ringed = MipMapSampling::make_ringed(src, false);
        ASSERT_TRUE(ringed->inq_is_valid());
        for (const RowsAndPartsPlacement& p : placements()) {
            KRVPixmap part(61, 47, type);
            MipMapSampling::sample_ringed(*ringed, p.top_left, p.top_right, p.bottom_left, part);
            for (const IntVector2& at :
                 {IntVector2(0, 0), IntVector2(9, -13), IntVector2(-20, 30), IntVector2(200, 5)}) {
                for (bool replace : {false, true}) {
                    const KRVPixmap under = noise_rows_and_parts(70, 60, type, 5);
                    KRVPixmap want(under);
                    if (replace) {
                        want.copy(part, at);
                    } else {
                        want.composite(part, at);
                    }
                    // Whole, and in bands of rows that each stand for part
                    // of the pixmap.
                    for (int rows : {60, 7}) {
                        KRVPixmap got(under);
                        for (int y0 = 0; y0 < 60; y0 += rows) {
                            const int n = std::min(rows, 60 - y0);
                            KRVPixmap band(70, n, got.inq_samples_per_pixel(),
                                           got.inq_bits_per_sample(), got.inq_row(y0), false,
                                           got.inq_bytes_per_row());
                            MipMapSampling::lay_ringed(*ringed, p.top_left, p.top_right,
                                                       p.bottom_left, 61, 47,
                                                       IntVector2(at.x, at.y - y0), band, replace);
                        }
                        EXPECT_TRUE(got.same_pixels_as(want))
                            << p.name << " at " << at.x << ", " << at.y << " type " << type
                            << (replace ? " replacing" : " over") << " rows " << rows;
                    }
                }
            }
        }
    }
}
