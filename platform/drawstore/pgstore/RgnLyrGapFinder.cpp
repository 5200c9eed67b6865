#include "platform/drawstore/pgstore/RgnLyrGapFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

int max_gap_for(double dpi) {
    double g = KRVDefaults::inq_default("GapFixMaxLength", RgnLyrGapFinder::default_max_length);
    if (!std::isfinite(g) || g < 0) {
        g = RgnLyrGapFinder::default_max_length;
    }
    const double v = std::round(dpi * g);
    if (!(v >= 3)) {  // also a NaN or negative dpi
        return 3;
    }
    // No path is longer than the drawing's larger side allows; this only
    // keeps a huge setting inside an int.
    return static_cast<int>(std::min(v, 1e9));
}

// The eight steps: four straight ones first, then the diagonals.
constexpr std::array<int, 8> kDx = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr std::array<int, 8> kDy = {0, 0, 1, -1, 1, 1, -1, -1};
constexpr std::array<uint32_t, 8> kCost = {10, 10, 10, 10, 14, 14, 14, 14};
// Stepping onto a pixel that is not a line pixel costs this many times more.
constexpr uint32_t kOffLineFactor = 8;
// f values of queued pixels lie within one step's largest cost plus the
// largest change of the estimate (8 x 14 + 14) of the pixel being expanded,
// so a ring of 128 buckets holds them all.
constexpr uint32_t kBuckets = 128;

// Box indices are 32 bits; this also bounds the search's memory (5 bytes a
// pixel) for drawings far larger than a scan.
constexpr size_t kMaxBoxPixels = size_t{1} << 28;

constexpr uint8_t kUnseen = 0xFF;
constexpr uint8_t kStart = 8;
constexpr uint8_t kClosed = 0x80;

// Octile distance in the cheapest step costs: never more than the real cost
// and consistent, so a pixel is final when first expanded.
uint32_t estimate(int x, int y, int tx, int ty) {
    const uint32_t dx = static_cast<uint32_t>(std::abs(x - tx));
    const uint32_t dy = static_cast<uint32_t>(std::abs(y - ty));
    const uint32_t lo = std::min(dx, dy), hi = std::max(dx, dy);
    return 10 * (hi - lo) + 14 * lo;
}

// 1 for each of the n labels that is on a line, else 0; sixteen at a time
// in vector registers, as a copy of a whole drawing at each press is the
// tool's largest cost.
void line_flags(const zt_region* in, int n, uint8_t* out) {
    using Labels = zt_region __attribute__((vector_size(32)));
    using Flags = uint8_t __attribute__((vector_size(16)));
    static_assert(sizeof(Labels) == 16 * sizeof(zt_region));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        Labels v;
        std::memcpy(&v, in + i, sizeof(v));
        const Flags f = __builtin_convertvector(v != ZT_NO_REGION, Flags) & 1;
        std::memcpy(out + i, &f, sizeof(f));
    }
    for (; i < n; ++i) {
        out[i] = in[i] != ZT_NO_REGION ? 1 : 0;
    }
}

}  // namespace

RgnLyrGapFinder::RgnLyrGapFinder(const Drawing* d) {
    reload(d);
}

void RgnLyrGapFinder::reload(const Drawing* d) {
    m_max_expansions = default_max_expansions;
    m_gave_up = false;
    m_has_ends = false;
    if (!d) {
        m_w = m_h = 0;
        m_max_gap = 3;
        m_line.clear();
        return;
    }
    m_w = std::max(0, d->inq_width());
    m_h = std::max(0, d->inq_height());
    m_max_gap = max_gap_for(d->inq_align_info().inq_dpi());
    const size_t n = static_cast<size_t>(m_w) * static_cast<size_t>(m_h);
    const RegionLayerSet* layers = d->inq_layers();
    const RegionLayer* lines = layers ? layers->inq_layer(1) : nullptr;
    if (!lines || lines->inq_width() != m_w || lines->inq_height() != m_h) {
        m_line.assign(n, 0);
        return;
    }
    // Same size as before keeps the buffer; every pixel is written below.
    m_line.resize(n);
    // Tile by tile, each row of tiles on its own thread (they write disjoint
    // rows): line tiles without line pixels are single values.
    const int tiles_x = std::max(1, lines->inq_tiles_x());
    PixelParallel::for_range(lines->inq_tiles_y(), 1, [&](int ty_begin, int ty_end) {
        for (int t = ty_begin * tiles_x; t < ty_end * tiles_x && t < lines->inq_num_tiles(); ++t) {
            const IntRect r = lines->inq_tile_rect(t);
            const zt_region* px = lines->tile_pixels(t);
            const uint8_t all = lines->tile_uniform_value(t) != ZT_NO_REGION ? 1 : 0;
            const int ty0 = (t / tiles_x) << RegionLayer::tile_shift;
            const int n = r.x2 - r.x1;
            for (int y = r.y1; y < r.y2; ++y) {
                uint8_t* out = m_line.data() + static_cast<size_t>(y) * m_w + r.x1;
                if (px) {
                    line_flags(px + ((y - ty0) << RegionLayer::tile_shift), n, out);
                } else {
                    std::memset(out, all, static_cast<size_t>(n));
                }
            }
        }
    });
}

bool RgnLyrGapFinder::is_line(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_w && y < m_h && m_line[static_cast<size_t>(y) * m_w + x] != 0;
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::find_gap_along_path(const IntVector2& from,
                                                                       const IntVector2& to) {
    m_has_ends = false;
    if (!inside(from) || !inside(to)) {
        return std::make_unique<IntPoint2PixList>();
    }
    IntPoint2PixList path;
    path.add(from, to);
    return first_gap_on(path.inq_points(), false);
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::find_gap_along_traced_path(
    const IntVector2& from, const IntVector2& to, int reach) {
    m_has_ends = false;
    IntVector2 a;
    IntVector2 b;
    if (!inside(from) || !inside(to) || reach < 0 || !nearest_line(from, reach, &a) ||
        !nearest_line(to, reach, &b)) {
        return std::make_unique<IntPoint2PixList>();
    }
    std::unique_ptr<IntPoint2PixList> path = find_path(a, b);
    return first_gap_on(path->inq_points(), true);
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::first_gap_on(const std::vector<IntVector2>& pts,
                                                                bool apart) {
    const size_t n = pts.size();
    auto on_line = [&](size_t i) { return is_line(pts[i].x, pts[i].y); };
    size_t i = 0;
    // A run at the start has no line pixel before it.
    while (i < n && !on_line(i)) {
        ++i;
    }
    while (i < n) {
        while (i < n && on_line(i)) {
            ++i;
        }
        const size_t start = i;
        while (i < n && !on_line(i)) {
            ++i;
        }
        if (i < n && i - start <= static_cast<size_t>(m_max_gap)) {
            const IntVector2 a = pts[start - 1];
            const IntVector2 b = pts[i];
            // A run through a nick in a line's soft edge has line on both
            // sides that the line itself joins right beside it: no gap.
            if (joined_near(a, b, apart ? m_max_gap : k_edge_nick_margin)) {
                continue;
            }
            auto gap = std::make_unique<IntPoint2PixList>();
            for (size_t j = start; j < i; ++j) {
                gap->add(pts[j]);
            }
            return widen(std::move(gap), a, b);
        }
    }
    return std::make_unique<IntPoint2PixList>();
}

void RgnLyrGapFinder::cross_section(const IntVector2& e, double nx, double ny, int cap, int* below,
                                    int* above) const {
    auto line_at = [&](int k) {
        return is_line(static_cast<int>(std::lround(e.x + k * nx)),
                       static_cast<int>(std::lround(e.y + k * ny)));
    };
    *above = 0;
    while (*above < cap && line_at(*above + 1)) {
        ++*above;
    }
    *below = 0;
    while (*below < cap && line_at(-(*below + 1))) {
        ++*below;
    }
}

void RgnLyrGapFinder::measure_end(const IntVector2& e, double tx, double ty, int cap,
                                  LineEnd* end) const {
    // Cross-sections of the line at its end and further back along it, each
    // through the middle of the one before: a pen's end is often narrower
    // than the pen, and a gap cut across a line at a slant leaves it
    // narrowing to a corner. The widest of them gives the width and the
    // middle, level with the end; one over twice as wide as most of them
    // is another line met there (a corner or a junction), not this one.
    const double nx = -ty;
    const double ny = tx;
    struct Section {
        double cx, cy;
        int width;
    };
    std::vector<Section> sections;
    auto section_at = [&](const IntVector2& q) {
        int below = 0;
        int above = 0;
        cross_section(q, nx, ny, cap, &below, &above);
        sections.push_back({q.x + (above - below) / 2.0 * nx, q.y + (above - below) / 2.0 * ny,
                            below + above + 1});
    };
    section_at(e);
    double cx = sections.back().cx;
    double cy = sections.back().cy;
    int last = sections.back().width;
    const int steps = std::max(3, std::min(cap, 8));
    for (int k = 1; k <= steps; ++k) {
        // One pixel back from the middle, or the line pixel nearest it across
        // the line when rounding put it just off the line's edge.
        const double bx = cx - tx;
        const double by = cy - ty;
        bool found = false;
        IntVector2 q;
        for (int d = 0; d <= 2 && !found; ++d) {
            for (int sign : {1, -1}) {
                q = IntVector2(static_cast<int>(std::lround(bx + sign * d * nx)),
                               static_cast<int>(std::lround(by + sign * d * ny)));
                if (is_line(q.x, q.y)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            break;
        }
        section_at(q);
        // A section much wider than the one before (another line) does not
        // move the middle the walk follows.
        if (sections.back().width <= 2 * last + 1) {
            cx = sections.back().cx;
            cy = sections.back().cy;
            last = sections.back().width;
        } else {
            cx = bx;
            cy = by;
        }
    }
    std::vector<int> widths;
    for (const Section& sec : sections) {
        widths.push_back(sec.width);
    }
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    const int usual = widths[widths.size() / 2];
    const Section* widest = &sections.front();
    for (const Section& sec : sections) {
        if (sec.width <= 2 * usual + 1 && sec.width > widest->width) {
            widest = &sec;
        }
    }
    end->tx = tx;
    end->ty = ty;
    // The way the line's middle runs between the cross-sections of its full
    // width (a narrowing end's middles lean to one side): the line's own
    // way into the gap.
    end->own_x = tx;
    end->own_y = ty;
    const Section* nearest = nullptr;
    const Section* furthest = nullptr;
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const Section& sec : sections) {
        if (sec.width >= widest->width - 1 && sec.width <= 2 * usual + 1) {
            nearest = nearest ? nearest : &sec;
            furthest = &sec;
            n += 1;
            sx += sec.cx;
            sy += sec.cy;
            sxx += sec.cx * sec.cx;
            syy += sec.cy * sec.cy;
            sxy += sec.cx * sec.cy;
        }
    }
    const double run =
        nearest ? std::hypot(nearest->cx - furthest->cx, nearest->cy - furthest->cy) : 0;
    if (run >= 2) {
        // The line through those middles that fits them best.
        const double cxx = sxx / n - (sx / n) * (sx / n);
        const double cyy = syy / n - (sy / n) * (sy / n);
        const double cxy = sxy / n - (sx / n) * (sy / n);
        const double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
        end->own_x = std::cos(angle);
        end->own_y = std::sin(angle);
        if (end->own_x * (nearest->cx - furthest->cx) + end->own_y * (nearest->cy - furthest->cy) <
            0) {
            end->own_x = -end->own_x;
            end->own_y = -end->own_y;
        }
    }
    // The full-width cross-section nearest the end, and the mean of the
    // middles of all of them (one middle alone may lean by a pixel).
    end->wx = nearest ? nearest->cx : widest->cx;
    end->wy = nearest ? nearest->cy : widest->cy;
    end->px = n > 0 ? sx / n : end->wx;
    end->py = n > 0 ? sy / n : end->wy;
    end->width = std::min(widest->width, cap);
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::widen(std::unique_ptr<IntPoint2PixList> gap,
                                                         const IntVector2& a, const IntVector2& b) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (gap->is_empty() || len < 1) {
        return gap;
    }
    const double ux = (b.x - a.x) / len;
    const double uy = (b.y - a.y) / len;
    const int cap = std::max(1, m_max_gap / 2);
    // Each end is measured across the way its line runs there, which on a
    // curve is not the way from one end to the other (own false: across
    // that way all the same).
    auto end_of = [&](const IntVector2& e, double dx, double dy, bool own, LineEnd* end) {
        measure_end(e, dx, dy, cap, end);
        const double turn = end->own_x * dx + end->own_y * dy;
        // Turned well away from the way across the gap, the line is measured
        // again across its own way.
        if (own && turn < k_straight_on && turn > 0.5) {
            const double tx = end->own_x;
            const double ty = end->own_y;
            measure_end(e, tx, ty, cap, end);
        }
        // The band's middle at the end: on the line through the middles of
        // the line's full width, level with the end; filled back along the
        // line as far as the first of them.
        const double ox = own ? end->own_x : dx;
        const double oy = own ? end->own_y : dy;
        const double level = (e.x - end->px) * ox + (e.y - end->py) * oy;
        end->mx = end->px + level * ox;
        end->my = end->py + level * oy;
        // Less than half a pixel back is the end itself.
        const double reach = (e.x - end->wx) * ox + (e.y - end->wy) * oy;
        end->depth = reach > 0.5 ? reach : 0;
        end->tx = ox;
        end->ty = oy;
        end->across = false;
    };
    LineEnd ea;
    LineEnd eb;
    end_of(a, ux, uy, true, &ea);
    end_of(b, -ux, -uy, true, &eb);
    // An end over twice as wide as the other is a line met across (a stem
    // stopping short of a crossbar), not the one broken.
    if (eb.width > 2 * ea.width + 1) {
        eb.across = true;
    } else if (ea.width > 2 * eb.width + 1) {
        ea.across = true;
    }
    if (ea.across && eb.across) {
        end_of(a, ux, uy, false, &ea);
        end_of(b, -ux, -uy, false, &eb);
    } else if (ea.across || eb.across) {
        // The band keeps the broken line's width and runs on along it to
        // the line met.
        LineEnd& broken = ea.across ? eb : ea;
        LineEnd& met = ea.across ? ea : eb;
        const IntVector2& at = ea.across ? a : b;
        const double reach = (at.x - broken.mx) * broken.tx + (at.y - broken.my) * broken.ty;
        met.mx = broken.mx + reach * broken.tx;
        met.my = broken.my + reach * broken.ty;
        met.tx = -broken.tx;
        met.ty = -broken.ty;
        met.width = broken.width;
        met.depth = -1;  // nothing of the line met is filled
    }
    if (std::min(ea.width, eb.width) < 2) {
        return gap;  // a one-pixel line is closed by the gap's own pixels
    }
    const double span = std::hypot(eb.mx - ea.mx, eb.my - ea.my);
    if (span < 1e-9) {
        return gap;
    }

    // The band's middle runs from back along the line at the first end
    // (filling what a slanted cut or a narrowing pen's end leaves of the
    // line's width) to that end's middle, straight across the gap to the
    // other end's middle, and back along the line there. Across the gap its
    // width changes evenly from the one end's to the other's.
    struct Sample {
        double x, y, s, half;
    };
    std::vector<Sample> spine_pts;
    auto add = [&](double x, double y, int width) {
        const double s =
            spine_pts.empty()
                ? 0
                : spine_pts.back().s + std::hypot(x - spine_pts.back().x, y - spine_pts.back().y);
        spine_pts.push_back({x, y, s, width / 2.0 - 0.5});
    };
    if (ea.depth >= 0) {
        add(ea.mx - ea.tx * (ea.depth + 1), ea.my - ea.ty * (ea.depth + 1), ea.width);
    }
    const size_t across_from = spine_pts.size();
    add(ea.mx, ea.my, ea.width);
    add(eb.mx, eb.my, eb.width);
    if (eb.depth >= 0) {
        add(eb.mx - eb.tx * (eb.depth + 1), eb.my - eb.ty * (eb.depth + 1), eb.width);
    }

    const double reach = std::max(ea.width, eb.width) / 2.0 + 1;
    double lo_x = spine_pts[0].x, hi_x = lo_x, lo_y = spine_pts[0].y, hi_y = lo_y;
    for (const Sample& p : spine_pts) {
        lo_x = std::min(lo_x, p.x);
        hi_x = std::max(hi_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_y = std::max(hi_y, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo_x - reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo_y - reach)));
    const int x1 = std::min(m_w - 1, static_cast<int>(std::ceil(hi_x + reach)));
    const int y1 = std::min(m_h - 1, static_cast<int>(std::ceil(hi_y + reach)));
    if (x1 < x0 || y1 < y0) {
        return gap;
    }
    struct Found {
        double along;
        double off;
        IntVector2 p;
    };
    std::vector<Found> band;
    std::vector<char> taken(static_cast<size_t>(x1 - x0 + 1) * (y1 - y0 + 1), 0);
    auto take = [&](int x, int y, double along, double off) {
        if (x < x0 || y < y0 || x > x1 || y > y1 || is_line(x, y)) {
            return;
        }
        char& t = taken[static_cast<size_t>(y - y0) * (x1 - x0 + 1) + (x - x0)];
        if (!t) {
            t = 1;
            band.push_back({along, off, IntVector2(x, y)});
        }
    };
    // A pixel is in the band when it lies within the half width of a piece
    // of the middle, square across the piece (so the band's two ends are
    // cut square), or of a point where two pieces meet (so no pixel on the
    // outside of a bend is left out). Pixels that are lines already are
    // left out.
    const size_t last = spine_pts.size() - 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double best_along = 0;
            double best_off = -1;
            auto consider = [&](double along, double off, double half) {
                if (off <= half + k_band_slack && (best_off < 0 || off < best_off)) {
                    best_along = along;
                    best_off = off;
                }
            };
            for (size_t i = 0; i + 1 <= last; ++i) {
                const Sample& p = spine_pts[i];
                const Sample& q = spine_pts[i + 1];
                const double dx = q.x - p.x;
                const double dy = q.y - p.y;
                const double piece = std::hypot(dx, dy);
                if (piece < 1e-12) {
                    continue;
                }
                const double along = ((x - p.x) * dx + (y - p.y) * dy) / piece;
                if (along >= 0 && along <= piece) {
                    const double f = along / piece;
                    consider(p.s + along, std::abs((y - p.y) * dx - (x - p.x) * dy) / piece,
                             p.half + (q.half - p.half) * f);
                }
                if (i > 0) {
                    consider(p.s, std::hypot(x - p.x, y - p.y), p.half);
                }
            }
            if (best_off >= 0) {
                take(x, y, best_along, best_off);
            }
        }
    }
    // The pixel line between the two middles keeps the band joined from
    // end to end however it lies on the pixels.
    const Sample& from = spine_pts[across_from];
    const Sample& to = spine_pts[across_from + 1];
    IntPoint2PixList spine;
    spine.add(
        IntVector2(static_cast<int>(std::lround(from.x)), static_cast<int>(std::lround(from.y))),
        IntVector2(static_cast<int>(std::lround(to.x)), static_cast<int>(std::lround(to.y))));
    for (const IntVector2& px : spine) {
        const double along = std::hypot(px.x - from.x, px.y - from.y);
        take(px.x, px.y, from.s + along, 0);
    }
    if (band.empty()) {
        return gap;
    }
    // From the first end on, middle first, so each pixel drawn meets the
    // line or a pixel drawn before it.
    std::stable_sort(band.begin(), band.end(), [](const Found& l, const Found& r) {
        const long la = std::lround(l.along);
        const long ra = std::lround(r.along);
        return la != ra ? la < ra : l.off < r.off;
    });
    auto wide = std::make_unique<IntPoint2PixList>();
    for (const Found& f : band) {
        wide->add(f.p);
    }
    // A line met across at one end only: the other end is the line broken.
    const bool one_met = ea.across != eb.across;
    m_ends[0] = {ea.mx, ea.my, ea.tx, ea.ty, std::max(0.0, ea.depth), one_met && ea.across};
    m_ends[1] = {eb.mx, eb.my, eb.tx, eb.ty, std::max(0.0, eb.depth), one_met && eb.across};
    m_has_ends = true;
    return wide;
}

bool RgnLyrGapFinder::inq_last_ends(ClosingEnd* first, ClosingEnd* second) const {
    if (!m_has_ends) {
        return false;
    }
    if (first != nullptr) {
        *first = m_ends[0];
    }
    if (second != nullptr) {
        *second = m_ends[1];
    }
    return true;
}

bool RgnLyrGapFinder::nearest_line(const IntVector2& p, int reach, IntVector2* found) const {
    int best = -1;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (!is_line(p.x + dx, p.y + dy)) {
                continue;
            }
            const int d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                *found = IntVector2(p.x + dx, p.y + dy);
            }
        }
    }
    return best >= 0;
}

bool RgnLyrGapFinder::joined_near(const IntVector2& a, const IntVector2& b, int margin) const {
    const int x0 = std::max(0, std::min(a.x, b.x) - margin);
    const int y0 = std::max(0, std::min(a.y, b.y) - margin);
    const int x1 = std::min(m_w, std::max(a.x, b.x) + margin + 1);
    const int y1 = std::min(m_h, std::max(a.y, b.y) + margin + 1);
    const int bw = x1 - x0;
    std::vector<uint8_t> seen(static_cast<size_t>(bw) * (y1 - y0), 0);
    std::vector<IntVector2> frontier{a};
    seen[static_cast<size_t>(a.y - y0) * bw + (a.x - x0)] = 1;
    while (!frontier.empty()) {
        const IntVector2 p = frontier.back();
        frontier.pop_back();
        if (p.x == b.x && p.y == b.y) {
            return true;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x + dx;
                const int y = p.y + dy;
                if (x < x0 || y < y0 || x >= x1 || y >= y1 || !is_line(x, y)) {
                    continue;
                }
                uint8_t& s = seen[static_cast<size_t>(y - y0) * bw + (x - x0)];
                if (s == 0) {
                    s = 1;
                    frontier.emplace_back(x, y);
                }
            }
        }
    }
    return false;
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::find_gap_near_path(const IntVector2& from,
                                                                      const IntVector2& to,
                                                                      int reach) {
    m_has_ends = false;
    auto gap = std::make_unique<IntPoint2PixList>();
    if (!inside(from) || !inside(to) || reach < 0) {
        return gap;
    }
    IntPoint2PixList path;
    path.add(from, to);
    const std::vector<IntVector2>& pts = path.inq_points();
    const size_t n = pts.size();
    IntVector2 unused;
    auto near = [&](size_t i) { return nearest_line(pts[i], reach, &unused); };
    size_t i = 0;
    while (i < n && !near(i)) {
        ++i;
    }
    while (i < n) {
        while (i < n && near(i)) {
            ++i;
        }
        const size_t start = i;
        while (i < n && !near(i)) {
            ++i;
        }
        if (i >= n || start == 0) {
            break;
        }
        IntVector2 a;
        IntVector2 b;
        if (!nearest_line(pts[start - 1], reach, &a) || !nearest_line(pts[i], reach, &b)) {
            continue;
        }
        IntPoint2PixList joining;
        joining.add(a, b);
        auto closing = std::make_unique<IntPoint2PixList>();
        for (const IntVector2& p : joining) {
            if (!is_line(p.x, p.y)) {
                closing->add(p);
            }
        }
        const int longest = m_max_gap + 2 * reach;
        if (!closing->is_empty() && closing->inq_n_points() <= longest &&
            !joined_near(a, b, longest)) {
            return widen(std::move(closing), a, b);
        }
    }
    return gap;
}

bool RgnLyrGapFinder::set_boundary(const IntPoint2PixList& pixels) {
    bool marked = false;
    for (const IntVector2& p : pixels) {
        if (!inside(p)) {
            continue;
        }
        uint8_t& v = m_line[static_cast<size_t>(p.y) * m_w + p.x];
        if (v == 0) {
            v = 2;
            marked = true;
        }
    }
    return marked;
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::find_path(const IntVector2& from,
                                                             const IntVector2& to) {
    m_gave_up = false;
    auto path = std::make_unique<IntPoint2PixList>();
    if (!inside(from) || !inside(to)) {
        return path;
    }
    if (from.x == to.x && from.y == to.y) {
        path->add(from);
        return path;
    }
    // The search box, in the drawing.
    const int x0 = std::max(0, std::min(from.x, to.x) - search_margin);
    const int y0 = std::max(0, std::min(from.y, to.y) - search_margin);
    const int x1 = std::min(m_w, std::max(from.x, to.x) + search_margin + 1);
    const int y1 = std::min(m_h, std::max(from.y, to.y) + search_margin + 1);
    const int bw = x1 - x0, bh = y1 - y0;
    const size_t n = static_cast<size_t>(bw) * static_cast<size_t>(bh);
    // Per box pixel: the step that reached it (kUnseen, kStart or 0-7, with
    // kClosed once expanded) and its cost so far (valid once seen). A box
    // too large to index, or to allocate, gets the straight line.
    std::unique_ptr<uint8_t[]> how;
    std::unique_ptr<uint32_t[]> cost;
    if (n <= kMaxBoxPixels) {
        how.reset(new (std::nothrow) uint8_t[n]);
        cost.reset(new (std::nothrow) uint32_t[n]);
    }
    if (!how || !cost) {
        m_gave_up = true;
        path->add(from, to);
        return path;
    }
    std::fill_n(how.get(), n, kUnseen);
    std::array<std::vector<uint32_t>, kBuckets> buckets;

    const auto index = [&](int x, int y) {
        return static_cast<uint32_t>(static_cast<size_t>(y - y0) * bw + (x - x0));
    };
    const uint32_t start = index(from.x, from.y);
    const uint32_t goal = index(to.x, to.y);
    how[start] = kStart;
    cost[start] = 0;
    uint32_t f = estimate(from.x, from.y, to.x, to.y);
    buckets[f % kBuckets].push_back(start);
    size_t queued = 1;
    int expansions = 0;
    bool found = false;
    while (queued > 0) {
        std::vector<uint32_t>& bucket = buckets[f % kBuckets];
        if (bucket.empty()) {
            ++f;
            continue;
        }
        // Last in, first out: among equal estimates the deepest goes first.
        const uint32_t i = bucket.back();
        bucket.pop_back();
        --queued;
        if (how[i] & kClosed) {
            continue;  // reached again more cheaply and already expanded
        }
        if (i == goal) {
            found = true;
            break;
        }
        if (expansions >= m_max_expansions) {
            m_gave_up = true;
            break;
        }
        ++expansions;
        how[i] |= kClosed;
        const int x = x0 + static_cast<int>(i % static_cast<uint32_t>(bw));
        const int y = y0 + static_cast<int>(i / static_cast<uint32_t>(bw));
        for (int d = 0; d < 8; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1) {
                continue;
            }
            const uint32_t j = index(nx, ny);
            if (how[j] != kUnseen && (how[j] & kClosed)) {
                continue;
            }
            const uint32_t step = kCost[static_cast<size_t>(d)] *
                                  (m_line[static_cast<size_t>(ny) * m_w + nx] ? 1 : kOffLineFactor);
            const uint32_t c = cost[i] + step;
            if (how[j] == kUnseen || c < cost[j]) {
                how[j] = static_cast<uint8_t>(d);
                cost[j] = c;
                buckets[(c + estimate(nx, ny, to.x, to.y)) % kBuckets].push_back(j);
                ++queued;
            }
        }
    }
    if (!found) {
        m_gave_up = true;
        path->add(from, to);
        return path;
    }
    std::vector<IntVector2> back;
    for (uint32_t i = goal;;) {
        const int x = x0 + static_cast<int>(i % static_cast<uint32_t>(bw));
        const int y = y0 + static_cast<int>(i / static_cast<uint32_t>(bw));
        back.emplace_back(x, y);
        const uint8_t d = how[i] & static_cast<uint8_t>(~kClosed);
        if (d == kStart) {
            break;
        }
        i = index(x - kDx[d], y - kDy[d]);
    }
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        path->add(*it);
    }
    return path;
}
