/*
 * Smooths an image vertically by reading three neighbouring source rows for each output row. Rows
 * are written to a separate pixmap, never back into the source, so chunks can run on several
 * threads in any order and still see unfiltered neighbours. One template serves both sample
 * depths, and the inherited transform moves the result into place.
 */
#include "platform/rasterkit/PixOpInterlaceFilter.h"

#include <algorithm>
#include <cstdint>

#include "platform/rasterkit/PixelParallel.h"

namespace {

template <typename T>
void filter_row(const T* above, const T* row, const T* below, size_t n, T* out) {
    for (size_t i = 0; i < n; ++i) {
        // The sum is taken in 32 bits because four times 65535 does not fit in 16; the result
        // never exceeds the sample maximum. A lone row of 255 between rows of 0 becomes (510 + 2)
        // >> 2 = 128, and each neighbour becomes (255 + 2) >> 2 = 64.
        out[i] = static_cast<T>((uint32_t{above[i]} + 2u * row[i] + below[i] + 2u) >> 2);
    }
}

}  // namespace

PixOpInterlaceFilter::PixOpInterlaceFilter() = default;

PixOpInterlaceFilter::~PixOpInterlaceFilter() = default;

std::unique_ptr<PixOpFilter> PixOpInterlaceFilter::clone() const {
    return std::make_unique<PixOpInterlaceFilter>(*this);
}

std::unique_ptr<KRVPixmap> PixOpInterlaceFilter::new_filtered_pixmap(const KRVPixmap& src) const {
    if (!src.inq_is_valid()) {
        return nullptr;
    }
    const int h = src.inq_height();
    auto out = std::make_unique<KRVPixmap>(src.inq_width(), h, src.inq_samples_per_pixel(),
                                           src.inq_bits_per_sample());
    if (!out->inq_is_valid()) {
        return nullptr;
    }
    out->set_origin(src.inq_origin());
    out->set_dpi(src.inq_dpi(), src.inq_aspect());
    if (h < 2) {
        out->copy(src, 0, 0);
        return out;
    }
    const size_t samples = static_cast<size_t>(src.inq_width()) * src.inq_samples_per_pixel();
    const bool wide = src.inq_bits_per_sample() == 16;
    PixelParallel::for_range(h, 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Clamping the index makes the top row its own upper neighbour, as the bottom row is
            // its own lower one.
            const unsigned char* above = src.inq_row_RO(std::max(0, y - 1));
            const unsigned char* row = src.inq_row_RO(y);
            const unsigned char* below = src.inq_row_RO(std::min(h - 1, y + 1));
            if (wide) {
                filter_row(reinterpret_cast<const uint16_t*>(above),
                           reinterpret_cast<const uint16_t*>(row),
                           reinterpret_cast<const uint16_t*>(below), samples,
                           reinterpret_cast<uint16_t*>(out->inq_row(y)));
            } else {
                filter_row(above, row, below, samples, out->inq_row(y));
            }
        }
    });
    return out;
}
