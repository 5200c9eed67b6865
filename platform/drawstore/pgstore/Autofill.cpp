/*
 * Colours unpainted regions of one drawing from the regions they lie on in another. The id
 * overload borrows both drawings and hands them to the pointer overload, which turns each
 * alignment into a Frame and combines the two into one affine map. A pass over the current raster
 * then collects centroid sums and overlap counts, and a pass over the source raster sums centroids
 * for the candidates alone. Sorting the pairs brings each region's candidates together for
 * judging. Choices gather in a colour map, and one fill call at the end changes the drawing.
 */
#include "platform/drawstore/pgstore/Autofill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "platform/drawstore/pgstore/DrawingLender.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/rasterkit/BitmapAlignment.h"

namespace {

// A drawing's place on the field chart: field = origin + turn(p / dpcasi).
struct Frame {
    // c and s are the cosine and sine of the rotation. dpcasi stays 0 when valid is false, and
    // to_field divides by it, so valid must be checked first.
    double ox = 0, oy = 0, dpcasi = 0, c = 1, s = 0;
    bool valid = false;

    explicit Frame(const BitmapAlignment& a) {
        const double dpi = a.inq_dpi();
        const double deg = a.inq_rotation();
        ox = a.inq_fc_origin().x;
        oy = a.inq_fc_origin().y;
        valid = std::isfinite(dpi) && dpi > 0 && std::isfinite(deg) && std::isfinite(ox) &&
                std::isfinite(oy);
        if (!valid) {
            return;
        }
        // Pixels per field unit: 300 dpi gives 5.
        dpcasi = dpi / 60.0;
        // Whole quarter turns exactly, so a turned drawing registers pixel
        // for pixel.
        const double q = deg / 90.0;
        // For -90 degrees q is -1; fmod keeps the sign and the + 4 brings k to 3, so c = 0 and s =
        // cs[2] = -1. Taking fmod before the cast keeps a huge angle inside an int.
        if (q == std::round(q)) {
            const int k = ((static_cast<int>(std::fmod(q, 4.0)) % 4) + 4) % 4;
            const double cs[4] = {1, 0, -1, 0};
            c = cs[k];
            s = cs[(k + 3) % 4];
        } else {
            const double rad = deg * std::numbers::pi / 180.0;
            c = std::cos(rad);
            s = std::sin(rad);
        }
    }

    // A point in pixel units (pixel centres at + 0.5) to field units.
    void to_field(double px, double py, double* fx, double* fy) const {
        const double u = px / dpcasi, v = py / dpcasi;
        *fx = ox + c * u - s * v;
        *fy = oy + s * u + c * v;
    }
};

// Pixel count and sums of pixel-centre coordinates, so the centroid is (x / n, y / n); n must be
// non-zero before dividing.
struct Sums {
    int64_t n = 0;
    double x = 0;
    double y = 0;
};

// Reads source labels, keeping the tile last read.
class SourceReader {
  public:
    explicit SourceReader(const RegionLayer* layer)
        : m_layer(layer),
          m_tiles_x(layer->inq_tiles_x()),
          m_w(layer->inq_width()),
          m_h(layer->inq_height()) {}

    // The label at the source point (pixel units); none outside.
    zt_region label(double sx, double sy) {
        // Comparisons first: they also keep NaN and far-off points out of
        // the integer conversion.
        if (!(sx >= 0.0 && sy >= 0.0 && sx < m_w && sy < m_h)) {
            return ZT_NO_REGION;
        }
        const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
        const int t = (iy >> RegionLayer::tile_shift) * m_tiles_x + (ix >> RegionLayer::tile_shift);
        // Successive points in one tile share a single lookup. m_tile starts at -1, which no point
        // inside the layer yields, so the first call loads a tile.
        if (t != m_tile) {
            m_tile = t;
            m_px = m_layer->tile_pixels(t);
            m_uniform = m_layer->tile_uniform_value(t);
        }
        constexpr int mask = RegionLayer::tile_size - 1;
        // A null m_px marks a tile of one value. Otherwise rows lie tile_size apart, and the mask
        // needs tile_size to be a power of two.
        return m_px ? m_px[((iy & mask) << RegionLayer::tile_shift) | (ix & mask)] : m_uniform;
    }

  private:
    const RegionLayer* m_layer;
    int m_tiles_x;
    double m_w, m_h;
    int m_tile = -1;
    const zt_region* m_px = nullptr;
    zt_region m_uniform = ZT_NO_REGION;
};

// Adds a run of len pixels of region r from x0 in row y, over source
// region s (none when outside the source); nothing for r none.
void add_run(zt_region r, zt_region s, int x0, int len, int y, std::vector<Sums>* sums,
             std::unordered_map<uint32_t, int64_t>* overlap) {
    if (r == ZT_NO_REGION || len <= 0) {
        return;
    }
    // The sums grow even where no source region lies beneath, so the centroid is that of all of r.
    // For x0 = 4 and len = 3 the centres 4.5, 5.5 and 6.5 add up to 16.5, which is 3 * (4 + 1.5).
    Sums& sr = (*sums)[r];
    sr.n += len;
    // The run's pixel centres x0 + 0.5 ... x0 + len - 0.5.
    sr.x += len * (x0 + 0.5 * len);
    sr.y += len * (y + 0.5);
    // The key holds r in the high 16 bits and s in the low 16: r = 3 and s = 7 give 0x00030007.
    if (s != ZT_NO_REGION) {
        (*overlap)[(static_cast<uint32_t>(r) << 16) | s] += len;
    }
}

struct Overlap {
    zt_region r;
    zt_region s;
    int64_t count;
};

}  // namespace

int Autofill::autofill(int curr_id, int src_id, double max_distance, double max_area_diff_pct) {
    if (curr_id < 0 || src_id < 0 || curr_id == src_id) {
        return 0;
    }
    // Each Borrow gives its drawing back on every return path, including when just one of the two
    // was found.
    DrawingLender::Borrow curr(curr_id);
    DrawingLender::Borrow src(src_id);
    if (!curr.get() || !src.get()) {
        return 0;
    }
    return autofill(curr.get(), src.get(), max_distance, max_area_diff_pct);
}

int Autofill::autofill(Drawing* curr, const Drawing* src, double max_distance,
                       double max_area_diff_pct) {
    if (!curr || !src || curr == src || !curr->inq_is_editable() || !curr->inq_is_processed() ||
        !src->inq_is_processed() || !curr->inq_layers() || !src->inq_layers()) {
        return 0;
    }
    const RegionLayer* cp = curr->inq_layers()->inq_layer(0);
    const RegionLayer* sp = src->inq_layers()->inq_layer(0);
    const Frame cf(curr->inq_align_info());
    const Frame sf(src->inq_align_info());
    if (!cp || !sp || !cf.valid || !sf.valid) {
        return 0;
    }

    // The regions that may be filled.
    std::vector<char> wanted(static_cast<size_t>(cp->inq_table_size()), 0);
    bool any_wanted = false;
    for (zt_region r : cp->inq_regions()) {
        if (cp->inq_entry(r)->colour == ZT_LCOLOUR_UNPAINTED) {
            wanted[r] = 1;
            any_wanted = true;
        }
    }
    if (!any_wanted) {
        return 0;
    }

    // Current pixel (centre) -> source pixel coordinates, one affine map:
    // q = k * turn(t_curr - t_src) * p + dpcasi_s * turn(-t_src) * (O_curr - O_src).
    const double k = sf.dpcasi / cf.dpcasi;
    const double tc = cf.c * sf.c + cf.s * sf.s;  // cos(t_curr - t_src)
    const double ts = cf.s * sf.c - cf.c * sf.s;  // sin(t_curr - t_src)
    // From 300 dpi to 150 dpi without a turn k is 0.5, so m00 = m11 = 0.5 and a step of one
    // current pixel moves half a source pixel.
    const double m00 = k * tc, m01 = -k * ts, m10 = k * ts, m11 = k * tc;
    const double dx = cf.ox - sf.ox, dy = cf.oy - sf.oy;
    // The origin offset, turned into the source's axes and scaled to its pixels: 4 field units at
    // 150 dpi, unturned, become 10 pixels.
    const double bx = sf.dpcasi * (sf.c * dx + sf.s * dy);
    const double by = sf.dpcasi * (-sf.s * dx + sf.c * dy);

    // One pass over the current paint raster, tile by tile so the source
    // pixels read stay close together. Pixels come in runs of one (R, S)
    // pair, so sums and overlaps are added per run.
    const int w = cp->inq_width(), h = cp->inq_height();
    std::vector<Sums> rsum(wanted.size());
    std::unordered_map<uint32_t, int64_t> overlap;
    SourceReader source(sp);
    const int tiles_x = cp->inq_tiles_x();
    for (int t = 0; t < cp->inq_num_tiles(); ++t) {
        const zt_region* px = cp->tile_pixels(t);
        const zt_region uniform = cp->tile_uniform_value(t);
        if (!px && (uniform == ZT_NO_REGION || !wanted[uniform])) {
            continue;
        }
        const int x0 = (t % tiles_x) << RegionLayer::tile_shift;
        const int y0 = (t / tiles_x) << RegionLayer::tile_shift;
        const int x1 = std::min(w, x0 + RegionLayer::tile_size);
        const int y1 = std::min(h, y0 + RegionLayer::tile_size);
        for (int y = y0; y < y1; ++y) {
            const zt_region* row = px ? px + ((y - y0) << RegionLayer::tile_shift) : nullptr;
            // Computed afresh for each row of a tile, so the rounding error of the repeated
            // additions cannot build up beyond one tile's width.
            double qx = m00 * (x0 + 0.5) + m01 * (y + 0.5) + bx;
            double qy = m10 * (x0 + 0.5) + m11 * (y + 0.5) + by;
            // ZT_NO_REGION as run_r: no run (an unwanted pixel).
            zt_region run_r = ZT_NO_REGION, run_s = ZT_NO_REGION;
            int run_x0 = x0;
            for (int x = x0; x < x1; ++x, qx += m00, qy += m10) {
                zt_region r = row ? row[x - x0] : uniform;
                zt_region s = ZT_NO_REGION;
                if (r == ZT_NO_REGION || !wanted[r]) {
                    r = ZT_NO_REGION;
                } else {
                    s = source.label(qx, qy);
                }
                if (r != run_r || s != run_s) {
                    // The first change in a row passes the initial empty run, which add_run
                    // ignores because its region is none.
                    add_run(run_r, run_s, run_x0, x - run_x0, y, &rsum, &overlap);
                    run_r = r;
                    run_s = s;
                    run_x0 = x;
                }
            }
            // No label change closes the last run of the row, so it is added here.
            add_run(run_r, run_s, run_x0, x1 - run_x0, y, &rsum, &overlap);
        }
    }
    if (overlap.empty()) {
        return 0;
    }

    // Source regions that can be chosen: overlapped, of a colour that paints.
    std::vector<Overlap> pairs;
    pairs.reserve(overlap.size());
    std::vector<char> needed(static_cast<size_t>(sp->inq_table_size()), 0);
    for (const auto& [key, count] : overlap) {
        const auto r = static_cast<zt_region>(key >> 16);
        const auto s = static_cast<zt_region>(key & 0xFFFF);
        const zt_lcolour sc = sp->inq_entry(s)->colour;
        if (sc == ZT_LCOLOUR_UNPAINTED || sc == ZT_LCOLOUR_CLEAR) {
            continue;
        }
        pairs.push_back({r, s, count});
        needed[s] = 1;
    }
    if (pairs.empty()) {
        return 0;
    }

    // Centroids of the needed source regions, a tile at a time; a tile of
    // one region adds its rectangle in closed form.
    std::vector<Sums> ssum(needed.size());
    const int stiles_x = sp->inq_tiles_x();
    for (int t = 0; t < sp->inq_num_tiles(); ++t) {
        const IntRect tr = sp->inq_tile_rect(t);
        const zt_region* px = sp->tile_pixels(t);
        if (!px) {
            const zt_region u = sp->tile_uniform_value(t);
            if (u == ZT_NO_REGION || !needed[u]) {
                continue;
            }
            const int64_t tw = tr.get_width(), th = tr.get_height();
            Sums& ss = ssum[u];
            // A rectangle 4 wide and 2 high at x1 = 8 gives an x sum of 2 * 4 * (8 + 2) = 80, the
            // same as two rows of 8.5 + 9.5 + 10.5 + 11.5.
            ss.n += tw * th;
            ss.x += static_cast<double>(th) * tw * (tr.x1 + 0.5 * tw);
            ss.y += static_cast<double>(tw) * th * (tr.y1 + 0.5 * th);
            continue;
        }
        const int tx0 = (t % stiles_x) << RegionLayer::tile_shift;
        const int ty0 = (t / stiles_x) << RegionLayer::tile_shift;
        for (int y = tr.y1; y < tr.y2; ++y) {
            const zt_region* row = px + ((y - ty0) << RegionLayer::tile_shift);
            // The inner while advances x by at least one pixel, so this loop has no step of its
            // own.
            for (int x = tr.x1; x < tr.x2;) {
                const zt_region s = row[x - tx0];
                const int x0 = x;
                while (++x < tr.x2 && row[x - tx0] == s) {
                }
                if (s != ZT_NO_REGION && needed[s]) {
                    const int len = x - x0;
                    Sums& ss = ssum[s];
                    ss.n += len;
                    ss.x += len * (x0 + 0.5 * len);
                    ss.y += len * (y + 0.5);
                }
            }
        }
    }

    auto field_centroid = [](const Frame& f, const Sums& sm, double* fx, double* fy) {
        f.to_field(sm.x / static_cast<double>(sm.n), sm.y / static_cast<double>(sm.n), fx, fy);
    };
    // Source areas in current pixels.
    const double area_scale = (cf.dpcasi / sf.dpcasi) * (cf.dpcasi / sf.dpcasi);

    // The sweep below relies on all pairs of one region being neighbours. It also makes the
    // outcome independent of the hash map's order.
    std::sort(pairs.begin(), pairs.end(), [](const Overlap& a, const Overlap& b) {
        return a.r != b.r ? a.r < b.r : a.s < b.s;
    });
    const PalTemplatesUsed* src_templates = src->inq_templates_used();
    const PalTemplatesUsed* curr_templates = curr->inq_templates_used();
    DrawRegionLColourMap fills(curr_templates);
    // The inner loop moves i past the whole group of r, so it must run to the group's end even
    // once a good candidate is found.
    for (size_t i = 0; i < pairs.size();) {
        const zt_region r = pairs[i].r;
        double rx = 0, ry = 0;
        // rsum[r].n cannot be 0 here: the run that created the pair also counted its pixels there.
        field_centroid(cf, rsum[r], &rx, &ry);
        const double area_r = static_cast<double>(cp->inq_entry(r)->count);
        zt_region best = ZT_NO_REGION;
        int64_t best_overlap = 0;
        double best_distance = 0;
        for (; i < pairs.size() && pairs[i].r == r; ++i) {
            const zt_region s = pairs[i].s;
            const Sums& sm = ssum[s];
            if (sm.n == 0) {
                continue;
            }
            double sx = 0, sy = 0;
            field_centroid(sf, sm, &sx, &sy);
            const double distance = std::hypot(sx - rx, sy - ry);
            // With the current drawing at 300 dpi and the source at 150 the scale is 4, so 100
            // source pixels count as 400.
            const double area_s = static_cast<double>(sp->inq_entry(s)->count) * area_scale;
            // Dividing by the larger area keeps the result between 0 and 100: 400 against 300
            // pixels gives 25.
            const double diff_pct = std::abs(area_r - area_s) / std::max(area_r, area_s) * 100.0;
            // The negated tests also reject NaN, which 0 / 0 yields when both areas are 0.
            if (!(distance <= max_distance) || !(diff_pct <= max_area_diff_pct)) {
                continue;
            }
            // Ascending ids: a later candidate wins only when strictly better.
            if (best == ZT_NO_REGION || pairs[i].count > best_overlap ||
                (pairs[i].count == best_overlap && distance < best_distance)) {
                best = s;
                best_overlap = pairs[i].count;
                best_distance = distance;
            }
        }
        if (best == ZT_NO_REGION) {
            continue;
        }
        const zt_lcolour lc =
            curr_templates->to_lcolour(src_templates->to_tcolour(sp->inq_entry(best)->colour));
        // An unpainted result is skipped too, as it would otherwise be counted as a fill.
        if (lc == ZT_NO_LCOLOUR || lc == ZT_LCOLOUR_UNPAINTED) {
            continue;
        }
        fills.create_specific_region(r, cp->inq_entry(r)->bounds, lc);
    }
    if (!fills.inq_regions_on_map() || !curr->fill(0, fills)) {
        return 0;
    }
    // The fill has gone in by now; without an undo manager it stands, and just the closing of the
    // step is left out.
    if (ChangeMngr* undo = curr->inq_changemngr()) {
        undo->end_update(step_label);
    }
    return fills.inq_num_regions();
}
