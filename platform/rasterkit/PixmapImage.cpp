/*
 * Presents a pixmap as a drawable image by passing its size on and handing affine drawing to
 * AffineRenderer. Without a pixmap the size is 0 by 0 and clear does nothing.
 */
#include "platform/rasterkit/PixmapImage.h"

#include "platform/rasterkit/AffineRenderer.h"

PixmapImage::PixmapImage(KRVPixmap* pixmap) : m_pixmap(pixmap) {}

PixmapImage::~PixmapImage() = default;

int PixmapImage::inq_width() const {
    return m_pixmap ? m_pixmap->inq_width() : 0;
}

int PixmapImage::inq_height() const {
    return m_pixmap ? m_pixmap->inq_height() : 0;
}

bool PixmapImage::inq_high_quality() const {
    return RenderableImage::inq_high_quality();
}

bool PixmapImage::compositeAffine(double x3, double y3, double x0, double y0, double x1, double y1,
                                  DirectTarget& target, int flags) {
    KRVPixmap* out = target.inq_target_pixmap();
    // A target that offers no pixmap cannot be drawn into here; false is returned before anything
    // is touched.
    if (out == nullptr) {
        return false;
    }
    // Either side can ask for high quality; neither can turn it off for the other.
    const bool high = inq_high_quality() || target.inq_high_quality();
    const auto mode = (flags & kReplace) ? AffineRenderer::kReplace : AffineRenderer::kOver;
    if (m_pixmap == nullptr) {
        // Nothing to draw, but the placement is still checked.
        KRVPixmap none;
        return AffineRenderer::render(none, Vector2(x3, y3), Vector2(x0, y0), Vector2(x1, y1), *out,
                                      high, mode);
    }
    return AffineRenderer::render(*m_pixmap, Vector2(x3, y3), Vector2(x0, y0), Vector2(x1, y1),
                                  *out, high, mode);
}

void PixmapImage::clear() {
    if (m_pixmap != nullptr) {
        // Sets colour and alpha to zero, which an over blend leaves without effect.
        m_pixmap->set_colour(KRVColour(0, 0, 0, 0));
    }
}
