/*
 * Makes a tile by finding the tile set one level down in the served image and averaging the pixels
 * the tile covers; level 0 has nothing below it.
 */
#include "platform/rasterkit/TileCreator.h"

#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TiledMipMap.h"

TileCreator::~TileCreator() = default;

void TileCreator::set_tiled_image(TiledMipMap* image) {
    m_image = image;
}

void TileCreator::set_derive_upper_levels(bool derive) {
    m_derive = derive;
}

KRVPixmap* TileCreator::create_tile_for(PixTile* tile, int column, int row) {
    if (tile == nullptr || m_image == nullptr || tile->inq_level() < 1) {
        return nullptr;
    }
    PixTile* below = m_image->get_pixtile_at_index(tile->inq_level() - 1);
    if (below == nullptr) {
        return nullptr;
    }
    // release() passes ownership to the caller.
    return TiledMipMap::derive_tile(*below, *tile, column, row).release();
}
