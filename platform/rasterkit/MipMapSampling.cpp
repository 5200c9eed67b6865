#include "platform/rasterkit/MipMapSampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"

void MipMapSampling::box_shrink(const KRVPixmap& src, KRVPixmap& dst) {
    const int sw = src.inq_width();
    const int sh = src.inq_height();
    const int dw = dst.inq_width();
    const int dh = dst.inq_height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh) {
        return;
    }
    // Column spans are the same for every row.
    std::vector<int> col_start(dw + 1);
    for (int x = 0; x <= dw; ++x) {
        col_start[x] = static_cast<int>(static_cast<long long>(x) * sw / dw);
    }
    PixelParallel::for_range(dh, 8, [&](int begin, int end) {
        std::vector<uint16_t> wide(static_cast<std::size_t>(sw) * 4);
        std::vector<uint64_t> sums(static_cast<std::size_t>(dw) * 4);
        std::vector<uint16_t> out(static_cast<std::size_t>(dw) * 4);
        for (int y = begin; y < end; ++y) {
            int r0 = static_cast<int>(static_cast<long long>(y) * sh / dh);
            int r1 = static_cast<int>(static_cast<long long>(y + 1) * sh / dh);
            std::fill(sums.begin(), sums.end(), 0);
            for (int r = r0; r < r1; ++r) {
                PixelRows::load_wide(src.inq_row_RO(r), src.inq_samples_per_pixel(),
                                     src.inq_bits_per_sample(), sw, wide.data());
                for (int x = 0; x < dw; ++x) {
                    for (int sx = col_start[x]; sx < col_start[x + 1]; ++sx) {
                        for (int c = 0; c < 4; ++c) {
                            sums[x * 4 + c] += wide[static_cast<std::size_t>(sx) * 4 + c];
                        }
                    }
                }
            }
            for (int x = 0; x < dw; ++x) {
                uint64_t n = static_cast<uint64_t>(r1 - r0) * (col_start[x + 1] - col_start[x]);
                for (int c = 0; c < 4; ++c) {
                    out[x * 4 + c] = static_cast<uint16_t>((sums[x * 4 + c] + n / 2) / n);
                }
            }
            PixelRows::store_wide(out.data(), dw, dst.inq_row(y), dst.inq_samples_per_pixel(),
                                  dst.inq_bits_per_sample());
        }
    });
}

namespace {

// dst as the part of src from (x0, y0) at unit scale: a copy of the pixels,
// transparent outside src or with its edge pixels repeated.
void copy_part(const KRVPixmap& src, int x0, int y0, KRVPixmap& dst, bool clamp_to_edge) {
    const int sw = src.inq_width();
    const int sh = src.inq_height();
    const int dw = dst.inq_width();
    const int sspp = src.inq_samples_per_pixel();
    const int sbps = src.inq_bits_per_sample();
    const int dspp = dst.inq_samples_per_pixel();
    const int dbps = dst.inq_bits_per_sample();
    const std::ptrdiff_t sbpp = src.inq_bytes_per_pixel();
    const std::ptrdiff_t dbpp = dst.inq_bytes_per_pixel();
    // Columns of dst over src's columns: [a, b).
    const int a = std::clamp(-x0, 0, dw);
    const int b = std::clamp(sw - x0, a, dw);
    PixelParallel::for_range(dst.inq_height(), 8, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            unsigned char* out = dst.inq_row(j);
            int y = y0 + j;
            if (clamp_to_edge) {
                y = std::clamp(y, 0, sh - 1);
            } else if (y < 0 || y >= sh || a == b) {
                // Zero samples are transparent (black without alpha) in
                // every format.
                std::fill(out, out + dw * dbpp, 0);
                continue;
            }
            const unsigned char* row = src.inq_row_RO(y);
            auto repeat = [&](int from, int to, const unsigned char* pixel) {
                for (int i = from; i < to; ++i) {
                    PixelRows::convert(pixel, sspp, sbps, 1, out + i * dbpp, dspp, dbps);
                }
            };
            if (clamp_to_edge) {
                repeat(0, a, row);
                repeat(b, dw, row + (sw - 1) * sbpp);
            } else {
                std::fill(out, out + a * dbpp, 0);
                std::fill(out + b * dbpp, out + dw * dbpp, 0);
            }
            if (b > a) {
                PixelRows::convert(row + std::ptrdiff_t{x0 + a} * sbpp, sspp, sbps, b - a,
                                   out + a * dbpp, dspp, dbps);
            }
        }
    });
}

}  // namespace

void MipMapSampling::sample_parallelogram(const KRVPixmap& src, const Vector2& top_left,
                                          const Vector2& top_right, const Vector2& bottom_left,
                                          KRVPixmap& dst, bool clamp_to_edge) {
    const int sw = src.inq_width();
    const int sh = src.inq_height();
    const int dw = dst.inq_width();
    const int dh = dst.inq_height();
    if (dw <= 0 || dh <= 0) {
        return;
    }
    // A part at unit scale, unturned, whose corners all lie within
    // AffineRenderer's whole-pixel tolerance of whole pixels is copied, as
    // AffineRenderer draws such a placement.
    {
        const double x0 = std::nearbyint(top_left.x);
        const double y0 = std::nearbyint(top_left.y);
        const Vector2 bottom_right = top_right + (bottom_left - top_left);
        auto near = [](double v, double want) {
            return std::fabs(v - want) <= AffineRenderer::kWholePixelTolerance;
        };
        if (sw > 0 && sh > 0 && std::fabs(x0) < 1e9 && std::fabs(y0) < 1e9 &&
            near(top_left.x, x0) && near(top_left.y, y0) && near(top_right.x, x0 + dw) &&
            near(top_right.y, y0) && near(bottom_left.x, x0) && near(bottom_left.y, y0 + dh) &&
            near(bottom_right.x, x0 + dw) && near(bottom_right.y, y0 + dh)) {
            copy_part(src, static_cast<int>(x0), static_cast<int>(y0), dst, clamp_to_edge);
            return;
        }
    }
    const double ux = (top_right.x - top_left.x) / dw;
    const double uy = (top_right.y - top_left.y) / dw;
    const double vx = (bottom_left.x - top_left.x) / dh;
    const double vy = (bottom_left.y - top_left.y) / dh;
    PixelParallel::for_range(dh, 8, [&](int begin, int end) {
        std::vector<uint16_t> out(static_cast<std::size_t>(dw) * 4);
        std::vector<uint16_t> px(4 * 4);
        // One pixel of src in wide form; transparent outside.
        auto fetch = [&](int x, int y, uint16_t* w) {
            if (clamp_to_edge) {
                x = std::clamp(x, 0, sw - 1);
                y = std::clamp(y, 0, sh - 1);
            }
            if (x < 0 || y < 0 || x >= sw || y >= sh) {
                std::fill(w, w + 4, 0);
                return;
            }
            const unsigned char* p =
                src.inq_row_RO(y) + static_cast<std::size_t>(x) * src.inq_bytes_per_pixel();
            PixelRows::load_wide(p, src.inq_samples_per_pixel(), src.inq_bits_per_sample(), 1, w);
        };
        for (int j = begin; j < end; ++j) {
            for (int i = 0; i < dw; ++i) {
                // Source position of this pixel's centre, relative to the
                // centres of the source pixels.
                double sx = top_left.x + (i + 0.5) * ux + (j + 0.5) * vx - 0.5;
                double sy = top_left.y + (i + 0.5) * uy + (j + 0.5) * vy - 0.5;
                uint16_t* o = &out[static_cast<std::size_t>(i) * 4];
                if (!clamp_to_edge && !(sx > -1.0 && sy > -1.0 && sx < sw && sy < sh)) {
                    std::fill(o, o + 4, 0);
                    continue;
                }
                double fx = std::floor(sx);
                double fy = std::floor(sy);
                int x0 = static_cast<int>(fx);
                int y0 = static_cast<int>(fy);
                double ax = sx - fx;
                double ay = sy - fy;
                fetch(x0, y0, &px[0]);
                fetch(x0 + 1, y0, &px[4]);
                fetch(x0, y0 + 1, &px[8]);
                fetch(x0 + 1, y0 + 1, &px[12]);
                for (int c = 0; c < 4; ++c) {
                    double top = px[c] + (px[4 + c] - px[c]) * ax;
                    double bottom = px[8 + c] + (px[12 + c] - px[8 + c]) * ax;
                    // Non-negative, so adding a half and truncating rounds
                    // as lround does, without its library call.
                    o[c] = static_cast<uint16_t>(top + (bottom - top) * ay + 0.5);
                }
            }
            PixelRows::store_wide(out.data(), dw, dst.inq_row(j), dst.inq_samples_per_pixel(),
                                  dst.inq_bits_per_sample());
        }
    });
}
