/*
 * Composes one tile at a time for a tiled image. A tile's column, row and level become a rectangle
 * in output pixels, which a SectionCompositor draws from the splice image. An abort seen in any
 * composition stays in m_aborted, so the caller can ask once, after all tiles are done.
 */
#include "scan/tessary/SpliceTileCreator.h"

#include <cmath>
#include <memory>

#include "platform/krvlib/IntRect.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SectionCompositor.h"

SpliceTileCreator::SpliceTileCreator(const DisplaySpliceImage* image, const Vector2& origin,
                                     AbortPanel* abort)
    : m_splice(image), m_origin(origin), m_abort(abort) {}

SpliceTileCreator::~SpliceTileCreator() = default;

KRVPixmap* SpliceTileCreator::create_tile_for(PixTile* tile, int column, int row) {
    if (tile == nullptr || m_splice == nullptr) {
        return nullptr;
    }
    const int level = tile->inq_level();
    if (inq_derive_upper_levels() && level > 0) {
        return TileCreator::create_tile_for(tile, column, row);
    }
    const TiledMipMap* image = inq_tiled_image();
    if (image == nullptr) {
        return nullptr;
    }
    const int e = tile->inq_edge();
    const int f = tile->inq_tile_width(column);
    const int g = tile->inq_tile_height(row);
    if (f <= 0 || g <= 0) {
        return nullptr;
    }
    // Rows count downwards while y grows upwards, hence the negative y values. With edge 256,
    // column 1, row 0 and level 1 the scale is 2, giving x from 512 to 1024 and y from -512 to 0.
    // The products are formed in 64 bits, so they cannot overflow int before the corner is added.
    const long long scale = 1LL << level;
    const long long x1 = static_cast<long long>(column) * e * scale;
    const long long x2 = (static_cast<long long>(column) * e + f) * scale;
    const long long y1 = -(static_cast<long long>(row) * e + g) * scale;
    const long long y2 = -static_cast<long long>(row) * e * scale;
    // The tiled image's top-left corner in output pixels.
    const Vector2 corner = image->get_frame().inq_top_left() * (image->inq_dpi() / 60.0) + m_origin;
    // The corner is rounded once to whole pixels and added to both ends, so the rounding cannot
    // change the size of the area.
    const long long mx = std::llround(corner.x);
    const long long my = std::llround(corner.y);
    const IntRect area(IntVector2(static_cast<int>(x1 + mx), static_cast<int>(y1 + my)),
                       IntVector2(static_cast<int>(x2 + mx), static_cast<int>(y2 + my)));
    SectionCompositor compositor(*m_splice, area, level, m_abort);
    if (compositor.inq_aborted()) {
        m_aborted = true;
    }
    std::unique_ptr<KRVPixmap> result(compositor.take_result());
    if (!result) {
        return nullptr;
    }
    if (result->inq_width() != f || result->inq_height() != g ||
        result->inq_pixel_type() != tile->inq_pixel_type()) {
        // The output's layout changed since the tiled image was made: the
        // tile still has the layout the tiled image asks for.
        auto fitted = std::make_unique<KRVPixmap>(f, g, tile->inq_pixel_type());
        if (!fitted->inq_is_valid()) {
            return nullptr;
        }
        fitted->copy(*result, 0, 0);
        result = std::move(fitted);
    }
    return result.release();
}
