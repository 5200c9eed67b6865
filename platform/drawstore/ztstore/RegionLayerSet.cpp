/*
 * Owns a drawing's label layers and works out, on demand, which regions touch which. A neighbour
 * query looks up the region's table entry, runs compute_same or compute_cross when the matching
 * flag is down, and returns the list stored in that entry. Edits lower the flags through the
 * invalidate calls, so a label change without them leaves old lists in use. Both computations go
 * over the region's own tiles and take shortcuts where a tile holds a single label. Validation
 * checks the layers themselves first, then uses union-find to see that regions hang together.
 */
#include "platform/drawstore/ztstore/RegionLayerSet.h"

#include <algorithm>
#include <numeric>

#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/krvlib/KRVDefaults.h"

namespace {

// Returned by reference when a layer or region is unknown, so it has to outlive the call; a local
// vector would leave the caller with a dangling reference.
const std::vector<zt_region> no_regions;

void sort_unique(std::vector<zt_region>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

RegionLayerSet::RegionLayerSet(int w, int h, int num_reg_layers)
    : m_width(std::max(0, w)), m_height(std::max(0, h)) {
    // The paint and line layers exist whatever the count, which is why the code below can use
    // m_layers[0] and m_layers[1] unchecked. A count of 3 gives n = 5, with reg layers at 2 to 4;
    // a count of -1 gives n = 2.
    int n = 2 + std::max(0, num_reg_layers);
    for (int i = 0; i < n; ++i) {
        RegionLayer::Kind kind = i == 0 ? RegionLayer::paint_kind
                                        : (i == 1 ? RegionLayer::line_kind : RegionLayer::reg_kind);
        m_layers.push_back(std::make_unique<RegionLayer>(m_width, m_height, kind));
    }
    m_may_be_disconnected.assign(static_cast<size_t>(n), false);
    m_maps.resize(static_cast<size_t>(n));
    m_smart_fill_area = KRVDefaults::inq_default("SmartFillMaxArea", 0.0025);
}

RegionLayerSet::~RegionLayerSet() = default;

const RegionLayer* RegionLayerSet::inq_layer(int layer) const {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    return m_layers[static_cast<size_t>(layer)].get();
}

RegionLayer* RegionLayerSet::inq_layer4readwrite(int layer) {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    return m_layers[static_cast<size_t>(layer)].get();
}

bool RegionLayerSet::inq_may_be_disconnected(int layer) const {
    return layer >= 0 && layer < inq_num_layers() &&
           m_may_be_disconnected[static_cast<size_t>(layer)];
}

void RegionLayerSet::set_may_be_disconnected(int layer, bool v) {
    if (layer >= 0 && layer < inq_num_layers()) {
        m_may_be_disconnected[static_cast<size_t>(layer)] = v;
    }
}

bool RegionLayerSet::is_free_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return false;
    }
    for (size_t i = 1; i < m_layers.size(); ++i) {
        if (m_layers[i]->label_at(x, y) != ZT_NO_REGION) {
            return false;
        }
    }
    return true;
}

const std::vector<zt_region>& RegionLayerSet::same_layer_adjacent(int layer, zt_region r) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    if (!e) {
        return no_regions;
    }
    // The entry is const here, but its cache fields can still be written. compute_same fills the
    // very entry e points to, so no second lookup is needed. The returned reference is tied to
    // that entry, and its contents change at the next recomputation.
    if (!e->same_valid) {
        compute_same(layer, r);
    }
    return e->same_adjacent;
}

const std::vector<zt_region>& RegionLayerSet::cross_layer_adjacent(int layer, zt_region r) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    if (!e) {
        return no_regions;
    }
    if (!e->cross_valid) {
        compute_cross(layer, r);
    }
    return e->cross_adjacent;
}

bool RegionLayerSet::adjacency_cached(int layer, zt_region r, bool cross) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    return e && (cross ? e->cross_valid : e->same_valid);
}

namespace {

// Collects ids, skipping immediate repeats so long runs of one neighbour cost
// nothing; sorted and made unique at the end.
class IdCollector {
  public:
    void add(zt_region id) {
        if (id != ZT_NO_REGION && id != m_last) {
            m_ids.push_back(id);
            m_last = id;
            if (m_ids.size() > 4096) {
                sort_unique(m_ids);
            }
        }
    }
    std::vector<zt_region> take() {
        sort_unique(m_ids);
        return std::move(m_ids);
    }

  private:
    std::vector<zt_region> m_ids;
    zt_region m_last = ZT_NO_REGION;
};

// Reads one layer's labels around a tile: from the tile's own pixels when
// the position is inside it, through label_at otherwise.
class TileReader {
  public:
    TileReader(const RegionLayer& l, int ti)
        : m_layer(l), m_px(l.tile_pixels(ti)), m_uniform(l.tile_uniform_value(ti)) {
        m_bx = (ti % l.inq_tiles_x()) * RegionLayer::tile_size;
        m_by = (ti / l.inq_tiles_x()) * RegionLayer::tile_size;
        // The far edges come from the tile's rectangle rather than from m_bx + tile_size, because
        // a tile at the drawing's right or top edge may be cut short.
        IntRect tr = l.inq_tile_rect(ti);
        m_x1 = tr.x2;
        m_y1 = tr.y2;
    }
    zt_region at(int x, int y) const {
        if (x >= m_bx && y >= m_by && x < m_x1 && y < m_y1) {
            // The OR works as an addition because x - m_bx is below tile_size and so fits in the
            // low tile_shift bits. A pixel 5 columns and 2 rows into the tile is read at 2 *
            // tile_size + 5.
            return m_px ? m_px[((y - m_by) << RegionLayer::tile_shift) | (x - m_bx)] : m_uniform;
        }
        return m_layer.label_at(x, y);
    }

  private:
    const RegionLayer& m_layer;
    const zt_region* m_px;
    zt_region m_uniform;
    int m_bx = 0, m_by = 0, m_x1 = 0, m_y1 = 0;
};

}  // namespace

// Fills the entry's same-layer list by visiting the tiles the region has pixels in and noting each
// other label that touches r there. Pairs across a tile edge are found by looking outward from r's
// side, so tiles without r need no visit. The layer and id must exist, which same_layer_adjacent
// checks first.
void RegionLayerSet::compute_same(int layer, zt_region r) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    const RegionLayer::Entry& e = *l.inq_entry(r);
    bool eight = l.inq_kind() != RegionLayer::paint_kind;
    IdCollector found;
    auto skip_self = [&](zt_region n) {
        if (n != r) {
            found.add(n);
        }
    };
    for (int ti : e.tiles) {
        IntRect tr = l.inq_tile_rect(ti);
        if (l.tile_is_uniform(ti)) {
            // Only the ring just outside the tile can hold another id, and a
            // side whose neighbouring tile holds only r adds nothing.
            int tx = ti % l.inq_tiles_x();
            int ty = ti / l.inq_tiles_x();
            auto side_is_r = [&](int ntx, int nty) {
                if (ntx < 0 || nty < 0 || ntx >= l.inq_tiles_x() || nty >= l.inq_tiles_y()) {
                    return true;  // outside the drawing: no label there
                }
                int n = nty * l.inq_tiles_x() + ntx;
                return l.tile_is_uniform(n) && l.tile_uniform_value(n) == r;
            };
            if (!side_is_r(tx, ty - 1)) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    skip_self(l.label_at(x, tr.y1 - 1));
                }
            }
            if (!side_is_r(tx, ty + 1)) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    skip_self(l.label_at(x, tr.y2));
                }
            }
            if (!side_is_r(tx - 1, ty)) {
                for (int y = tr.y1; y < tr.y2; ++y) {
                    skip_self(l.label_at(tr.x1 - 1, y));
                }
            }
            if (!side_is_r(tx + 1, ty)) {
                for (int y = tr.y1; y < tr.y2; ++y) {
                    skip_self(l.label_at(tr.x2, y));
                }
            }
            // The side strips already cover the diagonal neighbours of the edge pixels except
            // those beyond the corners, so 8-adjacency needs only these four extra reads.
            if (eight) {
                skip_self(l.label_at(tr.x1 - 1, tr.y1 - 1));
                skip_self(l.label_at(tr.x2, tr.y1 - 1));
                skip_self(l.label_at(tr.x1 - 1, tr.y2));
                skip_self(l.label_at(tr.x2, tr.y2));
            }
            continue;
        }
        // Pairs of neighbouring pixels inside the tile, then the pairs that
        // cross its edge.
        const zt_region* px = l.tile_pixels(ti);
        const int tw = tr.get_width();
        const int th = tr.get_height();
        constexpr int S = RegionLayer::tile_size;
        auto pair = [&](zt_region a, zt_region b) {
            if (a != b) {
                if (a == r) {
                    found.add(b);
                } else if (b == r) {
                    found.add(a);
                }
            }
        };
        for (int ly = 0; ly < th; ++ly) {
            // Rows are tile_size apart in the array even when the tile's rectangle is narrower, so
            // the stride is S while the loops stop at tw and th.
            const zt_region* row = px + ly * S;
            for (int lx = 0; lx + 1 < tw; ++lx) {
                pair(row[lx], row[lx + 1]);
            }
            if (ly + 1 < th) {
                const zt_region* up = row + S;
                for (int lx = 0; lx < tw; ++lx) {
                    pair(row[lx], up[lx]);
                }
                if (eight) {
                    // Checks both diagonals of each 2 x 2 block: lower left with upper right, then
                    // lower right with upper left. Paint regions skip this, as they meet only
                    // across pixel sides.
                    for (int lx = 0; lx + 1 < tw; ++lx) {
                        pair(row[lx], up[lx + 1]);
                        pair(row[lx + 1], up[lx]);
                    }
                }
            }
        }
        // The inner pixel is read from the array, but the outer one may be in another tile or
        // outside the drawing, so it goes through label_at. Corner pixels are visited by both
        // loops below; take removes the repeated ids.
        auto outside = [&](int x, int y, int nx, int ny) {
            if (px[(y - tr.y1) * S + (x - tr.x1)] == r) {
                skip_self(l.label_at(nx, ny));
            }
        };
        for (int x = tr.x1; x < tr.x2; ++x) {
            outside(x, tr.y1, x, tr.y1 - 1);
            outside(x, tr.y2 - 1, x, tr.y2);
            if (eight) {
                outside(x, tr.y1, x - 1, tr.y1 - 1);
                outside(x, tr.y1, x + 1, tr.y1 - 1);
                outside(x, tr.y2 - 1, x - 1, tr.y2);
                outside(x, tr.y2 - 1, x + 1, tr.y2);
            }
        }
        for (int y = tr.y1; y < tr.y2; ++y) {
            outside(tr.x1, y, tr.x1 - 1, y);
            outside(tr.x2 - 1, y, tr.x2, y);
            if (eight) {
                outside(tr.x1, y, tr.x1 - 1, y - 1);
                outside(tr.x1, y, tr.x1 - 1, y + 1);
                outside(tr.x2 - 1, y, tr.x2, y - 1);
                outside(tr.x2 - 1, y, tr.x2, y + 1);
            }
        }
    }
    e.same_adjacent = found.take();
    e.same_valid = true;
}

// Works in two directions. For the paint layer it collects line labels; for a line or reg layer it
// collects paint labels. Reg labels affect a paint region only by making pixels not free, so they
// don't appear in its list.
void RegionLayerSet::compute_cross(int layer, zt_region r) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    const RegionLayer::Entry& e = *l.inq_entry(r);
    const RegionLayer& paint = *m_layers[0];
    const RegionLayer& line = *m_layers[1];
    IdCollector found;
    static const int dx4[4] = {-1, 1, 0, 0};
    static const int dy4[4] = {0, 0, -1, 1};
    for (int ti : e.tiles) {
        IntRect tr = l.inq_tile_rect(ti);
        bool no_lines_here = true;
        for (size_t k = 1; k < m_layers.size() && no_lines_here; ++k) {
            no_lines_here = m_layers[k]->tile_is_uniform(ti) &&
                            m_layers[k]->tile_uniform_value(ti) == ZT_NO_REGION;
        }
        if (layer == 0 && l.tile_is_uniform(ti) && no_lines_here) {
            // Every pixel of the tile is a free pixel of r: only line pixels
            // just outside it can be adjacent, and none lie across a side
            // whose neighbouring line tile is empty.
            int tx = ti % l.inq_tiles_x();
            int ty = ti / l.inq_tiles_x();
            // Checks the line layer alone, since only its labels are collected for a paint region.
            // A uniform tile of one line label isn't empty and is still scanned.
            auto side_empty = [&](int ntx, int nty) {
                if (ntx < 0 || nty < 0 || ntx >= line.inq_tiles_x() || nty >= line.inq_tiles_y()) {
                    return true;
                }
                int n = nty * line.inq_tiles_x() + ntx;
                return line.tile_is_uniform(n) && line.tile_uniform_value(n) == ZT_NO_REGION;
            };
            if (!side_empty(tx, ty - 1)) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    found.add(line.label_at(x, tr.y1 - 1));
                }
            }
            if (!side_empty(tx, ty + 1)) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    found.add(line.label_at(x, tr.y2));
                }
            }
            if (!side_empty(tx - 1, ty)) {
                for (int y = tr.y1; y < tr.y2; ++y) {
                    found.add(line.label_at(tr.x1 - 1, y));
                }
            }
            if (!side_empty(tx + 1, ty)) {
                for (int y = tr.y1; y < tr.y2; ++y) {
                    found.add(line.label_at(tr.x2, y));
                }
            }
            continue;
        }
        std::vector<TileReader> others;
        for (size_t k = 1; k < m_layers.size(); ++k) {
            others.emplace_back(*m_layers[k], ti);
        }
        auto is_free = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
                return false;
            }
            for (const TileReader& o : others) {
                if (o.at(x, y) != ZT_NO_REGION) {
                    return false;
                }
            }
            return true;
        };
        TileReader own(l, ti);
        TileReader under(paint, ti);
        TileReader over(line, ti);
        if (layer == 0) {
            // Driven by the line pixels: a line pixel counts when it lies over
            // r or next to a free pixel of r.
            auto free_of_r = [&](int x, int y) { return own.at(x, y) == r && is_free(x, y); };
            for (int y = tr.y1; y < tr.y2; ++y) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    zt_region lab = over.at(x, y);
                    if (lab == ZT_NO_REGION) {
                        continue;
                    }
                    // A line pixel over r counts even when no free pixel of r is near, so a region
                    // hidden wholly under lines still gets its line neighbours.
                    if (own.at(x, y) == r) {
                        found.add(lab);
                        continue;
                    }
                    for (int k = 0; k < 4; ++k) {
                        if (free_of_r(x + dx4[k], y + dy4[k])) {
                            found.add(lab);
                            break;
                        }
                    }
                }
            }
            // Line pixels just outside the tile next to free pixels of r.
            for (int x = tr.x1; x < tr.x2; ++x) {
                // These line pixels may lie in tiles that hold no pixel of r. The loop over
                // e.tiles doesn't reach such tiles, so the pixels are looked up from r's side.
                if (free_of_r(x, tr.y1))
                    found.add(line.label_at(x, tr.y1 - 1));
                if (free_of_r(x, tr.y2 - 1))
                    found.add(line.label_at(x, tr.y2));
            }
            for (int y = tr.y1; y < tr.y2; ++y) {
                if (free_of_r(tr.x1, y))
                    found.add(line.label_at(tr.x1 - 1, y));
                if (free_of_r(tr.x2 - 1, y))
                    found.add(line.label_at(tr.x2, y));
            }
            continue;
        }
        for (int y = tr.y1; y < tr.y2; ++y) {
            for (int x = tr.x1; x < tr.x2; ++x) {
                if (own.at(x, y) != r) {
                    continue;
                }
                // The paint under the pixel counts whatever surrounds it, while a neighbour counts
                // only if free. A line pixel over region 4, with a free pixel of 7 on its left and
                // another line pixel over 9 on its right, adds 4 and 7 but not 9.
                found.add(under.at(x, y));
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx4[k];
                    int ny = y + dy4[k];
                    if (is_free(nx, ny)) {
                        found.add(under.at(nx, ny));
                    }
                }
            }
        }
    }
    e.cross_adjacent = found.take();
    e.cross_valid = true;
}

// Works by tile, not by pixel: a region that merely shares a tile with the grown rectangle is
// dropped too, which costs a recomputation but can't keep an old list. Each layer is walked, not
// just the edited one, because cross-layer lists and the test for free pixels depend on other
// layers' labels.
void RegionLayerSet::invalidate_area(const IntRect& r) {
    if (r.rect_is_empty()) {
        return;
    }
    IntRect g = r;
    g.add_border(1, 1);
    for (const auto& l : m_layers) {
        for (int ti : l->tiles_in_rect(g)) {
            for (zt_region id : l->tile_summary(ti)) {
                const RegionLayer::Entry* e = l->inq_entry(id);
                if (e) {
                    e->same_valid = false;
                    e->cross_valid = false;
                }
            }
        }
    }
}

void RegionLayerSet::invalidate_all() {
    for (const auto& l : m_layers) {
        for (zt_region id : l->inq_regions()) {
            const RegionLayer::Entry* e = l->inq_entry(id);
            e->same_valid = false;
            e->cross_valid = false;
        }
    }
}

LayerLColourMap* RegionLayerSet::inq_lcolour_map(int layer) const {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    // Made on first request and kept, so repeated calls give the same object. The set owns it, and
    // the map is handed a pointer back to this set.
    auto& m = m_maps[static_cast<size_t>(layer)];
    if (!m) {
        m = std::make_unique<LayerLColourMap>(this, layer);
    }
    return m.get();
}

std::unique_ptr<RegionLyrROInterface> RegionLayerSet::new_region_lyr_interface4read(
    int layer) const {
    return std::make_unique<RegionLyrROInterface>(this, layer);
}

// Stops at the first failure and writes its reason to why, if given. The layer checks run before
// connectivity because check_connectivity reads each layer at the set's size and indexes a table
// by label.
bool RegionLayerSet::validate(std::string* why) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        std::string inner;
        if (!m_layers[i]->validate(&inner)) {
            if (why) {
                *why = "layer " + std::to_string(i) + ": " + inner;
            }
            return false;
        }
        if (m_layers[i]->inq_width() != m_width || m_layers[i]->inq_height() != m_height) {
            if (why) {
                *why = "layer " + std::to_string(i) + " is not the drawing's size";
            }
            return false;
        }
    }
    for (int i = 0; i < inq_num_layers(); ++i) {
        if (!m_may_be_disconnected[static_cast<size_t>(i)] && !check_connectivity(i, why)) {
            return false;
        }
    }
    return true;
}

namespace {

// Finds the root with path halving: each step points i at its grandparent, which shortens later
// searches. With the chain 3, 2, 1, 0, a search from 3 sets 3's parent to 1, moves to 1 and ends
// at 0.
int uf_find(std::vector<int>& p, int i) {
    while (p[static_cast<size_t>(i)] != i) {
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(p[static_cast<size_t>(i)])];
        i = p[static_cast<size_t>(i)];
    }
    return i;
}

}  // namespace

// Joins touching pixels of equal label and asks that each region ends with one root. For paint
// only free pixels take part: a region joined only through pixels under a line fails, and one
// lying wholly under lines passes with nothing to check.
bool RegionLayerSet::check_connectivity(int layer, std::string* why) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    bool paint = layer == 0;
    int w = m_width;
    int h = m_height;
    size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<zt_region> lab(n);
    std::vector<char> use(n);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            lab[i] = l.label_at(x, y);
            use[i] = lab[i] != ZT_NO_REGION && (!paint || is_free_pixel(x, y));
        }
    }
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto join = [&](size_t a, size_t b) {
        int ra = uf_find(parent, static_cast<int>(a));
        int rb = uf_find(parent, static_cast<int>(b));
        if (ra != rb) {
            parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (!use[i]) {
                continue;
            }
            auto consider = [&](int nx, int ny) {
                if (nx < 0 || nx >= w || ny < 0) {
                    return;
                }
                size_t j = static_cast<size_t>(ny) * w + nx;
                if (use[j] && lab[j] == lab[i]) {
                    join(i, j);
                }
            };
            // Only neighbours already scanned are considered, so each touching pair is met once,
            // from its later pixel. With w = 3 and a U of paint pixels 0, 2, 3, 4 and 5, pixel 3
            // joins 0, 4 joins 3, and 5 joins 4 and then 2, leaving the single root 0.
            consider(x - 1, y);
            consider(x, y - 1);
            if (!paint) {
                consider(x - 1, y - 1);
                consider(x + 1, y - 1);
            }
        }
    }
    // Roots are compared in a second pass, once all joins are done; during the scan the two arms
    // of a U still have different roots. The table is indexed by label, so labels must be below
    // inq_table_size.
    std::vector<int> root_of(static_cast<size_t>(l.inq_table_size()), -1);
    for (size_t i = 0; i < n; ++i) {
        if (!use[i]) {
            continue;
        }
        int root = uf_find(parent, static_cast<int>(i));
        int& known = root_of[lab[i]];
        if (known < 0) {
            known = root;
        } else if (known != root) {
            if (why) {
                *why = "layer " + std::to_string(layer) + ": region " + std::to_string(lab[i]) +
                       " is not connected";
            }
            return false;
        }
    }
    return true;
}
