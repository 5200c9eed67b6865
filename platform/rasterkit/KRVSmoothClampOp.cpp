/*
 * Maps tones in place through a lookup table. transform evaluates the curve in transfer once for
 * each value a sample can hold, then apply_row puts the pixels through the table row by row. The
 * curve works on 0 to 1, so 8 and 16 bits share it and differ just in table size and scale.
 */
#include "platform/rasterkit/KRVSmoothClampOp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rasterkit/PixelParallel.h"

namespace {

// Applies a lookup table to the colour samples of a row; with alpha, to the
// straight colour, premultiplying again afterwards.
template <typename T>
void apply_row(T* px, int n, int spp, bool alpha, const std::vector<T>& lut, uint32_t maxv) {
    const int colours = alpha ? spp - 1 : spp;
    for (int i = 0; i < n; ++i, px += spp) {
        if (!alpha) {
            for (int c = 0; c < colours; ++c) {
                px[c] = lut[px[c]];
            }
            continue;
        }
        const uint32_t a = px[spp - 1];
        // Transparent pixels have no straight colour, and the division below would be by zero.
        if (a == 0) {
            continue;
        }
        for (int c = 0; c < colours; ++c) {
            // With 8 bits, sample 64 under alpha 128 gives (16320 + 64) / 128 = 128; if the table
            // makes that 255, the sample becomes 128, white at this alpha. The limit keeps a
            // sample above its alpha from indexing past the table. At 16 bits the largest sum,
            // 4294868992, still fits in 32 bits.
            const uint32_t straight = std::min(maxv, (px[c] * maxv + a / 2) / a);
            px[c] = static_cast<T>((uint64_t{lut[straight]} * a + maxv / 2) / maxv);
        }
    }
}

}  // namespace

KRVSmoothClampOp::KRVSmoothClampOp(int threshold, int line_level)
    : m_threshold(std::clamp(threshold, 0, 255)), m_line_level(std::clamp(line_level, 0, 255)) {}

KRVSmoothClampOp::~KRVSmoothClampOp() = default;

std::unique_ptr<PixOpFilter> KRVSmoothClampOp::clone() const {
    return std::make_unique<KRVSmoothClampOp>(*this);
}

double KRVSmoothClampOp::transfer(double v) const {
    const double t = m_threshold / 255.0;
    // Written as a negation so that NaN also ends here.
    if (!(v < t)) {
        return 1.0;  // also threshold 0
    }
    const double k = std::min(m_line_level, m_threshold) / 255.0;
    if (v < k) {
        return std::max(0.0, v);
    }
    // The shoulder: a cubic that leaves the strokes' straight line with its
    // slope and meets white flat, rising throughout.
    const double h = t - k;
    const double d = 1.0 - k;
    // h is above 0 here: were k equal to t, the tests above would have returned. For threshold 230
    // and line level 128, byte 179 gives s = 0.5 and comes out at about 204.
    const double s = (v - k) / h;
    return k + s * (h + s * ((3.0 * d - 2.0 * h) + s * (h - 2.0 * d)));
}

std::unique_ptr<KRVPixmap> KRVSmoothClampOp::new_filtered_pixmap(const KRVPixmap& src) const {
    return transformed_copy(src);
}

bool KRVSmoothClampOp::transform(KRVPixmap& pixmap) const {
    if (!pixmap.inq_is_valid()) {
        return false;
    }
    const bool wide = pixmap.inq_bits_per_sample() == 16;
    const uint32_t maxv = wide ? 65535 : 255;
    const int spp = pixmap.inq_samples_per_pixel();
    const bool alpha = pixmap.inq_alpha();
    const int w = pixmap.inq_width();
    if (wide) {
        std::vector<uint16_t> lut(65536);
        // The counter is wider than the sample type, which would wrap at maxv and never end the
        // loop.
        for (uint32_t v = 0; v <= maxv; ++v) {
            lut[v] = static_cast<uint16_t>(std::lround(transfer(v / 65535.0) * 65535.0));
        }
        PixelParallel::for_range(pixmap.inq_height(), 16, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                // The cast relies on the 2-byte alignment KRVPixmap demands of 16-bit cells and
                // strides.
                apply_row(reinterpret_cast<uint16_t*>(pixmap.inq_row(y)), w, spp, alpha, lut, maxv);
            }
        });
    } else {
        std::vector<uint8_t> lut(256);
        for (uint32_t v = 0; v <= maxv; ++v) {
            lut[v] = static_cast<uint8_t>(std::lround(transfer(v / 255.0) * 255.0));
        }
        // Rows are independent and the table is only read from here on, so the split cannot change
        // the result.
        PixelParallel::for_range(pixmap.inq_height(), 16, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                apply_row(pixmap.inq_row(y), w, spp, alpha, lut, maxv);
            }
        });
    }
    return true;
}
