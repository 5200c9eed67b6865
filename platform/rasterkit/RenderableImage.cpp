/*
 * Reduces the simple placements to the one compositeAffine call that subclasses supply: drawAt
 * adds kReplace, compositeAt fills in the image's own size, and compositeIn turns the rectangle
 * into corners.
 */
#include "platform/rasterkit/RenderableImage.h"

RenderableImage::~RenderableImage() = default;

void RenderableImage::setHighQuality(bool on) {
    m_high_quality = on;
}

bool RenderableImage::inq_high_quality() const {
    return m_high_quality;
}

bool RenderableImage::compositeAt(double x, double y, DirectTarget& target, int flags) {
    // An empty image would give collinear corners, which compositeAffine refuses.
    if (inq_width() <= 0 || inq_height() <= 0) {
        // Nothing to draw; only a target without pixels is an error.
        return target.inq_target_pixmap() != nullptr;
    }
    return compositeIn(x, y, inq_width(), inq_height(), target, flags);
}

bool RenderableImage::drawAt(double x, double y, DirectTarget& target, int flags) {
    return compositeAt(x, y, target, flags | kReplace);
}

bool RenderableImage::compositeIn(double x, double y, double width, double height,
                                  DirectTarget& target, int flags) {
    // Size 30 x 40 at (10, 20) gives (10, 20), (10, 60), (40, 60).
    return compositeAffine(x, y, x, y + height, x + width, y + height, target, flags);
}
