/*
 * Copies the odd rows of a second pixmap over those of the pixmap being transformed, in place,
 * with the rows shared out over threads. The second pixmap is only read.
 */
#include "platform/rasterkit/PixOpAddInterlace.h"

#include <algorithm>

#include "platform/rasterkit/PixelParallel.h"

PixOpAddInterlace::PixOpAddInterlace(const KRVPixmap* second_field) : m_second(second_field) {}

PixOpAddInterlace::~PixOpAddInterlace() = default;

// The copy holds the same m_second pointer, so that pixmap must outlive the clones as well.
std::unique_ptr<PixOpFilter> PixOpAddInterlace::clone() const {
    return std::make_unique<PixOpAddInterlace>(*this);
}

std::unique_ptr<KRVPixmap> PixOpAddInterlace::new_filtered_pixmap(const KRVPixmap& src) const {
    return transformed_copy(src);
}

bool PixOpAddInterlace::transform(KRVPixmap& pixmap) const {
    if (m_second == nullptr || !m_second->inq_is_valid() || !pixmap.inq_is_valid()) {
        return false;
    }
    if (m_second == &pixmap) {
        return true;  // weaving a frame with itself changes nothing
    }
    const int w = std::min(pixmap.inq_width(), m_second->inq_width());
    const int rows = std::min(pixmap.inq_height(), m_second->inq_height());
    // Rounding down keeps y below rows: 5 rows give 2 copies, rows 1 and 3, and a single row gives
    // none.
    const int odd_rows = rows / 2;  // rows 1, 3, ... below `rows`
    // copyRect would split every row over the threads; one row each here.
    PixelParallel::for_range(odd_rows, 64, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const int y = 2 * i + 1;
            pixmap.copyRect(*m_second, 0, y, w, 1, 0, y);
        }
    });
    return true;
}
