// Row blends between formats and the parts of images that mipmaps sample:
// the direct paths must give exactly what the general ones give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

KRVPixmap noise(int w, int h, PixType type, unsigned seed) {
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
    const KRVPixmap src = noise(23, 17, kPixTypeRGBA8, 21);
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
