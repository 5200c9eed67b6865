/*
 * Default answers for drawing targets: no pixels, no high-quality resampling.
 */
#include "platform/rasterkit/DirectTarget.h"

DirectTarget::~DirectTarget() = default;

KRVPixmap* DirectTarget::inq_target_pixmap() {
    return nullptr;
}

bool DirectTarget::inq_high_quality() const {
    return false;
}
