/*
 * Answers read-only questions about one layer: which region is at or near a pixel, which lie in a
 * rectangle or under a mask, and what they look like as a mask. Area queries walk tiles, using a
 * tile's summary or single label where that settles the answer and reading pixels only where it
 * doesn't. Colour maps and adjacency are passed on to the layer set, which caches them. Without a
 * layer, the queries return none, empty lists or cleared masks.
 */
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"

#include <algorithm>
#include <cmath>

#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Works on the caller's vector in place. Dropping ZT_NO_REGION here lets callers push raw labels,
// repeats and unlabelled pixels included: 7, none, 3, 7 comes out as 3, 7.
std::unique_ptr<DrawRegionList> sorted_list(std::vector<zt_region>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove(ids.begin(), ids.end(), ZT_NO_REGION), ids.end());
    return std::make_unique<DrawRegionList>(ids);
}

// The mask size for a rectangle: 0 x 0 for an empty one or one with a side
// past 65535 pixels (no drawing is larger), computed without overflow.
IntVector2 mask_size(const IntRect& r) {
    long long w = static_cast<long long>(r.x2) - r.x1;
    long long h = static_cast<long long>(r.y2) - r.y1;
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        return {0, 0};
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

bool contains(const IntRect& outer, const IntRect& inner) {
    return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 &&
           inner.y2 <= outer.y2;
}

}  // namespace

// Both pointers are borrowed, so the set must outlive this object. m_layer is null for a null set
// or an unknown layer number; a non-null m_layer therefore implies a non-null m_layers, and most
// methods test only m_layer before using either.
RegionLyrROInterface::RegionLyrROInterface(const RegionLayerSet* layers, int layer)
    : m_layers(layers),
      m_layer(layers ? layers->inq_layer(layer) : nullptr),
      m_layer_number(layer) {}

RegionLyrROInterface::~RegionLyrROInterface() = default;

int RegionLyrROInterface::inq_width() const {
    return m_layer ? m_layer->inq_width() : 0;
}
int RegionLyrROInterface::inq_height() const {
    return m_layer ? m_layer->inq_height() : 0;
}

zt_region RegionLyrROInterface::region_at(const IntVector2& px) const {
    return m_layer ? m_layer->label_at(px.x, px.y) : ZT_NO_REGION;
}

// Finds the labelled pixel nearest to px within distance d, both ends included. Among equally near
// pixels the first in scan order wins, lowest row and then leftmost, because only a strictly
// smaller distance replaces the best. A px outside the drawing gives none, even if d would reach
// inside.
zt_region RegionLyrROInterface::region_near(const IntVector2& px, int d) const {
    if (!m_layer) {
        return ZT_NO_REGION;
    }
    if (px.x < 0 || px.y < 0 || px.x >= m_layer->inq_width() || px.y >= m_layer->inq_height()) {
        return ZT_NO_REGION;
    }
    zt_region here = m_layer->label_at(px.x, px.y);
    if (here != ZT_NO_REGION || d <= 0) {
        return here;
    }
    const long long dd = static_cast<long long>(d) * d;
    const long long w = m_layer->inq_width();
    const long long h = m_layer->inq_height();
    // Only rows and columns inside the drawing are visited, so a huge d
    // costs at most the drawing's area.
    long long y0 = std::max<long long>(static_cast<long long>(px.y) - d, 0);
    long long y1 = std::min<long long>(static_cast<long long>(px.y) + d, h - 1);
    // One more than the largest allowed squared distance, so that a pixel exactly d away still
    // passes the strict comparison.
    long long best = dd + 1;
    zt_region found = ZT_NO_REGION;
    for (long long y = y0; y <= y1; ++y) {
        long long dy = y - px.y;
        long long rest = dd - dy * dy;
        // A row whose vertical distance alone is no better than the best can't improve it. The
        // loop goes on rather than stopping, since rows below px come closer as y grows.
        if (rest < 0 || dy * dy >= best) {
            continue;
        }
        // The double square root may be off for large values, so the two loops settle it to the
        // exact whole root. With d = 5 and dy = 3, rest is 25 - 9 = 16 and reach is 4, so the row
        // is read from px.x - 4 to px.x + 4.
        long long reach = static_cast<long long>(std::sqrt(static_cast<double>(rest)));
        while (reach * reach > rest) {
            --reach;
        }
        while ((reach + 1) * (reach + 1) <= rest) {
            ++reach;
        }
        long long x0 = std::max<long long>(static_cast<long long>(px.x) - reach, 0);
        long long x1 = std::min<long long>(static_cast<long long>(px.x) + reach, w - 1);
        for (long long x = x0; x <= x1; ++x) {
            zt_region l = m_layer->label_at(static_cast<int>(x), static_cast<int>(y));
            if (l == ZT_NO_REGION) {
                continue;
            }
            long long dx = x - px.x;
            long long dist = dx * dx + dy * dy;
            if (dist < best) {
                best = dist;
                found = l;
            }
        }
    }
    return found;
}

zt_lcolour RegionLyrROInterface::region_lcolour(zt_region r) const {
    const RegionLayer::Entry* e = m_layer ? m_layer->inq_entry(r) : nullptr;
    return e ? e->colour : ZT_NO_LCOLOUR;
}

TemplateColour RegionLyrROInterface::region_colour(zt_region r) const {
    zt_lcolour c = region_lcolour(r);
    // The order of the tests matters: without a layer set region_lcolour has already returned
    // ZT_NO_LCOLOUR, so the null m_layers isn't dereferenced.
    if (c == ZT_NO_LCOLOUR || !m_layers->inq_templates_used()) {
        return TemplateColour();
    }
    return m_layers->inq_templates_used()->to_tcolour(c);
}

TemplateColour RegionLyrROInterface::colour_at(const IntVector2& px) const {
    return region_colour(region_at(px));
}

IntRect RegionLyrROInterface::region_bounds(zt_region r) const {
    const RegionLayer::Entry* e = m_layer ? m_layer->inq_entry(r) : nullptr;
    return e ? e->bounds : IntRect();
}

// Lists the regions lying wholly inside rect, judged by their bounds. Such a region has its pixels
// in tiles that rect touches, so the summaries of those tiles are enough to find it; one met in
// several tiles is listed once.
std::unique_ptr<DrawRegionList> RegionLyrROInterface::regions_in_rect(const IntRect& rect) const {
    std::vector<zt_region> ids;
    if (!m_layer || rect.rect_is_empty()) {
        return sorted_list(ids);
    }
    for (int ti : m_layer->tiles_in_rect(rect)) {
        for (zt_region id : m_layer->tile_summary(ti)) {
            if (contains(rect, m_layer->inq_entry(id)->bounds)) {
                ids.push_back(id);
            }
        }
    }
    return sorted_list(ids);
}

std::unique_ptr<DrawRegionList> RegionLyrROInterface::regions_in_rect_c(const IntRect& rect) const {
    std::vector<zt_region> ids;
    if (!m_layer || rect.rect_is_empty()) {
        return sorted_list(ids);
    }
    IntRect c = rect.intersection(IntRect(m_layer->inq_height(), 0, 0, m_layer->inq_width()));
    for (int ti : m_layer->tiles_in_rect(c)) {
        IntRect tr = m_layer->inq_tile_rect(ti);
        const auto& summary = m_layer->tile_summary(ti);
        // Here the summary is already the answer: either the whole tile is inside c, or its single
        // label fills it and so also the part that c covers.
        if (contains(c, tr) || m_layer->tile_is_uniform(ti)) {
            ids.insert(ids.end(), summary.begin(), summary.end());
            continue;
        }
        IntRect part = tr.intersection(c);
        size_t before = ids.size();
        for (zt_region id : summary) {
            // A region whose bounds lie inside the part surely has a pixel there.
            if (contains(part, m_layer->inq_entry(id)->bounds)) {
                ids.push_back(id);
            }
        }
        // Pixels are read only if some label is still undecided. With a summary of 3 and 8, where
        // 3's bounds fit in the part but 8 reaches beyond it, one of two ids is settled and the
        // scan must find out whether 8 has a pixel here.
        if (ids.size() - before == summary.size()) {
            continue;
        }
        for (int y = part.y1; y < part.y2; ++y) {
            zt_region last = ZT_NO_REGION;
            for (int x = part.x1; x < part.x2; ++x) {
                zt_region l = m_layer->label_at(x, y);
                if (l != last) {
                    ids.push_back(l);
                    last = l;
                }
            }
        }
    }
    return sorted_list(ids);
}

// Lists the regions with no pixel in rect; one that straddles the edge is left out. An empty rect
// gives all regions of the layer.
std::unique_ptr<DrawRegionList> RegionLyrROInterface::regions_outside_rect(
    const IntRect& rect) const {
    std::vector<zt_region> ids;
    if (!m_layer) {
        return sorted_list(ids);
    }
    auto inside = regions_in_rect_c(rect);
    for (zt_region r : m_layer->inq_regions()) {
        if (!inside->includes(r)) {
            ids.push_back(r);
        }
    }
    return std::make_unique<DrawRegionList>(ids);
}

std::unique_ptr<DrawRegionList> RegionLyrROInterface::regions_under_mask(
    const IntVector2& origin, const DrawOneBitRLERunArray& mask) const {
    std::vector<zt_region> ids;
    if (!m_layer) {
        return sorted_list(ids);
    }
    const long long w = m_layer->inq_width();
    const long long h = m_layer->inq_height();
    for (int my = 0; my < mask.inq_height(); ++my) {
        long long y = static_cast<long long>(origin.y) + my;
        if (y < 0 || y >= h) {
            continue;
        }
        for (const auto& run : mask.inq_line(my).inq_runs()) {
            long long x0 = std::max<long long>(static_cast<long long>(origin.x) + run.x0, 0);
            long long x1 = std::min<long long>(static_cast<long long>(origin.x) + run.x1, w);
            int yi = static_cast<int>(y);
            // Has no increment because both branches move x on to tile_end, which is past x, so
            // the loop ends. A uniform tile is settled with one read for the whole stretch. If
            // tile_shift were 6, x = 70 in a run ending at 200 would give tile_end = 128.
            for (long long x = x0; x < x1;) {
                int xi = static_cast<int>(x);
                int ti = (yi >> RegionLayer::tile_shift) * m_layer->inq_tiles_x() +
                         (xi >> RegionLayer::tile_shift);
                long long tile_end = std::min<long long>(x1, ((xi >> RegionLayer::tile_shift) + 1LL)
                                                                 << RegionLayer::tile_shift);
                if (m_layer->tile_is_uniform(ti)) {
                    ids.push_back(m_layer->tile_uniform_value(ti));
                    x = tile_end;
                    continue;
                }
                for (; x < tile_end; ++x) {
                    zt_region l = m_layer->label_at(static_cast<int>(x), yi);
                    if (ids.empty() || ids.back() != l) {
                        ids.push_back(l);
                    }
                }
            }
        }
    }
    return sorted_list(ids);
}

std::unique_ptr<DrawRegionList> RegionLyrROInterface::regions_of_lcolour(
    zt_lcolour lcol, const IntRect& rect) const {
    LayerLColourMap* map = lcolour_map();
    if (!map) {
        return std::make_unique<DrawRegionList>();
    }
    return map->get_regions(lcol, rect);
}

// Gives neighbours across layers, not within this one: for a paint region these are line regions,
// and for a line or reg region they are paint regions. The first call for a region fills the set's
// cache.
std::unique_ptr<DrawRegionList> RegionLyrROInterface::adjacent_regions(zt_region r) const {
    if (!m_layer) {
        return std::make_unique<DrawRegionList>();
    }
    return std::make_unique<DrawRegionList>(m_layers->cross_layer_adjacent(m_layer_number, r));
}

LayerLColourMap* RegionLyrROInterface::lcolour_map() const {
    return m_layer ? m_layers->inq_lcolour_map(m_layer_number) : nullptr;
}

IntRect RegionLyrROInterface::bounds_of_regions(const DrawRegionList& list) const {
    IntRect out;
    if (!m_layer) {
        return out;
    }
    for (zt_region r : list) {
        const RegionLayer::Entry* e = m_layer->inq_entry(r);
        if (!e) {
            continue;
        }
        if (out.rect_is_empty()) {
            out = e->bounds;
        } else {
            out.expand_boundary_to_fit(e->bounds);
        }
    }
    return out;
}

namespace {

// Builds a mask of rect's size from the pixels of the layer inside rect for
// which keep(label) holds.
template <class Keep>
std::unique_ptr<DrawOneBitRLERunArray> mask_from_tiles(const RegionLayer& layer,
                                                       const IntRect& rect,
                                                       const std::vector<int>& tiles, Keep keep,
                                                       bool set) {
    // Collects runs per mask row from the given tiles, turns each row into a line, then stores the
    // lines in the mask. Rows and runs are relative to rect's corner, while pixel reads use
    // drawing coordinates. Parts of rect outside the drawing stay 0 for either value of set. keep
    // is called from several threads and must only read.
    IntVector2 size = mask_size(rect);
    int w = size.x;
    int h = size.y;
    auto mask = std::make_unique<DrawOneBitRLERunArray>(w, h, 0);
    if (w == 0 || h == 0) {
        return mask;
    }
    IntRect c = rect.intersection(IntRect(layer.inq_height(), 0, 0, layer.inq_width()));
    std::vector<std::vector<DrawOneBitRLERunLine::Run>> rows(static_cast<size_t>(h));
    std::vector<int> order(tiles);
    std::sort(order.begin(), order.end());
    // The tiles of one tile row fill rows of the mask no other tile row
    // touches, so each band of tiles runs on its own thread.
    int tiles_x = std::max(1, layer.inq_tiles_x());
    // Sorting has put tiles of one tile row next to each other, so a change of row starts a band.
    // With tiles_x = 4 and tiles 1, 2, 5, 9, 10, the rows are 0, 0, 1, 2, 2 and band_start becomes
    // 0, 2, 3, 5: three bands, the last value closing the final one.
    std::vector<size_t> band_start;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || order[i] / tiles_x != order[i - 1] / tiles_x) {
            band_start.push_back(i);
        }
    }
    band_start.push_back(order.size());
    auto run_band = [&](size_t b0, size_t b1) {
        for (size_t i = b0; i < b1; ++i) {
            int ti = order[i];
            IntRect tile_rect = layer.inq_tile_rect(ti);
            IntRect part = tile_rect.intersection(c);
            if (part.rect_is_empty()) {
                continue;
            }
            const zt_region* px = layer.tile_pixels(ti);
            if (!px) {
                if (keep(layer.tile_uniform_value(ti))) {
                    for (int y = part.y1; y < part.y2; ++y) {
                        rows[static_cast<size_t>(y - rect.y1)].push_back(
                            {part.x1 - rect.x1, part.x2 - rect.x1});
                    }
                }
                continue;
            }
            for (int y = part.y1; y < part.y2; ++y) {
                auto& row = rows[static_cast<size_t>(y - rect.y1)];
                const zt_region* line =
                    px + (static_cast<size_t>(y - tile_rect.y1) << RegionLayer::tile_shift) -
                    tile_rect.x1;
                // Coordinates in part are never negative, so -1 can mean that no run is open. With
                // part covering x from 10 to 16, rect.x1 = 8 and keep true at 12, 13 and 15, the
                // row gets {4, 6} at x = 14 and {7, 8} after the loop, which closes a run reaching
                // the tile's edge.
                int start = -1;
                for (int x = part.x1; x < part.x2; ++x) {
                    bool k = keep(line[x]);
                    if (k && start < 0) {
                        start = x;
                    } else if (!k && start >= 0) {
                        row.push_back({start - rect.x1, x - rect.x1});
                        start = -1;
                    }
                }
                if (start >= 0) {
                    row.push_back({start - rect.x1, part.x2 - rect.x1});
                }
            }
        }
    };
    int bands = static_cast<int>(band_start.size()) - 1;
    PixelParallel::for_range(bands, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            run_band(band_start[static_cast<size_t>(b)], band_start[static_cast<size_t>(b) + 1]);
        }
    });
    std::vector<DrawOneBitRLERunLine> lines(static_cast<size_t>(h));
    PixelParallel::for_range(h, 64, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            lines[static_cast<size_t>(y)].set_from_unsorted(rows[static_cast<size_t>(y)]);
        }
    });
    for (int y = 0; y < h; ++y) {
        mask->set_line(y, lines[static_cast<size_t>(y)]);
    }
    // Inverts only the span inside the drawing, so pixels beyond it don't become set. If rect runs
    // from 0 to 10 and the drawing is 8 wide, a run {2, 5} turns into {0, 2} and {5, 8}, and
    // columns 8 and 9 stay clear.
    if (!set && !c.rect_is_empty()) {
        for (int y = c.y1; y < c.y2; ++y) {
            DrawOneBitRLERunLine l = mask->inq_line(y - rect.y1);
            l.combine(l, 0, c.x1 - rect.x1, c.x2 - rect.x1, DrawOneBitRLERunLine::not_operand2);
            mask->set_line(y - rect.y1, l);
        }
    }
    return mask;
}

}  // namespace

std::unique_ptr<DrawOneBitRLERunArray> RegionLyrROInterface::mask_of_regions(
    const DrawRegionList& list, const IntRect& rect, bool set) const {
    if (!m_layer) {
        IntVector2 size = mask_size(rect);
        return std::make_unique<DrawOneBitRLERunArray>(size.x, size.y, 0);
    }
    std::vector<char> member(static_cast<size_t>(m_layer->inq_table_size()) + 1, 0);
    std::vector<int> tiles;
    IntRect c = rect.intersection(IntRect(m_layer->inq_height(), 0, 0, m_layer->inq_width()));
    for (zt_region r : list) {
        const RegionLayer::Entry* e = m_layer->inq_entry(r);
        // The entry test comes first because an unknown id could index past member. The second
        // test skips an id listed twice.
        if (!e || member[r]) {
            continue;
        }
        member[r] = 1;
        if (e->bounds.intersection(c).rect_is_empty()) {
            continue;
        }
        for (int ti : e->tiles) {
            if (!m_layer->inq_tile_rect(ti).intersection(c).rect_is_empty()) {
                tiles.push_back(ti);
            }
        }
    }
    // Two listed regions can share a tile; without this step its runs would be added once for each
    // of them.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    size_t table = member.size() - 1;
    auto keep = [&](zt_region l) { return l < table && member[l] != 0; };
    if (!set) {
        // Every pixel of the drawing in rect but those: build from all tiles.
        tiles = m_layer->tiles_in_rect(c);
    }
    return mask_from_tiles(*m_layer, rect, tiles, keep, set);
}

std::unique_ptr<DrawOneBitRLERunArray> RegionLyrROInterface::layer_mask(const IntRect& rect,
                                                                        bool set) const {
    if (!m_layer) {
        IntVector2 size = mask_size(rect);
        return std::make_unique<DrawOneBitRLERunArray>(size.x, size.y, 0);
    }
    IntRect c = rect.intersection(IntRect(m_layer->inq_height(), 0, 0, m_layer->inq_width()));
    auto keep = [](zt_region l) { return l != ZT_NO_REGION; };
    return mask_from_tiles(*m_layer, rect, m_layer->tiles_in_rect(c), keep, set);
}

// Proposes colours for small unpainted regions lying wholly inside rect, each taking the colour of
// the painted neighbour it shares the longest border with. It only builds a map and doesn't change
// the layer.
std::unique_ptr<DrawRegionLColourMap> RegionLyrROInterface::smart_fill_map(
    const IntRect& rect) const {
    auto map =
        std::make_unique<DrawRegionLColourMap>(m_layers ? m_layers->inq_templates_used() : nullptr);
    if (!m_layer || m_layer->inq_kind() != RegionLayer::paint_kind) {
        return map;
    }
    double dpi = m_layers->inq_dpi();
    double a = m_layers->inq_smart_fill_max_area();
    double limit_d = std::round(a * dpi * dpi);
    // The limit is in pixels and never below 4. An area of 0.0025 at 300 dpi gives 225, and a
    // region of exactly 225 pixels still qualifies; at 30 dpi, 2.25 rounds to 2 and the limit
    // stays 4. A result that isn't finite also leaves 4, and the cap at 1e15 keeps the conversion
    // in range.
    long long limit = 4;
    if (std::isfinite(limit_d) && limit_d > 4) {
        limit = limit_d > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(limit_d);
    }
    auto candidates = regions_in_rect(rect);
    std::vector<std::pair<zt_region, long long>> borders;
    for (zt_region c : *candidates) {
        const RegionLayer::Entry* e = m_layer->inq_entry(c);
        if (e->colour != ZT_LCOLOUR_UNPAINTED || e->count > limit) {
            continue;
        }
        borders.clear();
        // Border length is counted in pixel sides, so a pixel touching n on two sides adds 2.
        // Unpainted and clear neighbours have no colour to offer and are passed over.
        auto count = [&](int x, int y) {
            zt_region n = m_layer->label_at(x, y);
            if (n == c || n == ZT_NO_REGION) {
                return;
            }
            zt_lcolour nc = m_layer->inq_entry(n)->colour;
            if (nc == ZT_LCOLOUR_UNPAINTED || nc == ZT_LCOLOUR_CLEAR) {
                return;
            }
            for (auto& b : borders) {
                if (b.first == n) {
                    ++b.second;
                    return;
                }
            }
            borders.push_back({n, 1});
        };
        const IntRect& b = e->bounds;
        for (int y = b.y1; y < b.y2; ++y) {
            for (int x = b.x1; x < b.x2; ++x) {
                if (m_layer->label_at(x, y) != c) {
                    continue;
                }
                count(x - 1, y);
                count(x + 1, y);
                count(x, y - 1);
                count(x, y + 1);
            }
        }
        zt_region best = ZT_NO_REGION;
        long long best_len = 0;
        for (const auto& [n, len] : borders) {
            // Equal lengths go to the lower id, so the result doesn't depend on the order in which
            // neighbours were met. With 9 at 6 sides, 4 at 6 and 2 at 5, region 4 wins.
            if (len > best_len || (len == best_len && n < best)) {
                best = n;
                best_len = len;
            }
        }
        zt_lcolour colour =
            best == ZT_NO_REGION ? ZT_LCOLOUR_CLEAR : m_layer->inq_entry(best)->colour;
        // Colours are read from the layer, not from this map, so a fill chosen for one region
        // can't spread to an unpainted neighbour handled later. A region without a painted
        // neighbour is entered as clear.
        map->create_specific_region(c, b, colour);
    }
    return map;
}
