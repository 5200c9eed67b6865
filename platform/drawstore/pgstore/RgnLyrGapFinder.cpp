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
    if (!inside(from) || !inside(to)) {
        return std::make_unique<IntPoint2PixList>();
    }
    IntPoint2PixList path;
    path.add(from, to);
    return first_gap_on(path.inq_points(), false);
}

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::find_gap_along_traced_path(
    const IntVector2& from, const IntVector2& to, int reach) {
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
                                                                bool apart) const {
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
            if (apart && joined_near(a, b, m_max_gap)) {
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

std::unique_ptr<IntPoint2PixList> RgnLyrGapFinder::widen(std::unique_ptr<IntPoint2PixList> gap,
                                                         const IntVector2& a,
                                                         const IntVector2& b) const {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (gap->is_empty() || len < 1) {
        return gap;
    }
    const double ux = (b.x - a.x) / len;
    const double uy = (b.y - a.y) / len;
    const double nx = -uy;
    const double ny = ux;
    const int cap = std::max(1, m_max_gap / 2);
    // Across the line at an end of the gap, and up to three pixels further
    // into the line (a pen's end is often narrower than the pen): the
    // widest cross-section gives the width, the one at the end the middle.
    // One more than twice as wide as at the end is another line met there
    // (a corner or a junction), not this one's width.
    auto measure = [&](const IntVector2& e, double sx, double sy, double* middle, int* width) {
        int below = 0;
        int above = 0;
        cross_section(e, nx, ny, cap, &below, &above);
        *middle = (above - below) / 2.0;
        const int at_end = below + above + 1;
        *width = at_end;
        for (int k = 1; k <= 3; ++k) {
            const IntVector2 q(static_cast<int>(std::lround(e.x + k * sx)),
                               static_cast<int>(std::lround(e.y + k * sy)));
            if (!is_line(q.x, q.y)) {
                break;
            }
            cross_section(q, nx, ny, cap, &below, &above);
            const int here = below + above + 1;
            if (here <= 2 * at_end + 1) {
                *width = std::max(*width, here);
            }
        }
        *width = std::min(*width, cap);
    };
    double middle_a = 0;
    double middle_b = 0;
    int width_a = 1;
    int width_b = 1;
    measure(a, -ux, -uy, &middle_a, &width_a);
    measure(b, ux, uy, &middle_b, &width_b);
    // An end over twice as wide as the other is a line met across (a stem
    // stopping short of a crossbar): the band keeps the narrow end's width
    // and line all the way.
    if (width_b > 2 * width_a + 1) {
        width_b = width_a;
        middle_b = middle_a;
    } else if (width_a > 2 * width_b + 1) {
        width_a = width_b;
        middle_a = middle_b;
    }
    if (std::min(width_a, width_b) < 2) {
        return gap;  // a one-pixel line is closed by the gap's own pixels
    }
    // The band between the two cross-sections' middles, as wide as the line
    // at each end, changing evenly between them.
    const double ax = a.x + middle_a * nx;
    const double ay = a.y + middle_a * ny;
    const double bx = b.x + middle_b * nx;
    const double by = b.y + middle_b * ny;
    const double span = std::hypot(bx - ax, by - ay);
    if (span < 1e-9) {
        return gap;
    }
    const double vx = (bx - ax) / span;
    const double vy = (by - ay) / span;
    const double reach = std::max(width_a, width_b) / 2.0 + 1;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - reach)));
    const int x1 = std::min(m_w - 1, static_cast<int>(std::ceil(std::max(ax, bx) + reach)));
    const int y1 = std::min(m_h - 1, static_cast<int>(std::ceil(std::max(ay, by) + reach)));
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
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double rx = x - ax;
            const double ry = y - ay;
            const double along = rx * vx + ry * vy;
            if (along < 0 || along > span) {
                continue;
            }
            const double off = std::abs(ry * vx - rx * vy);
            const double half = (width_a + (width_b - width_a) * along / span) / 2.0 - 0.5;
            if (off <= half + 1e-9) {
                take(x, y, along, off);
            }
        }
    }
    // The pixel line between the middles keeps the band joined from end to
    // end however it lies on the pixels.
    IntPoint2PixList spine;
    spine.add(IntVector2(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay))),
              IntVector2(static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by))));
    for (const IntVector2& p : spine) {
        const double rx = p.x - ax;
        const double ry = p.y - ay;
        take(p.x, p.y, rx * vx + ry * vy, std::abs(ry * vx - rx * vy));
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
    return wide;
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
