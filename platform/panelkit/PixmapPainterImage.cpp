/*
 * Wraps a pixmap as a PainterImage, pointing at its own pixels when a painter can read them and at
 * a converted copy otherwise. Any early exit leaves the default view, whose null data makes
 * is_valid() false.
 */
#include "platform/panelkit/PixmapPainterImage.h"

#include "platform/rasterkit/KRVPixmap.h"

namespace {

// The view only borrows the pixels, so p must outlive it.
PainterImage view_of(const KRVPixmap& p, int channels, bool premultiplied) {
    PainterImage image;
    image.width = p.inq_width();
    image.height = p.inq_height();
    image.channels = channels;
    image.bytes_per_row = static_cast<int>(p.inq_bytes_per_row());
    image.data = p.inq_data_RO();
    image.premultiplied = premultiplied;
    return image;
}

}  // namespace

PixmapPainterImage::PixmapPainterImage(const KRVPixmap* pixmap) {
    if (!pixmap || !pixmap->inq_is_valid() || pixmap->is_empty()) {
        return;
    }
    switch (pixmap->inq_pixel_type()) {
        case kPixTypeRGBA8:
            // Four-channel pixels already hold colour multiplied by alpha, so the view must say so
            // or alpha would be applied twice.
            m_image = view_of(*pixmap, 4, true);
            return;
        case kPixTypeRGB8:
            m_image = view_of(*pixmap, 3, false);
            return;
        case kPixTypeGrey8:
            m_image = view_of(*pixmap, 1, false);
            return;
        default:
            break;
    }
    // Kept as a member because m_image points into its pixels.
    m_converted =
        std::make_unique<KRVPixmap>(pixmap->inq_width(), pixmap->inq_height(), kPixTypeRGBA8);
    if (!m_converted->inq_is_valid()) {
        m_converted.reset();
        return;
    }
    m_converted->copy(*pixmap, 0, 0);
    m_image = view_of(*m_converted, 4, true);
}

// Defined here, where KRVPixmap is a complete type that unique_ptr can delete.
PixmapPainterImage::~PixmapPainterImage() = default;
