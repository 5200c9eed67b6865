#pragma once
// PixTile: one level of an image held as a grid of square tiles (a tile
// set), each tile a pixmap made when first locked.
//
// The grid is counted from the image's top-left corner: column c covers the
// pixels x from c x edge, row r the rows from r x edge down; the last
// column and row are narrower when the size is not a multiple of the edge.
// A tile is locked to use its pixmap (lock_tile) and unlocked afterwards;
// its pixmap stays valid while it is locked. Tiles made by a source (read
// from a file, drawn by a tile creator, derived from the level below) may be
// dropped while unlocked when the tiles of the set exceed its memory limit,
// and are made again when next locked; tiles handed in with set_tile stay.
//
// A tile set also carries the placement of its image (resolution and
// origin, as KRVPixmap has them), so that an image made from it sits where
// its source sat. Thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/KRVPixmap.h"

class PixTile {
  public:
    static constexpr int default_edge = 256;

    // Makes the pixmap of tile (column, row): exactly the tile's size and
    // the set's pixel type. Null when it cannot be made.
    using Source = std::function<std::unique_ptr<KRVPixmap>(PixTile& set, int column, int row)>;

    // An empty set of width x height pixels of the given samples and bits,
    // tiles of edge pixels, for mipmap level `level`. Invalid (is_valid
    // false) for sizes below 1, an unknown pixel layout or an edge below 1.
    PixTile(int width, int height, int samples_per_pixel, int bits_per_sample,
            int edge = default_edge, int level = 0);
    // A set over the pixels of a pixmap, whose tiles are views of it (no
    // copy); with take_pixmap the set owns the pixmap. Keeps its placement.
    PixTile(KRVPixmap* pixmap, bool take_pixmap, int edge = default_edge, int level = 0);
    PixTile(const PixTile&) = delete;
    PixTile& operator=(const PixTile&) = delete;
    ~PixTile();

    bool is_valid() const { return m_valid; }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    int inq_samples_per_pixel() const { return m_spp; }
    int inq_bits_per_sample() const { return m_bps; }
    PixType inq_pixel_type() const { return KRVPixmap::pixel_type_of(m_spp, m_bps); }
    bool inq_alpha() const { return m_spp == 2 || m_spp == 4; }
    // The tile edge e, in pixels.
    int inq_edge() const { return m_edge; }
    int inq_level() const { return m_level; }
    int inq_columns() const { return m_columns; }
    int inq_rows() const { return m_rows; }
    // Width of the tiles of a column and height of those of a row.
    int inq_tile_width(int column) const;
    int inq_tile_height(int row) const;

    // The tile's pixmap, made when needed; null outside the grid or when it
    // cannot be made. Pair with unlock_tile.
    KRVPixmap* lock_tile(int column, int row);
    void unlock_tile(int column, int row);
    // Hands in the pixmap of a tile (it must have the tile's size and the
    // set's type); it is kept until the set is destroyed. False otherwise.
    bool set_tile(int column, int row, std::unique_ptr<KRVPixmap> pixmap);

    // Where tiles come from when they are not handed in.
    void set_source(Source source);

    // Copies the pixels [x0, x1) x [y0, y1) (rows from the top) into dest at
    // (dx, dy), converting to dest's type. False when a tile cannot be made.
    bool copy_area_to(int x0, int y0, int x1, int y1, KRVPixmap& dest, int dx, int dy);

    // Placement of the image the set holds.
    void set_dpi(double dpi, double aspect);
    double inq_dpi() const { return m_dpi; }
    double inq_aspect() const { return m_aspect; }
    void set_origin(const Vector2& origin);
    const Vector2& inq_origin() const { return m_origin; }
    bool inq_has_placement() const { return m_placed; }

    // The bound on the bytes of dropable tiles; at least one tile's worth
    // is always kept.
    void set_memory_limit(std::int64_t bytes);
    std::int64_t inq_memory_in_use() const;

    // The overlay of two scans of one drawing on two backing papers: a new
    // tile set (the caller owns it) of this set's size with an alpha
    // channel, or null when the two sets differ in size or layout or a tile
    // cannot be made. For each pixel the largest difference d of a colour
    // sample between the two scans, in 0..255, gives the alpha: opaque up to
    // image_threshold, transparent from alpha_threshold, and falling
    // linearly between; the colour is the mean of the two scans. mode is
    // kept for later kinds of difference; 0 is the only one.
    PixTile* difference(PixTile* other, int image_threshold, int alpha_threshold, int mode);

  private:
    struct Slot {
        std::unique_ptr<KRVPixmap> pixmap;
        int locks = 0;
        bool kept = false;  // handed in: never dropped
        std::uint64_t last_use = 0;
    };
    Slot* slot(int column, int row);
    void drop_idle_tiles();

    bool m_valid = false;
    int m_width = 0;
    int m_height = 0;
    int m_spp = 4;
    int m_bps = 8;
    int m_edge = default_edge;
    int m_level = 0;
    int m_columns = 0;
    int m_rows = 0;
    double m_dpi = 60.0;
    double m_aspect = 1.0;
    Vector2 m_origin;
    bool m_placed = false;

    // Recursive: a source may lock other tiles of the same set.
    mutable std::recursive_mutex m_mutex;
    std::vector<Slot> m_slots;
    Source m_source;
    std::unique_ptr<KRVPixmap> m_owned_whole;
    KRVPixmap* m_whole = nullptr;
    std::int64_t m_limit = 0;
    std::int64_t m_in_use = 0;
    std::uint64_t m_tick = 0;
};
