/*
 * Reduces an image to one sample per pixel. new_filtered_pixmap makes the output and picks the
 * sample type, and value_rows does the work row by row.
 */
#include "drawwindow/DWValueFilter.h"

#include <algorithm>
#include <cstdint>

DWValueFilter::~DWValueFilter() = default;

std::unique_ptr<PixOpFilter> DWValueFilter::clone() const {
    return std::make_unique<DWValueFilter>();
}

namespace {

template <class T>
void value_rows(const KRVPixmap& src, KRVPixmap& out) {
    const int spp = src.inq_samples_per_pixel();
    // The alpha is taken to be the last sample: with four samples 10, 200, 30, 255 and alpha, only
    // the first three are compared and 200 is written.
    const int colours = src.inq_alpha() ? spp - 1 : spp;
    for (int y = 0; y < src.inq_height(); ++y) {
        auto* dst = reinterpret_cast<T*>(out.inq_row(y));
        const auto* row = reinterpret_cast<const T*>(src.inq_row_RO(y));
        for (int x = 0; x < src.inq_width(); ++x) {
            const T* px = row + x * spp;
            // At least one sample is compared, because max_element on an empty range would return
            // a pointer past it.
            dst[x] = *std::max_element(px, px + std::max(colours, 1));
        }
    }
}

}  // namespace

std::unique_ptr<KRVPixmap> DWValueFilter::new_filtered_pixmap(const KRVPixmap& src) const {
    if (!src.inq_is_valid()) {
        return nullptr;
    }
    auto out = std::make_unique<KRVPixmap>(src.inq_width(), src.inq_height(), 1,
                                           src.inq_bits_per_sample());
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    out->set_origin(src.inq_origin());
    if (src.inq_bits_per_sample() == 16) {
        value_rows<std::uint16_t>(src, *out);
    } else {
        value_rows<unsigned char>(src, *out);
    }
    return out;
}
