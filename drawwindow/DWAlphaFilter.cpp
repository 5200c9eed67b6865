/*
 * Copies the last sample of each source pixel into a new one-sample image with the same origin, or
 * fills it with full white when the source has no alpha.
 */
#include "drawwindow/DWAlphaFilter.h"

#include <cstdint>

DWAlphaFilter::~DWAlphaFilter() = default;

std::unique_ptr<PixOpFilter> DWAlphaFilter::clone() const {
    return std::make_unique<DWAlphaFilter>();
}

std::unique_ptr<KRVPixmap> DWAlphaFilter::new_filtered_pixmap(const KRVPixmap& src) const {
    if (!src.inq_is_valid()) {
        return nullptr;
    }
    const int w = src.inq_width();
    const int h = src.inq_height();
    const int bps = src.inq_bits_per_sample();
    auto out = std::make_unique<KRVPixmap>(w, h, 1, bps);
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    out->set_origin(src.inq_origin());
    const int spp = src.inq_samples_per_pixel();
    for (int y = 0; y < h; ++y) {
        // Rows are addressed as 16-bit samples only at that depth; other depths take the byte
        // path.
        if (bps == 16) {
            auto* dst = reinterpret_cast<std::uint16_t*>(out->inq_row(y));
            const auto* row = reinterpret_cast<const std::uint16_t*>(src.inq_row_RO(y));
            for (int x = 0; x < w; ++x) {
                // The index picks the pixel's last sample: with 4 samples per pixel, pixel 2 reads
                // sample 11.
                dst[x] = src.inq_alpha() ? row[x * spp + spp - 1] : 0xffff;
            }
        } else {
            unsigned char* dst = out->inq_row(y);
            const unsigned char* row = src.inq_row_RO(y);
            for (int x = 0; x < w; ++x) {
                dst[x] = src.inq_alpha() ? row[x * spp + spp - 1] : 0xff;
            }
        }
    }
    return out;
}
