/*
 * Multiplies premultiplied samples by a fixed-point factor, in place and row by row over threads.
 * The transform first makes sure there is an alpha channel, then turns the factor into 1/65536
 * units and lets scale_row handle 8-bit or 16-bit samples.
 */
#include "platform/rasterkit/PixOpApplyAlphaFactor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rasterkit/PixOpConvertType.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Scales a row of premultiplied pixels whose last sample is alpha by the
// factor in 1/65536, rounding; colour is held to the new alpha.
template <typename T>
void scale_row(T* px, int n, int spp, uint64_t factor, uint32_t maxv) {
    for (int i = 0; i < n; ++i, px += spp) {
        // Adding 32768, half a unit, before the shift rounds to nearest: alpha 201 at factor 0.5
        // (32768) gives 101. At factor 2, alpha 200 would give 400 and is held to 255.
        const uint32_t a = static_cast<uint32_t>(
            std::min<uint64_t>(maxv, (uint64_t{px[spp - 1]} * factor + 32768) >> 16));
        px[spp - 1] = static_cast<T>(a);
        for (int c = 0; c < spp - 1; ++c) {
            // Alpha has to be scaled first because its new value is the cap here; colour above
            // alpha would break the premultiplied form.
            px[c] = static_cast<T>(std::min<uint64_t>(a, (uint64_t{px[c]} * factor + 32768) >> 16));
        }
    }
}

}  // namespace

PixOpApplyAlphaFactor::PixOpApplyAlphaFactor(double factor) : m_factor(factor) {}

PixOpApplyAlphaFactor::~PixOpApplyAlphaFactor() = default;

std::unique_ptr<PixOpFilter> PixOpApplyAlphaFactor::clone() const {
    return std::make_unique<PixOpApplyAlphaFactor>(*this);
}

std::unique_ptr<KRVPixmap> PixOpApplyAlphaFactor::new_filtered_pixmap(const KRVPixmap& src) const {
    return transformed_copy(src);
}

bool PixOpApplyAlphaFactor::transform(KRVPixmap& pixmap) const {
    if (!pixmap.inq_is_valid() || !std::isfinite(m_factor) || m_factor < 0) {
        return false;
    }
    // This comes before the test for a factor of 1, so even that factor leaves the pixmap with
    // alpha.
    if (!pixmap.inq_alpha()) {
        // Colour gains alpha as 4 samples, grey as 2.
        const int spp = pixmap.inq_samples_per_pixel() == 3 ? 4 : 2;
        if (!PixOpConvertType(spp, pixmap.inq_bits_per_sample()).transform(pixmap)) {
            return false;
        }
    }
    if (m_factor == 1.0) {
        return true;
    }
    // The factor in 1/65536, held where no sample can overflow 64 bits.
    const uint64_t factor =
        static_cast<uint64_t>(std::llround(std::min(m_factor, 65536.0) * 65536.0));
    // Read again after the conversion, which may have changed the sample count.
    const int spp = pixmap.inq_samples_per_pixel();
    const int w = pixmap.inq_width();
    const bool wide = pixmap.inq_bits_per_sample() == 16;
    PixelParallel::for_range(pixmap.inq_height(), 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            if (wide) {
                scale_row(reinterpret_cast<uint16_t*>(pixmap.inq_row(y)), w, spp, factor, 65535);
            } else {
                scale_row(pixmap.inq_row(y), w, spp, factor, 255);
            }
        }
    });
    return true;
}
