/*
 * Copies a raster view row by row into a new pixmap, then, where the view says its alpha is
 * straight, multiplies the colours by alpha in place, since pixmaps hold premultiplied samples.
 */
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"

#include <cstring>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"

KRVPixmap* KRVImagePixmapHelperFunctions::new_pixmap_from_image(const RasterBuffer& image) {
    if (!image.is_valid()) {
        return nullptr;
    }
    const int w = image.inq_width();
    const int h = image.inq_height();
    const int spp = image.inq_samples_per_pixel();
    const int bps = image.inq_bits_per_sample();
    auto* p = new KRVPixmap(w, h, spp, bps);
    if (!p->inq_is_valid()) {
        delete p;
        return nullptr;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(w) * spp * (bps / 8);
    for (int y = 0; y < h; ++y) {
        std::memcpy(p->inq_row(y), image.row(y), row_bytes);
    }
    if (image.inq_straight_alpha() && image.inq_alpha()) {
        // Alpha is the last sample, so this is both its index and the number of samples to
        // multiply.
        const int colours = spp - 1;
        const unsigned max = bps == 8 ? 255u : 65535u;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                unsigned a = static_cast<unsigned>(p->inq_sample(x, y, colours));
                for (int c = 0; c < colours; ++c) {
                    unsigned v = static_cast<unsigned>(p->inq_sample(x, y, c));
                    // Half of max is added before dividing to round to nearest: at 8 bits, 200
                    // with alpha 128 gives (25600 + 127) / 255 = 100.
                    p->set_sample(
                        x, y, c,
                        static_cast<int>((static_cast<unsigned long long>(v) * a + max / 2) / max));
                }
            }
        }
    }
    return p;
}

KRVStringSet inq_pixmap_readable_file_exts() {
    return ImageFileAccess::readable_extensions();
}
