/*
 * Estimates a drawing's pixel memory for the store's cache limit. At 1000 x 1000 with a grey image
 * and 3 layers that is 1 + 2 * 4 = 9 million bytes.
 */
#include "platform/drawstore/ztstore/DrawingLoader.h"

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

DrawingLoader::~DrawingLoader() = default;

std::size_t DrawingLoader::pixel_bytes(const Drawing& d) const {
    // Widened before multiplying, so that large sides do not overflow int.
    const std::size_t area =
        static_cast<std::size_t>(d.inq_width()) * static_cast<std::size_t>(d.inq_height());
    std::size_t bytes = d.inq_grey_pixmap() ? area : 0;
    if (const RegionLayerSet* layers = d.inq_layers()) {
        // Labels are 16 bits; the ink owners one more raster of them.
        bytes += area * 2 * static_cast<std::size_t>(layers->inq_num_layers() + 1);
    }
    return bytes;
}
