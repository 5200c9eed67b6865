/*
 * Shrinks pixmaps by averaging blocks, and resamples parallelograms of them bilinearly into a new
 * pixmap or straight over an existing one. For a plain source, sample_parallelogram first tries a
 * whole-pixel copy, and otherwise builds a ringed source and passes it to sample_ringed. Both
 * sample_ringed and lay_ringed turn the corners into a Grid, ask it for runs of at most kChunk
 * points, and have ParallelogramKernels compute the samples, which are then stored, converted or
 * blended. Rows are divided by PixelParallel, and each band works in buffers of its own, so the
 * bands share just the read-only source and write separate rows.
 */
#include "platform/rasterkit/MipMapSampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/rasterkit/AffineRenderer.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/ParallelogramKernels.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"

// Each axis is cut at floor(k * source / destination), so the blocks tile the source with no gap
// or overlap. As dst is no larger than src, each block holds at least one pixel and the division
// by n below cannot be by zero. Empty or enlarging sizes return with dst untouched.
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
    // The extra last entry closes the last span. Shrinking 5 columns to 2 gives 0, 2, 5, so the
    // first pixel averages 2 columns and the second 3. The product is formed in 64 bits because x
    // * sw can exceed an int.
    for (int x = 0; x <= dw; ++x) {
        col_start[x] = static_cast<int>(static_cast<long long>(x) * sw / dw);
    }
    PixelParallel::for_range(dh, 8, [&](int begin, int end) {
        std::vector<uint16_t> wide(static_cast<std::size_t>(sw) * 4);
        // Sums need 64 bits: a 32-bit sum would overflow once a block held more than 65537 samples
        // of 65535.
        std::vector<uint64_t> sums(static_cast<std::size_t>(dw) * 4);
        std::vector<uint16_t> out(static_cast<std::size_t>(dw) * 4);
        for (int y = begin; y < end; ++y) {
            // Rows are cut by the same rule as columns. Since r0 and r1 depend on y alone, a band
            // gives the same result wherever it starts.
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
                    // Adding n / 2 before dividing rounds to nearest, halves up: a sum of 10 over
                    // 4 pixels gives (10 + 2) / 4 = 3.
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
    // The lower bound a keeps the span from turning negative when src lies wholly to one side.
    // With sw 10 and dw 8, x0 = 6 gives [0, 4), x0 = -3 gives [3, 8), and x0 = 20 gives the empty
    // [0, 0).
    const int b = std::clamp(sw - x0, a, dw);
    PixelParallel::for_range(dst.inq_height(), 8, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            unsigned char* out = dst.inq_row(j);
            int y = y0 + j;
            if (clamp_to_edge) {
                // Rows above or below src read its first or last row, so the columns are then
                // handled as for any other row.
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
            // If src lies wholly to the right, a equals dw and the first call fills the row. If it
            // lies wholly to the left, b is 0 and the second call does.
            if (clamp_to_edge) {
                repeat(0, a, row);
                repeat(b, dw, row + (sw - 1) * sbpp);
            } else {
                std::fill(out, out + a * dbpp, 0);
                std::fill(out + b * dbpp, out + dw * dbpp, 0);
            }
            // An empty overlap must be skipped, because x0 + a may then lie outside the source
            // row.
            if (b > a) {
                PixelRows::convert(row + std::ptrdiff_t{x0 + a} * sbpp, sspp, sbps, b - a,
                                   out + a * dbpp, dspp, dbps);
            }
        }
    });
}

// The whole-pixel translation a parallelogram of a grid_w x grid_h grid
// stands for, when it is at unit scale, unturned, and every corner lies
// within AffineRenderer's whole-pixel tolerance of it: *x0, *y0 take the
// top-left corner, as AffineRenderer draws such a placement.
bool whole_pixels(const Vector2& top_left, const Vector2& top_right, const Vector2& bottom_left,
                  int grid_w, int grid_h, int* x0, int* y0) {
    // A NaN corner fails the comparisons below and so counts as not whole. The 1e9 bound keeps the
    // casts to int in range and leaves room for the one-pixel shift that sample_ringed adds.
    const double x = std::nearbyint(top_left.x);
    const double y = std::nearbyint(top_left.y);
    // The fourth corner is implied by the other three, whose deviations add up in it. It is
    // therefore tested too: three corners just within the tolerance can put this one outside.
    const Vector2 bottom_right = top_right + (bottom_left - top_left);
    auto near = [](double v, double want) {
        return std::fabs(v - want) <= AffineRenderer::kWholePixelTolerance;
    };
    if (std::fabs(x) < 1e9 && std::fabs(y) < 1e9 && near(top_left.x, x) && near(top_left.y, y) &&
        near(top_right.x, x + grid_w) && near(top_right.y, y) && near(bottom_left.x, x) &&
        near(bottom_left.y, y + grid_h) && near(bottom_right.x, x + grid_w) &&
        near(bottom_right.y, y + grid_h)) {
        *x0 = static_cast<int>(x);
        *y0 = static_cast<int>(y);
        return true;
    }
    return false;
}

// Pixels sampled per pass into a row buffer.
constexpr int kChunk = 512;

// The result points into ringed and owns nothing, so ringed must outlive it. Its width and height
// count the ring.
ParallelogramKernels::Source source_of(const KRVPixmap& ringed) {
    ParallelogramKernels::Source s;
    s.data = ringed.inq_data_RO();
    s.stride = ringed.inq_bytes_per_row();
    s.width = ringed.inq_width();
    s.height = ringed.inq_height();
    s.bits = ringed.inq_bits_per_sample();
    return s;
}

// The grid_w x grid_h samples of the parallelogram: pixel (i, j) takes the
// point top_left + (i + 1/2) across + (j + 1/2) down - (1/2, 1/2), in the
// image's pixels with centres on whole numbers (found as the kernels find
// it, term by term).
struct Grid {
    Vector2 origin;
    double ux, uy, vx, vy;
    // The steps are the edges divided by the grid size, so both sizes must be above zero; the
    // callers return early otherwise. An edge 100 source pixels long over 200 columns gives a step
    // of half a pixel.
    Grid(const Vector2& top_left, const Vector2& top_right, const Vector2& bottom_left, int grid_w,
         int grid_h)
        : origin(top_left),
          ux((top_right.x - top_left.x) / grid_w),
          uy((top_right.y - top_left.y) / grid_w),
          vx((bottom_left.x - top_left.x) / grid_h),
          vy((bottom_left.y - top_left.y) / grid_h) {}
    // The n points of row j from column i.
    ParallelogramKernels::Row row(int i, int j, int n) const {
        ParallelogramKernels::Row r;
        r.x_origin = origin.x;
        r.x_step = ux;
        // The row's share is kept apart from the origin and the column step because the kernels
        // add the three terms in a fixed order. Folding them together here could change the last
        // bit of a sample.
        r.x_row = (j + 0.5) * vx;
        r.y_origin = origin.y;
        r.y_step = uy;
        r.y_row = (j + 0.5) * vy;
        // The start column is passed on and the origin is not moved to it, so a point has the same
        // coordinates whichever run it falls in.
        r.first = i;
        r.n = n;
        return r;
    }
};

}  // namespace

// A source depth other than 16 bits becomes 8. When there is no memory the invalid pixmap itself
// is returned, so callers must test inq_is_valid() before sampling.
std::unique_ptr<KRVPixmap> MipMapSampling::make_ringed(const KRVPixmap& src, bool clamp_to_edge) {
    const int w = std::max(0, src.inq_width()), h = std::max(0, src.inq_height());
    const int bits = src.inq_bits_per_sample() == 16 ? 16 : 8;
    std::unique_ptr<KRVPixmap> ringed = KRVPixmap::make_unset(w + 2, h + 2, 4, bits);
    if (!ringed->inq_is_valid()) {
        return ringed;
    }
    const std::ptrdiff_t bpp = ringed->inq_bytes_per_pixel();
    // Source row y goes to ringed row y + 1, one pixel in from the left. This loop and set_ring
    // together write the whole pixmap.
    PixelParallel::for_range(h, 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            PixelRows::convert(src.inq_row_RO(y), src.inq_samples_per_pixel(),
                               src.inq_bits_per_sample(), w, ringed->inq_row(y + 1) + bpp, 4, bits);
        }
    });
    // An empty source has no edge pixels to repeat, so its ring is made transparent whatever was
    // asked.
    set_ring(*ringed, clamp_to_edge && w > 0 && h > 0);
    return ringed;
}

void MipMapSampling::set_ring(KRVPixmap& ringed, bool clamp_to_edge) {
    const int w = ringed.inq_width() - 2, h = ringed.inq_height() - 2;
    if (w < 0 || h < 0) {
        return;
    }
    const std::size_t bpp = ringed.inq_bytes_per_pixel();
    const std::size_t row_bytes = static_cast<std::size_t>(w + 2) * bpp;
    if (!clamp_to_edge || w == 0 || h == 0) {
        std::memset(ringed.inq_row(0), 0, row_bytes);
        std::memset(ringed.inq_row(h + 1), 0, row_bytes);
        // The top and bottom rows are cleared already, so inner rows need just their first and
        // last pixel cleared; the pixels between belong to the source.
        for (int y = 1; y <= h; ++y) {
            unsigned char* row = ringed.inq_row(y);
            std::memset(row, 0, bpp);
            std::memset(row + (w + 1) * bpp, 0, bpp);
        }
        return;
    }
    // The sides must be done before the top and bottom rows. Those are copied whole from their
    // neighbours and so pick up the corners from the side pixels set here. With w = 3, pixel 0
    // takes pixel 1 and pixel 4 takes pixel 3.
    for (int y = 1; y <= h; ++y) {
        unsigned char* row = ringed.inq_row(y);
        std::memcpy(row, row + bpp, bpp);
        std::memcpy(row + (w + 1) * bpp, row + w * bpp, bpp);
    }
    std::memcpy(ringed.inq_row(0), ringed.inq_row(1), row_bytes);
    std::memcpy(ringed.inq_row(h + 1), ringed.inq_row(h), row_bytes);
}

// An empty dst counts as success. The copy path needs no ringed pixmap, so running out of memory
// can stop only the sampled path, and does so before dst is written.
bool MipMapSampling::sample_parallelogram(const KRVPixmap& src, const Vector2& top_left,
                                          const Vector2& top_right, const Vector2& bottom_left,
                                          KRVPixmap& dst, bool clamp_to_edge) {
    const int dw = dst.inq_width();
    const int dh = dst.inq_height();
    if (dw <= 0 || dh <= 0) {
        return true;
    }
    // A part at unit scale, unturned, whose corners all lie within
    // AffineRenderer's whole-pixel tolerance of whole pixels is copied, as
    // AffineRenderer draws such a placement.
    int x0 = 0, y0 = 0;
    // An empty src must not reach copy_part, which would clamp to row or column -1. It goes
    // through a ringed source that is all transparent ring instead.
    if (src.inq_width() > 0 && src.inq_height() > 0 &&
        whole_pixels(top_left, top_right, bottom_left, dw, dh, &x0, &y0)) {
        copy_part(src, x0, y0, dst, clamp_to_edge);
        return true;
    }
    std::unique_ptr<KRVPixmap> ringed = make_ringed(src, clamp_to_edge);
    if (!ringed->inq_is_valid()) {
        return false;
    }
    sample_ringed(*ringed, top_left, top_right, bottom_left, dst);
    return true;
}

void MipMapSampling::sample_ringed(const KRVPixmap& ringed, const Vector2& top_left,
                                   const Vector2& top_right, const Vector2& bottom_left,
                                   KRVPixmap& dst) {
    const int dw = dst.inq_width();
    const int dh = dst.inq_height();
    if (dw <= 0 || dh <= 0) {
        return;
    }
    // Copied as sample_parallelogram copies: the ring holds what lies
    // outside, and copy_part repeats it beyond.
    int x0 = 0, y0 = 0;
    // Source pixel (0, 0) is ringed pixel (1, 1), hence the shift by one. Clamping is right for
    // both kinds of ring, because the pixels being repeated are the ring's own.
    if (whole_pixels(top_left, top_right, bottom_left, dw, dh, &x0, &y0)) {
        copy_part(ringed, x0 + 1, y0 + 1, dst, true);
        return;
    }
    const ParallelogramKernels::Source s = source_of(ringed);
    const Grid grid(top_left, top_right, bottom_left, dw, dh);
    const int dspp = dst.inq_samples_per_pixel();
    const int dbits = dst.inq_bits_per_sample();
    const int dbpp = dst.inq_bytes_per_pixel();
    // Samples of the ringed source's own colour-and-alpha depth go straight
    // into the row; others through the wide form.
    const bool straight = dspp == 4 && dbits == s.bits;
    PixelParallel::for_range(dh, 4, [&](int begin, int end) {
        // The wide buffer stays empty when samples go straight into the row.
        std::vector<uint16_t> wide(straight ? 0 : static_cast<std::size_t>(kChunk) * 4);
        for (int j = begin; j < end; ++j) {
            unsigned char* row = dst.inq_row(j);
            for (int i = 0; i < dw; i += kChunk) {
                const int n = std::min(kChunk, dw - i);
                const ParallelogramKernels::Row points = grid.row(i, j, n);
                // Narrowing is asked for just when the source has 8 bits, so the kernel writes 4
                // bytes a pixel for 8-bit rows and 8 for 16-bit rows, matching dbpp.
                if (straight) {
                    ParallelogramKernels::sample(s, points, s.bits == 8,
                                                 row + std::ptrdiff_t{i} * dbpp);
                } else {
                    ParallelogramKernels::sample(s, points, false, wide.data());
                    PixelRows::store_wide(wide.data(), n, row + std::ptrdiff_t{i} * dbpp, dspp,
                                          dbits);
                }
            }
        }
    });
}

void MipMapSampling::lay_ringed(const KRVPixmap& ringed, const Vector2& top_left,
                                const Vector2& top_right, const Vector2& bottom_left, int grid_w,
                                int grid_h, const IntVector2& at, KRVPixmap& dst, bool replace) {
    const int dw = dst.inq_width();
    const int dh = dst.inq_height();
    if (grid_w <= 0 || grid_h <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    // The grid's columns and rows that fall on dst, in 64 bits: the grid
    // may lie anywhere.
    auto within = [](std::int64_t v, int most) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, most));
    };
    // The grid's columns [i0, i1) land on dst columns at.x + i. With dw 10 and grid_w 20, at.x =
    // -5 gives [5, 15) and at.x = 4 gives [0, 6). A grid wholly off dst gives an empty span and
    // returns below.
    const int i0 = within(-std::int64_t{at.x}, grid_w);
    const int i1 = within(std::int64_t{dw} - at.x, grid_w);
    const int j0 = within(-std::int64_t{at.y}, grid_h);
    const int j1 = within(std::int64_t{dh} - at.y, grid_h);
    if (i0 >= i1 || j0 >= j1) {
        return;
    }
    // A whole-pixel part samples exactly the pixels sample_ringed copies.
    Vector2 tl = top_left, tr = top_right, bl = bottom_left;
    int x0 = 0, y0 = 0;
    // Snapped corners make the steps exactly 1 and 0, so each point falls on a pixel centre with
    // weight 0. Left unsnapped, a tiny offset within the tolerance would mix in a little of the
    // neighbouring pixels.
    if (whole_pixels(tl, tr, bl, grid_w, grid_h, &x0, &y0)) {
        tl = Vector2(x0, y0);
        tr = Vector2(x0 + grid_w, y0);
        bl = Vector2(x0, y0 + grid_h);
    }
    const ParallelogramKernels::Source s = source_of(ringed);
    // The grid is built from its full size, not the clipped part, so clipping changes which points
    // are computed but not where they lie.
    const Grid grid(tl, tr, bl, grid_w, grid_h);
    const int dspp = dst.inq_samples_per_pixel();
    const int dbits = dst.inq_bits_per_sample();
    const int dbpp = dst.inq_bytes_per_pixel();
    // The samples at the ringed source's depth, as the grid's pixmap holds
    // them.
    const bool narrow = s.bits == 8;
    const bool straight = dspp == 4 && dbits == s.bits;
    PixelParallel::for_range(j1 - j0, 4, [&](int begin, int end) {
        // One run of samples, held on the band's stack. It is sized for 16-bit samples; narrowed
        // ones fill half of it and are read through bytes.
        alignas(64) uint16_t samples[kChunk * 4];
        const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
        for (int j = j0 + begin; j < j0 + end; ++j) {
            unsigned char* row = dst.inq_row(at.y + j);
            for (int i = i0; i < i1; i += kChunk) {
                const int n = std::min(kChunk, i1 - i);
                unsigned char* out = row + (std::ptrdiff_t{at.x} + i) * dbpp;
                ParallelogramKernels::sample(s, grid.row(i, j, n), narrow, samples);
                // Replacing ignores what dst holds and just converts the type. Otherwise the
                // samples are blended, by the direct forms when dst has the source's layout and by
                // the general one for other types.
                if (replace) {
                    PixelRows::convert(bytes, 4, s.bits, n, out, dspp, dbits);
                } else if (straight && narrow) {
                    PixelRows::over_rgba8(bytes, n, out);
                } else if (straight) {
                    PixelRows::over_rgba16(samples, n, reinterpret_cast<uint16_t*>(out));
                } else {
                    PixelRows::over(bytes, 4, s.bits, n, out, dspp, dbits);
                }
            }
        }
    });
}
