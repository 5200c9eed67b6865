/*
 * Stores a raster of region ids in square tiles, beside a table with each region's colour, pixel
 * count, bounds and tile list. A tile is either a single value, with px empty and the value in
 * uniform, or a full px array; its ids list is sorted. build fills both sides from runs, and the
 * write methods keep them in step and put the id of an emptied region on m_free. Between
 * begin_journal and end_journal a tile is copied before its first change, which yields the
 * snapshots that restore puts back.
 */
#include "platform/drawstore/ztstore/RegionLayer.h"

#include <algorithm>
#include <map>
#include <sstream>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/rasterkit/PixelParallel.h"

namespace {

// One region's share of one tile. build gathers these in parallel and adds them to the table
// afterwards on one thread.
struct TileStat {
    zt_region id;
    int64_t count;
    IntRect bounds;
};

// Adds the pixels x0 to x1 - 1 of row y to a half-open box. An empty box is replaced, so that its
// old coordinates do not leak in. Adding 3 to 5 in row 7 gives x 3..5 and y 7..8; adding 2 to 4 in
// row 9 widens that to x 2..5 and y 7..10. The IntRect arguments run y2, y1, x1, x2.
void grow(IntRect& b, int x0, int x1, int y) {
    if (b.rect_is_empty()) {
        b = IntRect(y + 1, y, x0, x1);
        return;
    }
    b.x1 = std::min(b.x1, x0);
    b.x2 = std::max(b.x2, x1);
    b.y1 = std::min(b.y1, y);
    b.y2 = std::max(b.y2, y + 1);
}

// Sets n labels to v.
void fill_labels(zt_region* p, size_t n, zt_region v) {
    size_t i = 0;
#ifdef __SSE2__
    const __m128i eight = _mm_set1_epi16(static_cast<short>(v));
    // Stores eight 16-bit labels at a time, unaligned because p may start anywhere in a row. For n
    // = 20 two stores write 16 labels and the plain loop below writes the other 4; without SSE2
    // that loop does it all.
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), eight);
    }
#endif
    for (; i < n; ++i) {
        p[i] = v;
    }
}

// The table as a snapshot keeps it: restoring drops the adjacency caches,
// so they are not copied.
std::vector<RegionLayer::Entry> table_without_caches(const std::vector<RegionLayer::Entry>& table) {
    std::vector<RegionLayer::Entry> out(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // Fields are copied one by one, so a field added to Entry has to be added here too, or
        // restoring a snapshot loses its value.
        out[i].in_use = table[i].in_use;
        out[i].colour = table[i].colour;
        out[i].bounds = table[i].bounds;
        out[i].count = table[i].count;
        out[i].tiles = table[i].tiles;
    }
    return out;
}

void unite(IntRect& b, const IntRect& o) {
    if (o.rect_is_empty()) {
        return;
    }
    if (b.rect_is_empty()) {
        b = o;
        return;
    }
    b.expand_boundary_to_fit(o);
}

}  // namespace

RegionLayer::RegionLayer(int w, int h, Kind kind)
    : m_width(std::max(0, w)), m_height(std::max(0, h)), m_kind(kind) {
    // Rounds up, so a partly filled tile at the right or top edge gets a slot. Were tile_size 64,
    // a width of 130 would give (130 + 63) >> 6 = 3 tiles. A zero size gives no tiles.
    m_tiles_x = (m_width + tile_size - 1) >> tile_shift;
    m_tiles_y = (m_height + tile_size - 1) >> tile_shift;
    m_tiles.resize(static_cast<size_t>(m_tiles_x) * static_cast<size_t>(m_tiles_y));
}

// Replaces the whole content. rows[y] holds the runs of row y; missing rows and gaps stay
// unlabelled. The index of a colour is the id of its region. Bands of tiles run in parallel
// without locks, because a band writes just its own slots of m_tiles and stats, while the table is
// shared and so waits until the bands are done.
void RegionLayer::build(const std::vector<std::vector<LabelRun>>& rows,
                        const std::vector<zt_lcolour>& colours) {
    m_tiles.assign(m_tiles.size(), Tile());
    std::vector<std::vector<TileStat>> stats(m_tiles.size());
    PixelParallel::for_range(m_tiles_y, 1, [&](int ty0, int ty1) {
        for (int ty = ty0; ty < ty1; ++ty) {
            int y0 = ty * tile_size;
            int y1 = std::min(m_height, y0 + tile_size);
            // Pieces of runs per tile of this band.
            std::vector<std::vector<LabelRun>> pieces(static_cast<size_t>(m_tiles_x));
            std::vector<std::vector<int>> piece_rows(static_cast<size_t>(m_tiles_x));
            for (int y = y0; y < y1; ++y) {
                if (static_cast<size_t>(y) >= rows.size()) {
                    break;
                }
                for (const LabelRun& r : rows[static_cast<size_t>(y)]) {
                    int x0 = std::max(0, r.x0);
                    int x1 = std::min(m_width, r.x1);
                    // Cuts the run at tile borders. With 64-pixel tiles a run from 50 to 140
                    // becomes 50..64, 64..128 and 128..140, in three tiles. An empty run, or one
                    // outside the width, adds nothing.
                    while (x0 < x1) {
                        int tx = x0 >> tile_shift;
                        int end = std::min(x1, (tx + 1) * tile_size);
                        pieces[static_cast<size_t>(tx)].push_back({x0, end, r.id});
                        piece_rows[static_cast<size_t>(tx)].push_back(y);
                        x0 = end;
                    }
                }
            }
            for (int tx = 0; tx < m_tiles_x; ++tx) {
                size_t ti = static_cast<size_t>(ty * m_tiles_x + tx);
                Tile& tile = m_tiles[ti];
                const auto& ps = pieces[static_cast<size_t>(tx)];
                const auto& pr = piece_rows[static_cast<size_t>(tx)];
                if (ps.empty()) {
                    continue;
                }
                std::vector<zt_region> ids;
                ids.reserve(8);
                for (const LabelRun& p : ps) {
                    // Skipping repeats of the previous id keeps the list short before the sort;
                    // the sort and unique below remove the rest.
                    if (ids.empty() || ids.back() != p.id) {
                        ids.push_back(p.id);
                    }
                }
                std::sort(ids.begin(), ids.end());
                ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
                std::vector<TileStat> st(ids.size());
                for (size_t i = 0; i < ids.size(); ++i) {
                    st[i].id = ids[i];
                    st[i].count = 0;
                }
                int64_t covered = 0;
                for (size_t i = 0; i < ps.size(); ++i) {
                    const LabelRun& p = ps[i];
                    size_t k = static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), p.id) -
                                                   ids.begin());
                    st[k].count += p.x1 - p.x0;
                    covered += p.x1 - p.x0;
                    grow(st[k].bounds, p.x0, p.x1, pr[i]);
                }
                IntRect tr = inq_tile_rect(static_cast<int>(ti));
                int64_t area = static_cast<int64_t>(tr.get_width()) * tr.get_height();
                // One id that covers the tile's clipped area needs no pixel array. covered adds up
                // run lengths, so the runs of a row must not overlap: a pixel counted twice could
                // hide a gap.
                if (ids.size() == 1 && covered == area) {
                    tile.uniform = ids[0];
                } else {
                    // The array has its full size at the edges too. Its pixels beyond the layer
                    // keep ZT_NO_REGION, and the later scans of whole tiles rely on that.
                    tile.px.assign(tile_area, ZT_NO_REGION);
                    int bx = tx * tile_size;
                    for (size_t i = 0; i < ps.size(); ++i) {
                        const LabelRun& p = ps[i];
                        zt_region* row = tile.px.data() + ((pr[i] - y0) << tile_shift);
                        std::fill(row + (p.x0 - bx), row + (p.x1 - bx), p.id);
                    }
                }
                tile.ids = std::move(ids);
                stats[ti] = std::move(st);
            }
        }
    });

    m_table.assign(colours.size(), Entry());
    m_free.clear();
    for (size_t i = 0; i < colours.size(); ++i) {
        m_table[i].colour = colours[i];
    }
    // Tiles are visited in ascending order, so the tile lists come out sorted, as the binary
    // searches in the write methods need.
    for (size_t ti = 0; ti < stats.size(); ++ti) {
        for (const TileStat& s : stats[ti]) {
            if (s.id >= m_table.size()) {
                continue;  // builders never pass such ids; validate() would report the label
            }
            Entry& e = m_table[s.id];
            e.in_use = true;
            e.count += s.count;
            unite(e.bounds, s.bounds);
            e.tiles.push_back(static_cast<int>(ti));
        }
    }
    m_num_regions = 0;
    for (size_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].in_use) {
            ++m_num_regions;
        } else {
            // An id that was given a colour but holds no pixel is free for new_region.
            m_free.insert(static_cast<zt_region>(i));
        }
    }
}

std::vector<zt_region> RegionLayer::inq_regions() const {
    std::vector<zt_region> out;
    out.reserve(static_cast<size_t>(m_num_regions));
    for (size_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].in_use) {
            out.push_back(static_cast<zt_region>(i));
        }
    }
    return out;
}

// Reuses a free id before the table grows. The table stops at ZT_NO_REGION entries, so that value
// cannot become a region's id; it is returned when no id is left. The new region has no pixels
// yet, a state that validate() refuses until a label is written.
zt_region RegionLayer::new_region(zt_lcolour colour) {
    zt_region id;
    if (!m_free.empty()) {
        id = *m_free.begin();
        m_free.erase(m_free.begin());
    } else if (m_table.size() < ZT_NO_REGION) {
        id = static_cast<zt_region>(m_table.size());
        m_table.emplace_back();
    } else {
        return ZT_NO_REGION;
    }
    Entry& e = m_table[id];
    e = Entry();
    e.in_use = true;
    e.colour = colour;
    ++m_num_regions;
    return id;
}

// Changes the table alone, no tile. An open journal still sees it, because begin_journal copied
// the table beforehand.
bool RegionLayer::set_region_colour(zt_region r, zt_lcolour colour) {
    if (!region_exists(r)) {
        return false;
    }
    m_table[r].colour = colour;
    return true;
}

// Turns a single-value tile into a pixel array so that single pixels can differ; a tile that has
// one already is left alone. Just the part inside the layer gets the value. An empty px is what
// marks the single-value form, so uniform is cleared once px holds the labels.
void RegionLayer::materialise(Tile& t, int tile_index) {
    if (!t.px.empty()) {
        return;
    }
    t.px.assign(tile_area, ZT_NO_REGION);
    IntRect tr = inq_tile_rect(tile_index);
    int bx = (tile_index % m_tiles_x) * tile_size;
    int by = (tile_index / m_tiles_x) * tile_size;
    for (int y = tr.y1; y < tr.y2; ++y) {
        zt_region* row = t.px.data() + ((y - by) << tile_shift);
        fill_labels(row + (tr.x1 - bx), static_cast<size_t>(tr.x2 - tr.x1), t.uniform);
    }
    t.uniform = ZT_NO_REGION;
}

// Writes one pixel and updates everything derived from it. ZT_NO_REGION erases the label. False
// means a position outside the layer or an unknown id; writing the label already there is a
// success that touches nothing, not even the journal. For many pixels write_labels is cheaper,
// because this method may scan the whole tile for each pixel.
bool RegionLayer::write_label(int x, int y, zt_region id) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return false;
    }
    if (id != ZT_NO_REGION && !region_exists(id)) {
        return false;
    }
    zt_region old = label_at(x, y);
    if (old == id) {
        return true;
    }
    int ti = (y >> tile_shift) * m_tiles_x + (x >> tile_shift);
    Tile& t = m_tiles[static_cast<size_t>(ti)];
    if (m_journal) {
        // The copy is taken before materialise(), while the tile still has its stored form.
        // m_saved limits it to the first change, so the snapshot holds the state from before the
        // journal.
        if (!m_saved[static_cast<size_t>(ti)]) {
            m_saved[static_cast<size_t>(ti)] = 1;
            m_journal_before.tile_indices.push_back(ti);
            m_journal_before.tiles.push_back(t);
        }
        grow(m_journal_box, x, x + 1, y);
    }
    materialise(t, ti);
    // The low bits of y and x give the place inside the tile. With 64-pixel tiles, x = 70 and y =
    // 65 lie in tile column 1 and row 1 at offset (1 << 6) | 6 = 70.
    t.px[static_cast<size_t>(((y & (tile_size - 1)) << tile_shift) | (x & (tile_size - 1)))] = id;

    if (old != ZT_NO_REGION) {
        Entry& e = m_table[old];
        --e.count;
        // The last pixel is gone, so the entry is reset, with its bounds and tile list, and the id
        // can be handed out again.
        if (e.count == 0) {
            e = Entry();
            m_free.insert(old);
            --m_num_regions;
        } else {
            bool still_here = std::find(t.px.begin(), t.px.end(), old) != t.px.end();
            if (!still_here) {
                e.tiles.erase(std::remove(e.tiles.begin(), e.tiles.end(), ti), e.tiles.end());
            }
            // Losing an inner pixel cannot shrink the box, so the rescan is limited to pixels on
            // its border. It needs the new pixel value and the updated tile list, hence its place
            // after both.
            if (x == e.bounds.x1 || x == e.bounds.x2 - 1 || y == e.bounds.y1 ||
                y == e.bounds.y2 - 1) {
                recompute_bounds(old);
            }
        }
        // Done for a freed region as well, whose id must also leave the tile's summary.
        bool still_here = std::find(t.px.begin(), t.px.end(), old) != t.px.end();
        if (!still_here) {
            t.ids.erase(std::remove(t.ids.begin(), t.ids.end(), old), t.ids.end());
        }
    }
    if (id != ZT_NO_REGION) {
        Entry& e = m_table[id];
        ++e.count;
        grow(e.bounds, x, x + 1, y);
        // Inserting at the lower bound keeps the list sorted and free of repeats; validate()
        // compares it with an ascending list.
        auto it = std::lower_bound(e.tiles.begin(), e.tiles.end(), ti);
        if (it == e.tiles.end() || *it != ti) {
            e.tiles.insert(it, ti);
        }
        auto jt = std::lower_bound(t.ids.begin(), t.ids.end(), id);
        if (jt == t.ids.end() || *jt != id) {
            t.ids.insert(jt, id);
        }
    }
    // A tile left with no label at all is stored as a value again.
    if (t.ids.empty()) {
        t.px.clear();
        t.px.shrink_to_fit();
        t.uniform = ZT_NO_REGION;
    }
    return true;
}

// Rebuilds the box from the tiles in the region's list, so that list has to be current. A
// single-value tile adds its whole rectangle. In a pixel tile the first and last hit of a row are
// enough, since gaps between them do not affect the box.
void RegionLayer::recompute_bounds(zt_region r) {
    Entry& e = m_table[r];
    IntRect b;
    for (int ti : e.tiles) {
        const Tile& t = m_tiles[static_cast<size_t>(ti)];
        IntRect tr = inq_tile_rect(ti);
        if (t.px.empty()) {
            if (t.uniform == r) {
                unite(b, tr);
            }
            continue;
        }
        int bx = (ti % m_tiles_x) * tile_size;
        int by = (ti / m_tiles_x) * tile_size;
        for (int y = tr.y1; y < tr.y2; ++y) {
            const zt_region* row = t.px.data() + ((y - by) << tile_shift);
            const zt_region* first = std::find(row + (tr.x1 - bx), row + (tr.x2 - bx), r);
            if (first == row + (tr.x2 - bx)) {
                continue;
            }
            const zt_region* last = row + (tr.x2 - bx) - 1;
            // Needs no lower limit, because first has already shown that the row holds r.
            while (*last != r) {
                --last;
            }
            grow(b, bx + static_cast<int>(first - row), bx + static_cast<int>(last - row) + 1, y);
        }
    }
    e.bounds = b;
}

// The rectangle is clipped to the layer, so edge tiles may be smaller than tile_size. max(1, ...)
// prevents a division by zero when the layer has no tile columns.
IntRect RegionLayer::inq_tile_rect(int t) const {
    int tx = t % std::max(1, m_tiles_x);
    int ty = t / std::max(1, m_tiles_x);
    int x0 = tx * tile_size;
    int y0 = ty * tile_size;
    return IntRect(std::min(m_height, y0 + tile_size), y0, x0, std::min(m_width, x0 + tile_size));
}

std::vector<int> RegionLayer::tiles_in_rect(const IntRect& r) const {
    std::vector<int> out;
    IntRect c = r.intersection(IntRect(m_height, 0, 0, m_width));
    if (c.rect_is_empty()) {
        return out;
    }
    int tx0 = c.x1 >> tile_shift;
    // x2 and y2 lie one past the end, so 1 is taken off before the shift. With 64-pixel tiles, x
    // from 0 to 64 gives tile column 0 alone and not column 1 as well.
    int tx1 = (c.x2 - 1) >> tile_shift;
    int ty0 = c.y1 >> tile_shift;
    int ty1 = (c.y2 - 1) >> tile_shift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            out.push_back(ty * m_tiles_x + tx);
        }
    }
    return out;
}

// Recounts the derived data from the pixels and compares it with what is stored, stopping at the
// first mismatch. The walk covers the whole layer, pixel by pixel in tiles that have an array.
bool RegionLayer::validate(std::string* why) const {
    auto fail = [&](const std::string& text) {
        if (why) {
            *why = text;
        }
        return false;
    };
    if (m_table.size() > ZT_NO_REGION) {
        return fail("table larger than the id space");
    }
    std::vector<int64_t> count(m_table.size(), 0);
    std::vector<IntRect> bounds(m_table.size());
    std::vector<std::vector<int>> tiles(m_table.size());
    for (int ti = 0; ti < inq_num_tiles(); ++ti) {
        const Tile& t = m_tiles[static_cast<size_t>(ti)];
        IntRect tr = inq_tile_rect(ti);
        std::vector<zt_region> ids;
        // Adds a stretch of one id to the recount. False means an id that is not in use, and it is
        // tested before the id serves as an index. Unlabelled pixels pass, since the paint check
        // is made by the caller.
        auto note = [&](zt_region id, int x0, int x1, int y) -> bool {
            if (id == ZT_NO_REGION) {
                return true;
            }
            if (id >= m_table.size() || !m_table[id].in_use) {
                return false;
            }
            count[id] += x1 - x0;
            grow(bounds[id], x0, x1, y);
            // Tiles come in ascending order, so looking at the last entry is enough to avoid
            // repeats.
            if (tiles[id].empty() || tiles[id].back() != ti) {
                tiles[id].push_back(ti);
            }
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
            return true;
        };
        if (t.px.empty()) {
            if (m_kind == paint_kind && t.uniform == ZT_NO_REGION) {
                return fail("paint tile " + std::to_string(ti) + " holds unlabelled pixels");
            }
            for (int y = tr.y1; y < tr.y2; ++y) {
                if (!note(t.uniform, tr.x1, tr.x2, y)) {
                    return fail("tile " + std::to_string(ti) + " holds unknown id " +
                                std::to_string(t.uniform));
                }
            }
        } else {
            if (t.px.size() != static_cast<size_t>(tile_area)) {
                return fail("tile " + std::to_string(ti) + " has a wrong pixel count");
            }
            int bx = (ti % m_tiles_x) * tile_size;
            int by = (ti / m_tiles_x) * tile_size;
            for (int y = tr.y1; y < tr.y2; ++y) {
                const zt_region* row = t.px.data() + ((y - by) << tile_shift);
                for (int x = tr.x1; x < tr.x2; ++x) {
                    zt_region id = row[x - bx];
                    if (m_kind == paint_kind && id == ZT_NO_REGION) {
                        std::ostringstream s;
                        s << "paint pixel (" << x << ", " << y << ") unlabelled";
                        return fail(s.str());
                    }
                    if (!note(id, x, x + 1, y)) {
                        std::ostringstream s;
                        s << "pixel (" << x << ", " << y << ") holds unknown id " << id;
                        return fail(s.str());
                    }
                }
            }
        }
        std::sort(ids.begin(), ids.end());
        if (ids != t.ids) {
            return fail("summary of tile " + std::to_string(ti) + " does not match its pixels");
        }
    }
    int in_use = 0;
    for (size_t i = 0; i < m_table.size(); ++i) {
        const Entry& e = m_table[i];
        bool listed_free = m_free.count(static_cast<zt_region>(i)) != 0;
        if (!e.in_use) {
            if (!listed_free) {
                return fail("unused id " + std::to_string(i) + " missing from the free list");
            }
            continue;
        }
        ++in_use;
        if (listed_free) {
            return fail("id " + std::to_string(i) + " in use and on the free list");
        }
        // A region in use must own at least one pixel; an emptied one belongs on the free list.
        if (e.count != count[i] || e.count <= 0) {
            return fail("count of region " + std::to_string(i) + " is " + std::to_string(e.count) +
                        ", the raster holds " + std::to_string(count[i]));
        }
        if (e.bounds != bounds[i]) {
            return fail("bounds of region " + std::to_string(i) + " do not match the raster");
        }
        if (e.tiles != tiles[i]) {
            return fail("tile list of region " + std::to_string(i) + " does not match the raster");
        }
    }
    for (zt_region f : m_free) {
        if (f >= m_table.size()) {
            return fail("free id " + std::to_string(f) + " beyond the table");
        }
    }
    if (in_use != m_num_regions) {
        return fail("region count does not match the table");
    }
    return true;
}

// Compares the stored form as well as the labels: a single-value tile differs from a pixel array
// filled with that same value. The adjacency caches are left out of the comparison.
bool RegionLayer::same_content(const RegionLayer& o) const {
    if (m_width != o.m_width || m_height != o.m_height || m_kind != o.m_kind ||
        m_table.size() != o.m_table.size() || m_free != o.m_free) {
        return false;
    }
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const Tile& a = m_tiles[i];
        const Tile& b = o.m_tiles[i];
        if (a.uniform != b.uniform || a.px != b.px || a.ids != b.ids) {
            return false;
        }
    }
    for (size_t i = 0; i < m_table.size(); ++i) {
        const Entry& a = m_table[i];
        const Entry& b = o.m_table[i];
        if (a.in_use != b.in_use || a.colour != b.colour || a.bounds != b.bounds ||
            a.count != b.count || a.tiles != b.tiles) {
            return false;
        }
    }
    return true;
}

// The table is copied at once, but tiles are copied when first changed, so the cost follows the
// edit and not the layer's size. Starting again drops what an unfinished journal had saved.
void RegionLayer::begin_journal() {
    m_journal = true;
    m_saved.assign(m_tiles.size(), 0);
    m_journal_before = Snapshot();
    m_journal_before.table = table_without_caches(m_table);
    m_journal_before.free = m_free;
    m_journal_before.num_regions = m_num_regions;
    m_journal_box = IntRect();
}

// Closes the journal and gives both ends of the edit: the saved tiles and table as before, and the
// present state of the same tiles as after. The three outputs may be null. The box covers written
// pixels, so it stays empty when colours alone changed.
bool RegionLayer::end_journal(Snapshot* before, Snapshot* after, IntRect* changed_box) {
    m_journal = false;
    m_saved.clear();
    Snapshot b = std::move(m_journal_before);
    m_journal_before = Snapshot();
    // Tiles in ascending order, so that restoring is deterministic.
    std::vector<size_t> order(b.tile_indices.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](size_t l, size_t r) { return b.tile_indices[l] < b.tile_indices[r]; });
    Snapshot sorted;
    Snapshot a;
    for (size_t i : order) {
        sorted.tile_indices.push_back(b.tile_indices[i]);
        sorted.tiles.push_back(std::move(b.tiles[i]));
        a.tile_indices.push_back(b.tile_indices[i]);
        a.tiles.push_back(m_tiles[static_cast<size_t>(b.tile_indices[i])]);
    }
    sorted.table = std::move(b.table);
    sorted.free = std::move(b.free);
    sorted.num_regions = b.num_regions;
    a.table = table_without_caches(m_table);
    a.free = m_free;
    a.num_regions = m_num_regions;
    // A saved tile counts as a change even if its pixels were later written back to their old
    // values. The entry by entry comparison below catches what leaves no tile behind, such as a
    // new colour.
    bool changed = !sorted.tile_indices.empty() || sorted.free != a.free ||
                   sorted.num_regions != a.num_regions || sorted.table.size() != a.table.size();
    for (size_t i = 0; !changed && i < a.table.size(); ++i) {
        const Entry& x = sorted.table[i];
        const Entry& y = a.table[i];
        changed = x.in_use != y.in_use || x.colour != y.colour || x.count != y.count;
    }
    if (changed_box) {
        *changed_box = m_journal_box;
    }
    if (before) {
        *before = std::move(sorted);
    }
    if (after) {
        *after = std::move(a);
    }
    return changed;
}

// Puts back the tiles in s and the whole table. Other tiles are left as they are, so the layer
// must be in the state at the other end of the same journal, or the table and pixels would
// disagree.
void RegionLayer::restore(const Snapshot& s) {
    for (size_t i = 0; i < s.tile_indices.size(); ++i) {
        m_tiles[static_cast<size_t>(s.tile_indices[i])] = s.tiles[i];
    }
    m_table = s.table;
    for (Entry& e : m_table) {
        // The adjacency describes the pixels that were just replaced, so it is marked invalid and
        // emptied.
        e.same_valid = false;
        e.cross_valid = false;
        e.same_adjacent.clear();
        e.cross_adjacent.clear();
    }
    m_free = s.free;
    m_num_regions = s.num_regions;
}

// Groups the pixels by tile as spans of length 1 and leaves the writing to write_spans. Pixels
// outside the layer, or already labelled id, are skipped. A pixel may be listed twice: both pass
// the test here, as nothing is written yet, and write_spans counts it once.
bool RegionLayer::write_labels(const std::vector<std::pair<int, int>>& pixels, zt_region id) {
    if (id != ZT_NO_REGION && !region_exists(id)) {
        return false;
    }
    std::map<int, std::vector<Span>> by_tile;  // tile -> pixels inside it
    // Pixels come mostly in runs: the map is searched only when the tile
    // changes.
    int last_ti = -1;
    std::vector<Span>* spans_of_last = nullptr;
    for (const auto& [x, y] : pixels) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || label_at(x, y) == id) {
            continue;
        }
        const int ti = (y >> tile_shift) * m_tiles_x + (x >> tile_shift);
        if (ti != last_ti) {
            last_ti = ti;
            // The pointer stays valid while more tiles are added, because inserting into a
            // std::map does not move its elements.
            spans_of_last = &by_tile[ti];
        }
        spans_of_last->push_back(
            {((y & (tile_size - 1)) << tile_shift) | (x & (tile_size - 1)), 1});
    }
    write_spans(by_tile, id);
    return true;
}

bool RegionLayer::write_runs(const std::vector<LabelRow>& runs, zt_region id) {
    if (id != ZT_NO_REGION && !region_exists(id)) {
        return false;
    }
    std::map<int, std::vector<Span>> by_tile;
    int last_ti = -1;
    std::vector<Span>* spans_of_last = nullptr;
    for (const LabelRow& run : runs) {
        if (run.y < 0 || run.y >= m_height) {
            continue;
        }
        const int x1 = std::min(run.x1, m_width);
        // Clips the run to the layer and cuts it at tile borders, since a span must stay within
        // one row of one tile. With 64-pixel tiles, x = 70 gives ((70 >> 6) + 1) << 6 = 128 as the
        // next cut.
        for (int x = std::max(0, run.x0); x < x1;) {
            const int end = std::min(x1, ((x >> tile_shift) + 1) << tile_shift);
            const int ti = (run.y >> tile_shift) * m_tiles_x + (x >> tile_shift);
            if (ti != last_ti) {
                last_ti = ti;
                spans_of_last = &by_tile[ti];
            }
            spans_of_last->push_back(
                {((run.y & (tile_size - 1)) << tile_shift) | (x & (tile_size - 1)), end - x});
            x = end;
        }
    }
    write_spans(by_tile, id);
    return true;
}

// Writes id into the spans tile by tile. A tile is first tested for a real change, then saved for
// the journal, expanded, written and summarised again. Counts are adjusted along the way; freeing
// emptied regions and shrinking bounds wait until the last tile is done. The callers have checked
// id and kept the spans inside the layer.
void RegionLayer::write_spans(const std::map<int, std::vector<Span>>& by_tile, zt_region id) {
    std::vector<zt_region> touched;
    // Id flags for the whole call: which ids lost pixels, and scratch for
    // each tile's summary (cleared after each tile).
    std::vector<char> lost(65536, 0);
    // 65536 flags cover the 16-bit ids, so a label can index them directly.
    std::vector<char> seen(65536, 0);
    for (const auto& [ti, spans] : by_tile) {
        Tile& t = m_tiles[static_cast<size_t>(ti)];
        // A tile whose pixels all hold id already is left as it is stored.
        bool changes = false;
        for (size_t i = 0; i < spans.size() && !changes; ++i) {
            if (t.px.empty()) {
                changes = t.uniform != id && spans[i].length > 0;
                continue;
            }
            const zt_region* p = t.px.data() + spans[i].offset;
            changes = std::any_of(p, p + spans[i].length, [&](zt_region v) { return v != id; });
        }
        if (!changes) {
            continue;
        }
        const int bx = (ti % m_tiles_x) * tile_size;
        const int by = (ti / m_tiles_x) * tile_size;
        // Must stay ahead of materialise(), so that the snapshot gets the tile as it was stored.
        if (m_journal && !m_saved[static_cast<size_t>(ti)]) {
            m_saved[static_cast<size_t>(ti)] = 1;
            m_journal_before.tile_indices.push_back(ti);
            m_journal_before.tiles.push_back(t);
        }
        // A tile of one value u before: every pixel written changes from u,
        // and the summary follows from the count.
        const bool was_uniform = t.px.empty();
        // Read now because materialise() clears uniform.
        const zt_region u = t.uniform;
        // Spans in order without overlap (runs) cannot meet a pixel written
        // earlier in this call; pixels listed twice can.
        bool disjoint = true;
        for (size_t i = 1; i < spans.size() && disjoint; ++i) {
            // Two spans at offset 10 with length 1 fail this, as 10 is less than 10 + 1, and the
            // slower counting below is then used.
            disjoint = spans[i].offset >= spans[i - 1].offset + spans[i - 1].length;
        }
        materialise(t, ti);
        // The written pixels' box in the tile, grown into the journal's box
        // and the region's bounds once.
        int ox0 = tile_size, ox1 = -1, oy0 = tile_size, oy1 = -1;
        int64_t gained = 0;
        zt_region* px = t.px.data();
        // Pixels given up, counted per stretch of one former id.
        auto give_up = [&](zt_region old, int64_t n) {
            // The count is lowered but the entry is kept, even at zero, because later tiles may
            // still refer to it. lost makes sure that an id enters touched once.
            if (old == ZT_NO_REGION || n == 0) {
                return;
            }
            m_table[old].count -= n;
            if (!lost[old]) {
                lost[old] = 1;
                touched.push_back(old);
            }
        };
        for (const Span& span : spans) {
            if (was_uniform) {
                // Each pixel is still u unless an earlier span of this call
                // (a pixel listed twice) wrote it.
                zt_region* p = px + span.offset;
                // The tile held u, which differs from id, so a pixel that equals id now was
                // written by an earlier span. A pixel listed twice gives n = 1 the first time and
                // 1 - 1 = 0 the second, which keeps both counts right.
                const int64_t n =
                    disjoint ? span.length : span.length - std::count(p, p + span.length, id);
                fill_labels(p, static_cast<size_t>(span.length), id);
                gained += n;
                give_up(u, n);
                const int oy = span.offset >> tile_shift;
                ox0 = std::min(ox0, span.offset & (tile_size - 1));
                ox1 = std::max(ox1, (span.offset + span.length - 1) & (tile_size - 1));
                oy0 = std::min(oy0, oy);
                oy1 = std::max(oy1, oy);
                continue;
            }
            int first = -1;
            int last = -1;
            zt_region stretch_id = ZT_NO_REGION;
            int64_t stretch = 0;
            for (int off = span.offset; off < span.offset + span.length; ++off) {
                const zt_region old = px[off];
                if (old == id) {
                    continue;
                }
                px[off] = id;
                if (first < 0) {
                    first = off;
                }
                last = off;
                ++gained;
                // A change of former id closes the stretch. Former ids 5, 5, 7, 5 are given up as
                // 2 of 5, 1 of 7 and 1 of 5. The first call, with a stretch of 0, does nothing.
                if (old != stretch_id) {
                    give_up(stretch_id, stretch);
                    stretch_id = old;
                    stretch = 0;
                }
                ++stretch;
            }
            give_up(stretch_id, stretch);
            if (first >= 0) {
                const int oy = span.offset >> tile_shift;
                ox0 = std::min(ox0, first & (tile_size - 1));
                ox1 = std::max(ox1, last & (tile_size - 1));
                oy0 = std::min(oy0, oy);
                oy1 = std::max(oy1, oy);
            }
        }
        if (gained > 0) {
            if (m_journal) {
                // grow takes one row at a time, so the lowest and the highest row together yield
                // the whole box.
                grow(m_journal_box, bx + ox0, bx + ox1 + 1, by + oy0);
                grow(m_journal_box, bx + ox0, bx + ox1 + 1, by + oy1);
            }
            if (id != ZT_NO_REGION) {
                m_table[id].count += gained;
                grow(m_table[id].bounds, bx + ox0, bx + ox1 + 1, by + oy0);
                grow(m_table[id].bounds, bx + ox0, bx + ox1 + 1, by + oy1);
            }
        }
        // The tile's summary and the regions' tile lists, once per tile.
        std::vector<zt_region> ids;
        const IntRect tr = inq_tile_rect(ti);
        if (was_uniform) {
            const int64_t area = static_cast<int64_t>(tr.x2 - tr.x1) * (tr.y2 - tr.y1);
            // u is still in the tile when fewer pixels changed than the tile has inside the layer,
            // so no scan is needed.
            if (gained < area && u != ZT_NO_REGION) {
                ids.push_back(u);
            }
            if (id != ZT_NO_REGION) {
                ids.push_back(id);
            }
            std::sort(ids.begin(), ids.end());
        }
        zt_region previous = ZT_NO_REGION;
        // The scan includes the part of an edge tile beyond the layer, which holds ZT_NO_REGION
        // and is passed over. Skipping repeats of the previous label saves lookups.
        for (size_t i = 0; !was_uniform && i < t.px.size(); ++i) {
            const zt_region v = t.px[i];
            if (v == previous) {
                continue;
            }
            previous = v;
            if (v != ZT_NO_REGION && !seen[v]) {
                seen[v] = 1;
                ids.push_back(v);
            }
        }
        for (zt_region v : ids) {
            seen[v] = 0;
        }
        std::sort(ids.begin(), ids.end());
        // Uses the old summary, so it has to run before t.ids is replaced. Regions that left the
        // tile drop it from their lists.
        for (zt_region r : t.ids) {
            if (!std::binary_search(ids.begin(), ids.end(), r)) {
                auto& tl = m_table[r].tiles;
                tl.erase(std::remove(tl.begin(), tl.end(), ti), tl.end());
            }
        }
        for (zt_region r : ids) {
            auto& tl = m_table[r].tiles;
            auto it = std::lower_bound(tl.begin(), tl.end(), ti);
            if (it == tl.end() || *it != ti) {
                tl.insert(it, ti);
            }
        }
        t.ids = std::move(ids);
        if (t.ids.empty()) {
            t.px.clear();
            t.px.shrink_to_fit();
            t.uniform = ZT_NO_REGION;
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // By now the tile lists are final, which recompute_bounds depends on; a region can lose pixels
    // in several tiles, yet is rescanned once.
    for (zt_region r : touched) {
        Entry& e = m_table[r];
        if (e.count == 0) {
            e = Entry();
            m_free.insert(r);
            --m_num_regions;
        } else {
            recompute_bounds(r);
        }
    }
}

// Copies the labels x0 to x1 - 1 of row y to out, which needs room for x1 - x0 values. Positions
// outside the layer read as ZT_NO_REGION, so callers may ask for a margin around it. An empty or
// reversed range writes nothing.
void RegionLayer::read_row(int y, int x0, int x1, zt_region* out) const {
    int x = x0;
    if (y < 0 || y >= m_height) {
        std::fill(out, out + std::max(0, x1 - x0), ZT_NO_REGION);
        return;
    }
    for (; x < x1 && x < 0; ++x) {
        *out++ = ZT_NO_REGION;
    }
    const size_t tile_row = static_cast<size_t>((y >> tile_shift) * m_tiles_x);
    const size_t in_tile_row = static_cast<size_t>((y & (tile_size - 1)) << tile_shift);
    while (x < x1 && x < m_width) {
        const Tile& t = m_tiles[tile_row + static_cast<size_t>(x >> tile_shift)];
        // Setting the low bits and adding 1 gives the next tile border: with 64-pixel tiles, x =
        // 70 gives 127 + 1 = 128. The smallest of the three limits ends the copy.
        const int tile_end = std::min({(x | (tile_size - 1)) + 1, x1, m_width});
        const int n = tile_end - x;
        if (t.px.empty()) {
            std::fill(out, out + n, t.uniform);
        } else {
            const zt_region* src = t.px.data() + in_tile_row + (x & (tile_size - 1));
            std::copy(src, src + n, out);
        }
        out += n;
        x = tile_end;
    }
    for (; x < x1; ++x) {
        *out++ = ZT_NO_REGION;
    }
}
