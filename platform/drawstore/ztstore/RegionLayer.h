#pragma once
// RegionLayer: one region layer of a drawing, a label raster plus a region
// table.
//
// The raster holds one 16-bit region id per pixel (ZT_NO_REGION for none) in
// 64 x 64 tiles, bottom-up: tile (tx, ty) covers x 64tx ... 64tx+63 and y
// 64ty ... 64ty+63. A tile of one label is stored as that value alone (a
// line tile without line pixels is such a tile of ZT_NO_REGION); every tile
// keeps the sorted ids in it (its summary). Tile pixels outside the drawing
// read as ZT_NO_REGION and count for nothing.
//
// The table maps an id (0 ... 65534) to its colour, half-open bounds, pixel
// count and the ascending indices of the tiles holding it. Colour lives in
// the table, not in the pixels, so recolouring a region is O(1). Ids not in
// use are on a free list; new_region reuses the lowest first.
//
// Cross-layer state (adjacency caches) lives in the entries but is managed by
// RegionLayerSet. Not thread-safe: a layer is used from one thread at a time.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/IntRect.h"

class RegionLayer {
  public:
    enum Kind { paint_kind = 0, line_kind = 1, reg_kind = 2 };
    static constexpr int tile_shift = 6;
    static constexpr int tile_size = 1 << tile_shift;
    static constexpr int tile_area = tile_size * tile_size;

    struct Entry {
        bool in_use = false;
        zt_lcolour colour = ZT_NO_LCOLOUR;
        IntRect bounds;
        int64_t count = 0;
        std::vector<int> tiles;
        // Adjacency caches (sorted ids, valid flags), kept by RegionLayerSet.
        mutable bool same_valid = false;
        mutable bool cross_valid = false;
        mutable std::vector<zt_region> same_adjacent;
        mutable std::vector<zt_region> cross_adjacent;
    };

    // A horizontal run [x0, x1) of one id in one row.
    struct LabelRun {
        int x0;
        int x1;
        zt_region id;
    };

    // A w x h layer with no region (a paint layer made so is incomplete until
    // built). Negative sizes count as 0.
    RegionLayer(int w, int h, Kind kind);

    // Replaces the whole layer: rows[y] lists the runs of row y (sorted,
    // disjoint, inside [0, w)); ids 0 ... colours.size()-1 get those colours
    // and must each hold a pixel. Tiles are built on several threads.
    void build(const std::vector<std::vector<LabelRun>>& rows,
               const std::vector<zt_lcolour>& colours);

    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    Kind inq_kind() const { return m_kind; }

    // The id at (x, y); ZT_NO_REGION outside the layer.
    zt_region label_at(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return ZT_NO_REGION;
        }
        const Tile& t =
            m_tiles[static_cast<size_t>((y >> tile_shift) * m_tiles_x + (x >> tile_shift))];
        if (t.px.empty()) {
            return t.uniform;
        }
        return t
            .px[static_cast<size_t>(((y & (tile_size - 1)) << tile_shift) | (x & (tile_size - 1)))];
    }

    // The ids of row y from x0 up to x1 (exclusive) into out, as label_at
    // gives them (ZT_NO_REGION outside the layer), read tile by tile.
    void read_row(int y, int x0, int x1, zt_region* out) const;

    bool region_exists(zt_region r) const { return r < m_table.size() && m_table[r].in_use; }
    // The entry of r, null when r does not exist.
    const Entry* inq_entry(zt_region r) const { return region_exists(r) ? &m_table[r] : nullptr; }
    // Existing ids, ascending.
    std::vector<zt_region> inq_regions() const;
    int inq_num_regions() const { return m_num_regions; }
    // One past the highest id the table has room for.
    int inq_table_size() const { return static_cast<int>(m_table.size()); }
    const std::set<zt_region>& inq_free_list() const { return m_free; }

    // A new empty region of that colour: the lowest free id, else the next
    // id; ZT_NO_REGION when all 65535 ids are in use. It holds no pixel until
    // write_label gives it one.
    zt_region new_region(zt_lcolour colour);
    // False for an id that does not exist.
    bool set_region_colour(zt_region r, zt_lcolour colour);
    // Gives pixel (x, y) the id (an existing id or ZT_NO_REGION), keeping
    // counts, bounds, tile lists and summaries; a region left without pixels
    // is deleted and its id freed. False (nothing changed) outside the layer
    // or for an unknown id. Adjacency caches are left to the caller
    // (RegionLayerSet::invalidate_area).
    bool write_label(int x, int y, zt_region id);
    // write_label for many pixels (x, y) at once, tile by tile: the same
    // result, with each tile's summary and each region's bounds brought up
    // to date once. Pixels outside the layer are skipped; false (nothing
    // changed) for an unknown id.
    bool write_labels(const std::vector<std::pair<int, int>>& pixels, zt_region id);
    // A run [x0, x1) of row y.
    struct LabelRow {
        int y;
        int x0;
        int x1;
    };
    // write_labels for the pixels of runs: the same result as for the same
    // pixels one by one, without listing them.
    bool write_runs(const std::vector<LabelRow>& runs, zt_region id);

    int inq_tiles_x() const { return m_tiles_x; }
    int inq_tiles_y() const { return m_tiles_y; }
    int inq_num_tiles() const { return static_cast<int>(m_tiles.size()); }
    // Tile t's rectangle clipped to the layer.
    IntRect inq_tile_rect(int t) const;
    bool tile_is_uniform(int t) const { return m_tiles[static_cast<size_t>(t)].px.empty(); }
    zt_region tile_uniform_value(int t) const { return m_tiles[static_cast<size_t>(t)].uniform; }
    // Tile t's 64 x 64 pixels (row-major from its bottom-left corner), null
    // for a tile stored as one value.
    const zt_region* tile_pixels(int t) const {
        const Tile& tile = m_tiles[static_cast<size_t>(t)];
        return tile.px.empty() ? nullptr : tile.px.data();
    }
    // The ids in tile t, ascending.
    const std::vector<zt_region>& tile_summary(int t) const {
        return m_tiles[static_cast<size_t>(t)].ids;
    }
    // Indices of the tiles overlapping r (clipped), ascending.
    std::vector<int> tiles_in_rect(const IntRect& r) const;

    // Checks every invariant of the raster and the table: ids below 65535,
    // each label listed, counts, bounds, tile lists, summaries and uniform
    // tiles matching the raster, the free list exactly the unused ids, and a
    // paint layer labelling every pixel. False with the first fault in why.
    bool validate(std::string* why) const;

    // Byte-for-byte equality of raster and table (adjacency caches aside).
    bool same_content(const RegionLayer& o) const;

    // Undo support. Between begin_journal and end_journal every tile is
    // copied before its first change (copy on write) and the table is kept
    // as it was at begin_journal, so that an edit's before and after states
    // cost the tiles it touched plus the table.
    struct Tile {
        zt_region uniform = ZT_NO_REGION;
        std::vector<zt_region> px;  // empty when uniform
        std::vector<zt_region> ids;
    };
    struct Snapshot {
        std::vector<int> tile_indices;  // ascending
        std::vector<Tile> tiles;
        std::vector<Entry> table;
        std::set<zt_region> free;
        int num_regions = 0;
    };
    void begin_journal();
    // Ends the journal: before and after get the touched tiles and the
    // table as they were and are; changed_box the pixels written. Answers
    // whether anything changed.
    bool end_journal(Snapshot* before, Snapshot* after, IntRect* changed_box);
    // Puts the snapshot's tiles and table back (adjacency caches dropped).
    void restore(const Snapshot& s);

  private:
    // length pixels of one tile row from offset (row << tile_shift | x).
    struct Span {
        int offset;
        int length;
    };
    // The work of write_labels, tile by tile, ascending.
    void write_spans(const std::map<int, std::vector<Span>>& by_tile, zt_region id);
    void materialise(Tile& t, int tile_index);
    void recompute_bounds(zt_region r);

    int m_width = 0;
    int m_height = 0;
    Kind m_kind = paint_kind;
    int m_tiles_x = 0;
    int m_tiles_y = 0;
    std::vector<Tile> m_tiles;
    std::vector<Entry> m_table;
    std::set<zt_region> m_free;
    int m_num_regions = 0;
    bool m_journal = false;
    std::vector<char> m_saved;
    Snapshot m_journal_before;
    IntRect m_journal_box;
};
