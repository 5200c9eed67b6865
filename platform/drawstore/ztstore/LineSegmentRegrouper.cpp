#include "platform/drawstore/ztstore/LineSegmentRegrouper.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SideKeySpread.h"

namespace {

// How far (in 4-steps through line pixels) from the regions formed again
// their side keys are worked out from: a key travels no further into a
// line than half its width, so lines up to twice this wide come out as
// processing makes them.
constexpr int key_reach = 16;

constexpr int k4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int k8[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

struct Px {
    int x;
    int y;
};

// Where each pixel worked on sits in the list: one slot per pixel of the
// drawing, in the caller's scratch, valid where its stamp is this call's.
class PixelIndex {
  public:
    PixelIndex(int w, int h, LineSegmentRegrouper::Scratch& scratch)
        : m_w(w), m_h(h), m_stamps(scratch.stamps), m_slots(scratch.slots) {
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        if (m_stamps.size() != n) {
            m_stamps.assign(n, 0);
            m_slots.assign(n, 0);
            scratch.stamp = 0;
        }
        if (++scratch.stamp == 0) {
            std::fill(m_stamps.begin(), m_stamps.end(), 0);
            scratch.stamp = 1;
        }
        m_stamp = scratch.stamp;
    }
    // -1 for a pixel not listed or outside.
    int32_t get(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) {
            return -1;
        }
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x);
        return m_stamps[i] == m_stamp ? m_slots[i] : -1;
    }
    void set(int x, int y, int32_t v) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x);
        m_stamps[i] = m_stamp;
        m_slots[i] = v;
    }

  private:
    int m_w;
    int m_h;
    std::vector<uint32_t>& m_stamps;
    std::vector<int32_t>& m_slots;
    uint32_t m_stamp = 0;
};

}  // namespace

std::vector<int> LineSegmentRegrouper::regroup(RegionLayerSet& set,
                                               const std::vector<zt_region>& new_pieces,
                                               Scratch& scratch) {
    if (new_pieces.empty() || set.inq_num_layers() < 2) {
        return {};
    }
    const RegionLayer* paint = set.inq_layer(0);
    const int w = set.inq_width();
    const int h = set.inq_height();

    // The segments to form again: the line and reg regions with a pixel
    // next to a free pixel of a new piece (no other segment lies between
    // it and another region), found row by row from whole rows of the
    // layers (a piece can be most of a large drawing).
    std::vector<zt_region> row;
    const int layers = set.inq_num_layers();
    // Line flags of row y over [x0, x1) (none outside the drawing).
    auto line_row = [&](int y, int x0, int x1, std::vector<unsigned char>& out) {
        out.assign(static_cast<size_t>(x1 - x0), 0);
        if (y < 0 || y >= h) {
            return;
        }
        row.resize(static_cast<size_t>(x1 - x0));
        for (int l = 1; l < layers; ++l) {
            set.inq_layer(l)->read_row(y, x0, x1, row.data());
            for (size_t i = 0; i < row.size(); ++i) {
                out[i] |= row[i] != ZT_NO_REGION ? 1 : 0;
            }
        }
    };
    // Per line or reg layer: whether each region is formed again, and which.
    std::vector<std::vector<char>> regrouped(static_cast<size_t>(layers));
    std::vector<std::vector<zt_region>> targets(static_cast<size_t>(layers));
    for (int l = 1; l < layers; ++l) {
        regrouped[static_cast<size_t>(l)].assign(
            static_cast<size_t>(set.inq_layer(l)->inq_table_size()), 0);
    }
    bool any = false;
    std::vector<Px> seeds;
    auto touch = [&](int x, int y) {
        for (int l = 1; l < layers; ++l) {
            const zt_region r = set.inq_layer(l)->label_at(x, y);
            std::vector<char>& taken = regrouped[static_cast<size_t>(l)];
            if (r != ZT_NO_REGION && !taken[r]) {
                taken[r] = 1;
                targets[static_cast<size_t>(l)].push_back(r);
                any = true;
            }
        }
    };
    std::vector<zt_region> piece_row;
    std::vector<unsigned char> below;
    std::vector<unsigned char> here;
    std::vector<unsigned char> above;
    for (zt_region q : new_pieces) {
        const RegionLayer::Entry* e = paint->inq_entry(q);
        if (!e) {
            continue;
        }
        const IntRect b = e->bounds;
        // One pixel of margin either side, for the neighbours.
        const int x0 = b.x1 - 1;
        const int x1 = b.x2 + 1;
        auto at = [&](const std::vector<unsigned char>& r, int x) {
            return x >= 0 && x < w && r[static_cast<size_t>(x - x0)] != 0;
        };
        line_row(b.y1 - 1, x0, x1, below);
        line_row(b.y1, x0, x1, here);
        piece_row.resize(static_cast<size_t>(b.x2 - b.x1));
        for (int y = b.y1; y < b.y2; ++y) {
            line_row(y + 1, x0, x1, above);
            paint->read_row(y, b.x1, b.x2, piece_row.data());
            for (int x = b.x1; x < b.x2; ++x) {
                if (piece_row[static_cast<size_t>(x - b.x1)] != q || at(here, x)) {
                    continue;
                }
                if (at(here, x - 1)) {
                    seeds.push_back({x - 1, y});
                }
                if (at(here, x + 1)) {
                    seeds.push_back({x + 1, y});
                }
                if (at(below, x)) {
                    seeds.push_back({x, y - 1});
                }
                if (at(above, x)) {
                    seeds.push_back({x, y + 1});
                }
            }
            below.swap(here);
            here.swap(above);
        }
    }
    if (seeds.empty()) {
        return {};
    }
    // And those a few steps further into the lines: in a thick line a key
    // travels from the piece's side to pixels not next to it (the far row
    // of a stripe between the piece and another region).
    {
        PixelIndex near(w, h, scratch);
        std::vector<Px> walk;
        std::vector<int> walk_steps;
        for (const Px& p : seeds) {
            if (near.get(p.x, p.y) < 0) {
                near.set(p.x, p.y, 0);
                walk.push_back(p);
                walk_steps.push_back(0);
            }
        }
        for (size_t head = 0; head < walk.size(); ++head) {
            const Px p = walk[head];
            touch(p.x, p.y);
            if (walk_steps[head] >= key_reach / 2) {
                continue;
            }
            for (const auto& d : k4) {
                const int x = p.x + d[0];
                const int y = p.y + d[1];
                if (x >= 0 && y >= 0 && x < w && y < h && near.get(x, y) < 0 &&
                    !set.is_free_pixel(x, y)) {
                    near.set(x, y, 0);
                    walk.push_back({x, y});
                    walk_steps.push_back(walk_steps[head] + 1);
                }
            }
        }
    }
    if (!any) {
        return {};
    }

    // The pixels worked on: those of the target regions, and the line and
    // reg pixels up to key_reach steps from them, through which the search
    // for their side keys runs (a pixel's key comes from no further off
    // than the line is thick).
    PixelIndex index(w, h, scratch);
    std::vector<Px> px;
    std::vector<int> steps;
    // Per pixel listed, bit k set when its neighbour k4[k] is free.
    std::vector<unsigned char> free_sides;
    auto add = [&](int x, int y, int step) {
        index.set(x, y, static_cast<int32_t>(px.size()));
        px.push_back({x, y});
        steps.push_back(step);
        free_sides.push_back(0);
    };
    // The pixels of each layer's target regions (a pixel can be a line and
    // a reg pixel at once: listed once).
    std::vector<std::vector<uint32_t>> target_px(static_cast<size_t>(layers));
    for (int l = 1; l < layers; ++l) {
        const RegionLayer* layer = set.inq_layer(l);
        for (zt_region r : targets[static_cast<size_t>(l)]) {
            const IntRect b = layer->inq_entry(r)->bounds;
            row.resize(static_cast<size_t>(b.x2 - b.x1));
            for (int y = b.y1; y < b.y2; ++y) {
                layer->read_row(y, b.x1, b.x2, row.data());
                for (int x = b.x1; x < b.x2; ++x) {
                    if (row[static_cast<size_t>(x - b.x1)] != r) {
                        continue;
                    }
                    if (index.get(x, y) < 0) {
                        add(x, y, 0);
                    }
                    target_px[static_cast<size_t>(l)].push_back(
                        static_cast<uint32_t>(index.get(x, y)));
                }
            }
        }
    }
    const size_t target_pixels = px.size();
    for (size_t head = 0; head < px.size(); ++head) {
        const Px p = px[head];
        unsigned char sides = 0;
        for (int k = 0; k < 4; ++k) {
            const int x = p.x + k4[k][0];
            const int y = p.y + k4[k][1];
            if (x < 0 || y < 0 || x >= w || y >= h || index.get(x, y) >= 0) {
                continue;
            }
            if (set.is_free_pixel(x, y)) {
                sides |= static_cast<unsigned char>(1 << k);
            } else if (steps[head] < key_reach) {
                add(x, y, steps[head] + 1);
            }
        }
        free_sides[head] = sides;
    }

    // Side keys, as processing finds them: level by level from the free
    // pixels, each pixel keeping the first two distinct paint labels that
    // reach it (the lower first among those arriving together).
    const size_t n = px.size();
    std::vector<zt_region> first(n, ZT_NO_REGION);
    std::vector<zt_region> second(n, ZT_NO_REGION);
    std::vector<unsigned char> fresh(n, 0);  // bit 0: first new, bit 1: second new
    std::vector<unsigned char> queued(n, 0);
    // The listed 4-neighbours of each pixel, looked up once.
    std::vector<int32_t> near4(4 * n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            near4[4 * i + static_cast<size_t>(k)] =
                index.get(px[i].x + k4[k][0], px[i].y + k4[k][1]);
        }
    }
    auto members = [&](size_t i, auto&& fn) {
        for (size_t k = 4 * i; k < 4 * i + 4; ++k) {
            if (near4[k] >= 0) {
                fn(static_cast<size_t>(near4[k]));
            }
        }
    };
    std::vector<uint32_t> frontier;
    for (size_t i = 0; i < n; ++i) {
        zt_region c[4];
        int k = 0;
        for (int s = 0; s < 4; ++s) {
            if (free_sides[i] & (1 << s)) {
                c[k++] = paint->label_at(px[i].x + k4[s][0], px[i].y + k4[s][1]);
            }
        }
        if (k == 0) {
            continue;
        }
        side_keys::sort_few(c, k);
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
    side_keys::spread(
        frontier, members, [](size_t) { return true; }, first.data(), second.data(), ZT_NO_REGION,
        fresh.data(), queued.data());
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

    auto key = [&](size_t i) {
        const zt_region lo = std::min(first[i], second[i]);
        const zt_region hi = std::max(first[i], second[i]);
        return static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16);
    };
    std::vector<int> ran_out;
    std::vector<zt_region> old(n, ZT_NO_REGION);
    std::vector<int32_t> comp(n, -1);
    for (int l = 1; l < layers; ++l) {
        const std::vector<uint32_t>& on_layer = target_px[static_cast<size_t>(l)];
        if (on_layer.empty()) {
            continue;
        }
        RegionLayer* lines = set.inq_layer4readwrite(l);
        const std::vector<char>& member = regrouped[static_cast<size_t>(l)];
        for (uint32_t i : on_layer) {
            old[i] = lines->label_at(px[i].x, px[i].y);
            comp[i] = -1;
        }
        // Segments: the 8-connected pixels of the target regions with equal
        // key, in the order the walk above met them (the same for the same
        // layers).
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
                    const int x = p.x + d[0];
                    const int y = p.y + d[1];
                    const zt_region r = lines->label_at(x, y);
                    if (r == ZT_NO_REGION || !member[r]) {
                        continue;
                    }
                    const size_t j = static_cast<size_t>(index.get(x, y));
                    if (comp[j] < 0 && key(j) == k) {
                        comp[j] = c;
                        members_of.push_back(static_cast<uint32_t>(j));
                    }
                }
            }
            segments.push_back(std::move(members_of));
        }

        // Ids: the largest segments choose first, each the old id holding
        // most of its pixels that no larger segment took.
        std::vector<size_t> order(segments.size());
        for (size_t c = 0; c < order.size(); ++c) {
            order[c] = c;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return segments[a].size() > segments[b].size();
        });
        std::map<zt_region, zt_lcolour> colours;
        for (zt_region r : targets[static_cast<size_t>(l)]) {
            colours.emplace(r, lines->inq_entry(r)->colour);
        }
        std::vector<char> id_taken(member.size(), 0);
        std::map<zt_region, std::vector<std::pair<int, int>>> moves;
        bool ok = true;
        for (size_t c : order) {
            std::map<zt_region, int64_t> votes;
            for (uint32_t i : segments[c]) {
                ++votes[old[i]];
            }
            std::vector<std::pair<zt_region, int64_t>> ranked(votes.begin(), votes.end());
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            // The segment looks as most of it did: it takes the colour of
            // the old segment holding most of its pixels, whatever id it gets.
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
        if (!ok) {
            ran_out.push_back(l);
        }
    }
    // Each line pixel lies over the first region that reached it, as after
    // processing: the split gave the cut region's line pixels to its pieces
    // only, though a neighbour may reach them as soon.
    RegionLayer* under = set.inq_layer4readwrite(0);
    std::map<zt_region, std::vector<std::pair<int, int>>> unders;
    for (size_t i = 0; i < target_pixels; ++i) {
        if (first[i] != ZT_NO_REGION && under->label_at(px[i].x, px[i].y) != first[i]) {
            unders[first[i]].push_back({px[i].x, px[i].y});
        }
    }
    for (const auto& [id, pixels] : unders) {
        under->write_labels(pixels, id);
    }
    return ran_out;
}
