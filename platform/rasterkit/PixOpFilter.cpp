/*
 * Provides the in-place and copying forms on top of each other, so a derived filter must implement
 * one of them itself or the two would call each other endlessly.
 */
#include "platform/rasterkit/PixOpFilter.h"

PixOpFilter::~PixOpFilter() = default;

bool PixOpFilter::transform(KRVPixmap& pixmap) const {
    std::unique_ptr<KRVPixmap> result = new_filtered_pixmap(pixmap);
    if (!result) {
        return false;
    }
    // Read before the move below, which overwrites the pixmap.
    const Vector2 origin = pixmap.inq_origin();
    const double dpi = pixmap.inq_dpi();
    const double aspect = pixmap.inq_aspect();
    pixmap = std::move(*result);
    pixmap.set_origin(origin);
    pixmap.set_dpi(dpi, aspect);
    return true;
}

std::unique_ptr<KRVPixmap> PixOpFilter::transformed_copy(const KRVPixmap& src) const {
    if (!src.inq_is_valid()) {
        return nullptr;
    }
    auto copy = std::make_unique<KRVPixmap>(src);
    if (!copy->inq_is_valid() || !transform(*copy)) {
        return nullptr;
    }
    return copy;
}
