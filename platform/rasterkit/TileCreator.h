#pragma once
// TileCreator: draws the tiles of a tiled image on demand, for images that
// exist only as a recipe (a composition too large to hold whole).
//
// A TiledMipMap made from a creator asks it for every tile of every level
// (create_tile_for) and tells it which image it serves (set_tiled_image)
// and whether the upper levels are to be derived from the level below
// (set_derive_upper_levels; the tiled image sets it, false until then).
// Subclasses draw the tiles of level 0, and of the upper levels when they
// do not leave those to this base class.

class KRVPixmap;
class PixTile;
class TiledMipMap;

class TileCreator {
  public:
    explicit TileCreator(TiledMipMap* image = nullptr) : m_image(image) {}
    TileCreator(const TileCreator&) = delete;
    TileCreator& operator=(const TileCreator&) = delete;
    virtual ~TileCreator();

    // The tiled image whose tiles this creator draws.
    virtual void set_tiled_image(TiledMipMap* image);
    // A new pixmap (the caller owns it) for tile (column, row) of the tile
    // set `tile` (whose level, tile size and pixel type it must match); null
    // when it cannot be made. The base derives a tile of level 1 or above
    // by averaging the tiles of the level below of the tiled image, and
    // makes nothing for level 0.
    virtual KRVPixmap* create_tile_for(PixTile* tile, int column, int row);
    virtual void set_derive_upper_levels(bool derive);

    TiledMipMap* inq_tiled_image() const { return m_image; }
    bool inq_derive_upper_levels() const { return m_derive; }

  private:
    TiledMipMap* m_image = nullptr;
    bool m_derive = false;
};
