/*
 * Builds the converted image in a fresh pixmap that first takes over the source's origin and
 * resolution. Nearly every conversion is handed whole to KRVPixmap::copy; just the cut from 16 to
 * 8 bits has a loop here, split by rows over threads. In-place use goes through the base class
 * unless the type already matches.
 */
#include "platform/rasterkit/PixOpConvertType.h"

#include <cstring>
#include <vector>

#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/PixelRows.h"

PixOpConvertType::PixOpConvertType(int samples_per_pixel, int bits_per_sample, bool round)
    : m_spp(samples_per_pixel), m_bps(bits_per_sample), m_round(round) {}

PixOpConvertType::~PixOpConvertType() = default;

std::unique_ptr<PixOpFilter> PixOpConvertType::clone() const {
    return std::make_unique<PixOpConvertType>(*this);
}

std::unique_ptr<KRVPixmap> PixOpConvertType::new_filtered_pixmap(const KRVPixmap& src) const {
    if (!src.inq_is_valid() || KRVPixmap::pixel_type_of(m_spp, m_bps) < 0) {
        return nullptr;
    }
    auto out = std::make_unique<KRVPixmap>(src.inq_width(), src.inq_height(), m_spp, m_bps);
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    out->set_origin(src.inq_origin());
    out->set_dpi(src.inq_dpi(), src.inq_aspect());
    // Only an unrounded 16 to 8 bit change falls through; the round flag has no effect on other
    // depths.
    if (m_round || src.inq_bits_per_sample() != 16 || m_bps != 8) {
        out->copy(src, 0, 0);
        return out;
    }
    // Truncating 16 to 8 bits: keep each sample's high byte, then change the
    // layout at 8 bits.
    const int w = src.inq_width();
    const int sspp = src.inq_samples_per_pixel();
    PixelParallel::for_range(src.inq_height(), 16, [&](int begin, int end) {
        // Declared inside the lambda so that each chunk of rows has its own buffer and threads
        // never share one.
        std::vector<unsigned char> high(static_cast<size_t>(w) * sspp);
        for (int y = begin; y < end; ++y) {
            const auto* s = reinterpret_cast<const uint16_t*>(src.inq_row_RO(y));
            for (size_t i = 0; i < high.size(); ++i) {
                // For example 0x12FF gives 0x12, where rounding would give 0x13.
                high[i] = static_cast<unsigned char>(s[i] >> 8);
            }
            PixelRows::convert(high.data(), sspp, 8, w, out->inq_row(y), m_spp, 8);
        }
    });
    return out;
}

bool PixOpConvertType::transform(KRVPixmap& pixmap) const {
    if (pixmap.inq_is_valid() && pixmap.inq_samples_per_pixel() == m_spp &&
        pixmap.inq_bits_per_sample() == m_bps) {
        return true;
    }
    return PixOpFilter::transform(pixmap);
}
