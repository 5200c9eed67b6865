#include "platform/drawstore/ztstore/LineSegmentRegrouper.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

namespace {

constexpr int k4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int k8[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

struct Px {
    int x;
    int y;
};

// Where each pixel worked on sits in the list, by 64 x 64 tiles made on
// first use: the pixels are the lines of a few regions, a small part of a
// large drawing.
class PixelIndex {
  public:
    PixelIndex(int w, int h)
        : m_w(w),
          m_h(h),
          m_tiles_x((w + RegionLayer::tile_size - 1) >> RegionLayer::tile_shift),
          m_tiles(
              static_cast<size_t>(m_tiles_x) *
              static_cast<size_t>((h + RegionLayer::tile_size - 1) >> RegionLayer::tile_shift)) {}
    // -1 for a pixel not listed or outside.
    int32_t get(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) {
            return -1;
        }
        const std::unique_ptr<int32_t[]>& t = m_tiles[tile(x, y)];
        return t ? t[offset(x, y)] : -1;
    }
    void set(int x, int y, int32_t v) {
        std::unique_ptr<int32_t[]>& t = m_tiles[tile(x, y)];
        if (!t) {
            t = std::make_unique<int32_t[]>(RegionLayer::tile_area);
            std::fill_n(t.get(), RegionLayer::tile_area, -1);
        }
        t[offset(x, y)] = v;
    }

  private:
    size_t tile(int x, int y) const {
        return static_cast<size_t>(y >> RegionLayer::tile_shift) * static_cast<size_t>(m_tiles_x) +
               static_cast<size_t>(x >> RegionLayer::tile_shift);
    }
    static size_t offset(int x, int y) {
        const int m = RegionLayer::tile_size - 1;
        return static_cast<size_t>(((y & m) << RegionLayer::tile_shift) | (x & m));
    }

    int m_w;
    int m_h;
    int m_tiles_x;
    std::vector<std::unique_ptr<int32_t[]>> m_tiles;
};

// Insertion sort for the few labels around one pixel.
void sort_few(zt_region* v, int n) {
    for (int i = 1; i < n; ++i) {
        const zt_region x = v[i];
        int j = i - 1;
        while (j >= 0 && v[j] > x) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = x;
    }
}

}  // namespace

bool LineSegmentRegrouper::regroup(RegionLayerSet& set, const std::vector<zt_region>& new_pieces) {
    if (new_pieces.empty() || set.inq_num_layers() < 2) {
        return true;
    }
    const RegionLayer* paint = set.inq_layer(0);
    RegionLayer* lines = set.inq_layer4readwrite(1);
    const int w = set.inq_width();
    const int h = set.inq_height();
    auto is_line = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && !set.is_free_pixel(x, y);
    };

    // The line and reg pixels 4-joined to the new pieces: the side keys of
    // no others can have changed.
    PixelIndex index(w, h);
    std::vector<Px> px;
    auto take_component = [&](int sx, int sy) {
        if (!is_line(sx, sy) || index.get(sx, sy) >= 0) {
            return;
        }
        size_t head = px.size();
        index.set(sx, sy, static_cast<int32_t>(px.size()));
        px.push_back({sx, sy});
        while (head < px.size()) {
            const Px p = px[head++];
            for (const auto& d : k4) {
                const int x = p.x + d[0];
                const int y = p.y + d[1];
                if (is_line(x, y) && index.get(x, y) < 0) {
                    index.set(x, y, static_cast<int32_t>(px.size()));
                    px.push_back({x, y});
                }
            }
        }
    };
    std::vector<zt_region> row;
    for (zt_region q : new_pieces) {
        const RegionLayer::Entry* e = paint->inq_entry(q);
        if (!e) {
            continue;
        }
        const IntRect b = e->bounds;
        row.resize(static_cast<size_t>(b.x2 - b.x1));
        for (int y = b.y1; y < b.y2; ++y) {
            paint->read_row(y, b.x1, b.x2, row.data());
            for (int x = b.x1; x < b.x2; ++x) {
                if (row[static_cast<size_t>(x - b.x1)] != q) {
                    continue;
                }
                if (!set.is_free_pixel(x, y)) {
                    take_component(x, y);
                    continue;
                }
                for (const auto& d : k4) {
                    take_component(x + d[0], y + d[1]);
                }
            }
        }
    }
    if (px.empty()) {
        return true;
    }
    // Whole line regions: the pixels of a region touched above that lie in
    // other 4-joined groups (diagonal steps) come too, with their groups.
    std::vector<char> region_taken(static_cast<size_t>(lines->inq_table_size()), 0);
    size_t scanned = 0;
    for (;;) {
        std::vector<zt_region> todo;
        for (; scanned < px.size(); ++scanned) {
            const zt_region r = lines->label_at(px[scanned].x, px[scanned].y);
            if (r != ZT_NO_REGION && !region_taken[r]) {
                region_taken[r] = 1;
                todo.push_back(r);
            }
        }
        if (todo.empty()) {
            break;
        }
        for (zt_region r : todo) {
            const IntRect b = lines->inq_entry(r)->bounds;
            row.resize(static_cast<size_t>(b.x2 - b.x1));
            for (int y = b.y1; y < b.y2; ++y) {
                lines->read_row(y, b.x1, b.x2, row.data());
                for (int x = b.x1; x < b.x2; ++x) {
                    if (row[static_cast<size_t>(x - b.x1)] == r && index.get(x, y) < 0) {
                        take_component(x, y);
                    }
                }
            }
        }
    }

    // Side keys, as processing finds them: level by level from the free
    // pixels, each pixel keeping the first two distinct paint labels that
    // reach it (the lower first among those arriving together).
    const size_t n = px.size();
    std::vector<zt_region> first(n, ZT_NO_REGION);
    std::vector<zt_region> second(n, ZT_NO_REGION);
    std::vector<unsigned char> fresh(n, 0);  // bit 0: first new, bit 1: second new
    std::vector<unsigned char> queued(n, 0);
    auto members = [&](size_t i, auto&& fn) {
        for (const auto& d : k4) {
            const int32_t j = index.get(px[i].x + d[0], px[i].y + d[1]);
            if (j >= 0) {
                fn(static_cast<size_t>(j));
            }
        }
    };
    std::vector<uint32_t> frontier;
    for (size_t i = 0; i < n; ++i) {
        zt_region c[4];
        int k = 0;
        for (const auto& d : k4) {
            const int x = px[i].x + d[0];
            const int y = px[i].y + d[1];
            if (set.is_free_pixel(x, y)) {
                c[k++] = paint->label_at(x, y);
            }
        }
        if (k == 0) {
            continue;
        }
        sort_few(c, k);
        first[i] = c[0];
        fresh[i] = 1;
        for (int j = 1; j < k; ++j) {
            if (c[j] != c[0]) {
                second[i] = c[j];
                fresh[i] = 3;
                break;
            }
        }
        frontier.push_back(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> cands;
    std::vector<std::pair<uint32_t, unsigned char>> next;
    while (!frontier.empty()) {
        cands.clear();
        for (uint32_t p : frontier) {
            members(p, [&](size_t q) {
                if (second[q] == ZT_NO_REGION && !queued[q]) {
                    queued[q] = 1;
                    cands.push_back(static_cast<uint32_t>(q));
                }
            });
        }
        next.clear();
        for (uint32_t q : cands) {
            queued[q] = 0;
            zt_region c[8];
            int k = 0;
            members(q, [&](size_t p) {
                if (fresh[p] & 1) {
                    c[k++] = first[p];
                }
                if (fresh[p] & 2) {
                    c[k++] = second[p];
                }
            });
            sort_few(c, k);
            unsigned char bits = 0;
            for (int i = 0; i < k; ++i) {
                const zt_region v = c[i];
                if (v == first[q] || v == second[q]) {
                    continue;
                }
                if (first[q] == ZT_NO_REGION) {
                    first[q] = v;
                    bits |= 1;
                } else if (second[q] == ZT_NO_REGION) {
                    second[q] = v;
                    bits |= 2;
                    break;
                }
            }
            if (bits) {
                next.push_back({q, bits});
            }
        }
        for (uint32_t p : frontier) {
            fresh[p] = 0;
        }
        frontier.clear();
        for (const auto& [q, bits] : next) {
            fresh[q] = bits;
            frontier.push_back(q);
        }
    }
    // Pixels no free pixel reached take the nearest label.
    std::vector<uint32_t> pending;
    for (size_t i = 0; i < n; ++i) {
        if (first[i] != ZT_NO_REGION) {
            continue;
        }
        bool near = false;
        members(i, [&](size_t p) { near = near || first[p] != ZT_NO_REGION; });
        if (near) {
            queued[i] = 1;
            pending.push_back(static_cast<uint32_t>(i));
        }
    }
    std::vector<std::pair<uint32_t, zt_region>> assigned;
    while (!pending.empty()) {
        assigned.clear();
        for (uint32_t q : pending) {
            zt_region best = ZT_NO_REGION;
            members(q, [&](size_t p) { best = std::min(best, first[p]); });
            assigned.push_back({q, best});
        }
        for (uint32_t q : pending) {
            queued[q] = 0;
        }
        for (const auto& [q, v] : assigned) {
            first[q] = v;
        }
        pending.clear();
        for (const auto& [q, v] : assigned) {
            members(q, [&](size_t p) {
                if (first[p] == ZT_NO_REGION && !queued[p]) {
                    queued[p] = 1;
                    pending.push_back(static_cast<uint32_t>(p));
                }
            });
        }
    }

    // Segments: the 8-connected line-layer pixels of equal key, numbered in
    // scan order.
    std::vector<zt_region> old(n);
    std::vector<uint32_t> on_layer;
    for (size_t i = 0; i < n; ++i) {
        old[i] = lines->label_at(px[i].x, px[i].y);
        if (old[i] != ZT_NO_REGION) {
            on_layer.push_back(static_cast<uint32_t>(i));
        }
    }
    std::sort(on_layer.begin(), on_layer.end(), [&](uint32_t a, uint32_t b) {
        return px[a].y != px[b].y ? px[a].y < px[b].y : px[a].x < px[b].x;
    });
    auto key = [&](size_t i) {
        const zt_region lo = std::min(first[i], second[i]);
        const zt_region hi = std::max(first[i], second[i]);
        return static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16);
    };
    std::vector<int32_t> comp(n, -1);
    std::vector<std::vector<uint32_t>> segments;
    for (uint32_t s : on_layer) {
        if (comp[s] >= 0) {
            continue;
        }
        const int32_t c = static_cast<int32_t>(segments.size());
        const uint32_t k = key(s);
        std::vector<uint32_t> members_of{s};
        comp[s] = c;
        for (size_t head = 0; head < members_of.size(); ++head) {
            const Px p = px[members_of[head]];
            for (const auto& d : k8) {
                const int32_t j = index.get(p.x + d[0], p.y + d[1]);
                if (j >= 0 && comp[static_cast<size_t>(j)] < 0 &&
                    old[static_cast<size_t>(j)] != ZT_NO_REGION &&
                    key(static_cast<size_t>(j)) == k) {
                    comp[static_cast<size_t>(j)] = c;
                    members_of.push_back(static_cast<uint32_t>(j));
                }
            }
        }
        segments.push_back(std::move(members_of));
    }

    // Ids: the largest segments choose first, each the old id holding most
    // of its pixels that no larger segment took.
    std::vector<size_t> order(segments.size());
    for (size_t c = 0; c < order.size(); ++c) {
        order[c] = c;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return segments[a].size() > segments[b].size(); });
    std::map<zt_region, zt_lcolour> colours;
    for (uint32_t i : on_layer) {
        if (colours.find(old[i]) == colours.end()) {
            colours.emplace(old[i], lines->inq_entry(old[i])->colour);
        }
    }
    bool ok = true;
    std::vector<char> id_taken(region_taken.size(), 0);
    std::map<zt_region, std::vector<std::pair<int, int>>> moves;
    for (size_t c : order) {
        std::map<zt_region, int64_t> votes;
        for (uint32_t i : segments[c]) {
            ++votes[old[i]];
        }
        std::vector<std::pair<zt_region, int64_t>> ranked(votes.begin(), votes.end());
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // The segment looks as most of it did: it takes the colour of the
        // old segment holding most of its pixels, whatever id it gets.
        const zt_region major = ranked.front().first;
        const zt_lcolour colour = colours.at(major);
        zt_region id = ZT_NO_REGION;
        for (const auto& [r, count] : ranked) {
            if (!id_taken[r]) {
                id = r;
                break;
            }
        }
        if (id != ZT_NO_REGION) {
            id_taken[id] = 1;
            if (lines->inq_entry(id)->colour != colour) {
                lines->set_region_colour(id, colour);
            }
        } else {
            id = lines->new_region(colour);
            if (id == ZT_NO_REGION) {
                ok = false;
                id = major;
            }
        }
        for (uint32_t i : segments[c]) {
            if (old[i] != id) {
                moves[id].push_back({px[i].x, px[i].y});
            }
        }
    }
    for (const auto& [id, pixels] : moves) {
        lines->write_labels(pixels, id);
    }
    // Each line pixel lies over the first region that reached it, as after
    // processing: the split gave the cut region's line pixels to its pieces
    // only, though a neighbour may reach them as soon.
    RegionLayer* under = set.inq_layer4readwrite(0);
    std::map<zt_region, std::vector<std::pair<int, int>>> unders;
    for (size_t i = 0; i < n; ++i) {
        if (first[i] != ZT_NO_REGION && under->label_at(px[i].x, px[i].y) != first[i]) {
            unders[first[i]].push_back({px[i].x, px[i].y});
        }
    }
    for (const auto& [id, pixels] : unders) {
        under->write_labels(pixels, id);
    }
    return ok;
}
