/*
 * Turns a greyscale and optional reg masks into numbered region layers, and also labels the
 * components of plain byte masks. Pixels are reduced to horizontal runs, touching runs are joined
 * by union-find, and components take ids in scan order. Free pixels are numbered first, as paint
 * regions; their labels are then spread over the line pixels, because each line layer is cut into
 * segments by the pair of paint labels beside it. When ids run out, small paint regions are merged
 * and small line segments dropped.
 */
#include "platform/drawstore/ztstore/RegionSegmenter.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <queue>
#include <sstream>
#include <unordered_map>

#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/ProcessParams.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SideKeySpread.h"
#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"

namespace {

// Keeps every pixel index, and so every run index, within the uint32_t used for frontiers and
// union-find parents. A 65535 x 32768 drawing still passes, with 2147450880 pixels.
constexpr int64_t max_pixels = int64_t(1) << 31;
constexpr int max_ids = ZT_NO_REGION;  // ids 0 ... 65534

// Half-open [x0, x1) within one row, so x1 - x0 is its pixel count. Runs join only when their keys
// are equal: plain masks use key 0 throughout, line layers a packed pair of side labels.
struct Run {
    int x0;
    int x1;
    uint32_t key;
};

// Runs of every row, in scan order, with the index of each row's first run.
struct RunTable {
    std::vector<Run> runs;
    // Row y owns the runs from row_start[y] up to row_start[y + 1]. The extra entry holds the
    // total, so the last row needs no special case, and an empty row has two equal entries.
    std::vector<size_t> row_start;  // h + 1 entries
};

// Fixed row bands, so work split over threads never depends on how many
// threads run it.
int band_count(int h) {
    // One band per 32 rows, held between 1 and 64. For h = 100 this gives 3 bands, which
    // band_begin starts at rows 0, 33 and 66 and ends at 100.
    return std::max(1, std::min(64, h / 32));
}
int band_begin(int band, int bands, int h) {
    // The product is taken in 64 bits because label_mask accepts heights for which h * band would
    // overflow an int. A band ends exactly where the next begins, so no row is missed or handled
    // twice.
    return static_cast<int>(static_cast<int64_t>(h) * band / bands);
}

// row_runs is called from several threads at once, with y ascending within a band. It must append
// the row's runs from left to right and leave the earlier contents of the vector alone, since they
// belong to the band's previous rows.
template <class RowFn>
RunTable extract_runs(int h, RowFn row_runs) {
    // Each band of rows gathers its runs in one vector of its own (no
    // allocation per row); the bands are then laid end to end.
    const int bands = band_count(h);
    std::vector<std::vector<Run>> band_runs(static_cast<size_t>(bands));
    RunTable t;
    t.row_start.resize(static_cast<size_t>(h) + 1);
    PixelParallel::for_range(bands, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            std::vector<Run>& out = band_runs[static_cast<size_t>(b)];
            const int y1 = band_begin(b + 1, bands, h);
            for (int y = band_begin(b, bands, h); y < y1; ++y) {
                // The row's start within its band for now.
                t.row_start[static_cast<size_t>(y)] = out.size();
                row_runs(y, out);
            }
        }
    });
    // Prefix sums give each band its place in the joined array: bands of 5, 0 and 7 runs start at
    // 0, 5 and 5, and the total of 12 becomes the last row_start entry.
    std::vector<size_t> band_start(static_cast<size_t>(bands) + 1, 0);
    for (int b = 0; b < bands; ++b) {
        band_start[static_cast<size_t>(b) + 1] =
            band_start[static_cast<size_t>(b)] + band_runs[static_cast<size_t>(b)].size();
    }
    t.row_start[static_cast<size_t>(h)] = band_start[static_cast<size_t>(bands)];
    t.runs.resize(band_start[static_cast<size_t>(bands)]);
    PixelParallel::for_range(bands, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            const size_t at = band_start[static_cast<size_t>(b)];
            std::vector<Run>& runs = band_runs[static_cast<size_t>(b)];
            std::copy(runs.begin(), runs.end(), t.runs.begin() + static_cast<std::ptrdiff_t>(at));
            // Swapping with an empty vector gives the band's memory back at once; clear() would
            // keep the capacity.
            std::vector<Run>().swap(runs);
            const int y1 = band_begin(b + 1, bands, h);
            for (int y = band_begin(b, bands, h); y < y1; ++y) {
                t.row_start[static_cast<size_t>(y)] += at;
            }
        }
    });
    return t;
}

// Halves the path while climbing, so even a lookup writes to parent: threads may search at the
// same time only in sets of runs that share no tree. A parent never has a higher index than its
// child, so the climb ends at the component's lowest run.
uint32_t uf_find(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void uf_union(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
    a = uf_find(parent, a);
    b = uf_find(parent, b);
    if (a == b) {
        return;
    }
    // The root is always the component's first run in scan order, so ids
    // follow scan order whatever order the unions ran in.
    if (a < b) {
        parent[b] = a;
    } else {
        parent[a] = b;
    }
}

// Joins the runs of row y to those of row y - 1, so y must be at least 1. Both rows are sorted by
// x, so a run above that ends before the current run below cannot touch a later one either, and ai
// only moves forward.
void join_rows(const RunTable& t, std::vector<uint32_t>& parent, int y, bool eight) {
    size_t a0 = t.row_start[static_cast<size_t>(y) - 1];
    size_t a1 = t.row_start[static_cast<size_t>(y)];
    size_t b1 = t.row_start[static_cast<size_t>(y) + 1];
    // Eight-connection also accepts runs that meet at a corner. Above [0, 3) and below [3, 5):
    // with reach 1 the test 3 + 1 <= 3 fails and the pair is kept; with reach 0 the run above is
    // skipped.
    int reach = eight ? 1 : 0;
    size_t ai = a0;
    for (size_t bi = a1; bi < b1; ++bi) {
        const Run& b = t.runs[bi];
        while (ai < a1 && t.runs[ai].x1 + reach <= b.x0) {
            ++ai;
        }
        // Scans with k and leaves ai in place, because one wide run above may also touch the next
        // run below.
        for (size_t k = ai; k < a1 && t.runs[k].x0 < b.x1 + reach; ++k) {
            if (t.runs[k].key == b.key) {
                uf_union(parent, static_cast<uint32_t>(k), static_cast<uint32_t>(bi));
            }
        }
    }
}

// Component ids in scan order per run; answers the count.
uint32_t label_runs(const RunTable& t, int h, bool eight, std::vector<uint32_t>& comp) {
    size_t n = t.runs.size();
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    int bands = band_count(h);
    // Unions inside each band touch only that band's runs.
    PixelParallel::for_range(bands, 1, [&](int b0, int b1) {
        for (int b = b0; b < b1; ++b) {
            int y0 = band_begin(b, bands, h);
            int y1 = band_begin(b + 1, bands, h);
            for (int y = y0 + 1; y < y1; ++y) {
                join_rows(t, parent, y, eight);
            }
        }
    });
    // The first row of each band was left out above, since joining it touches the runs of two
    // bands. These seams are joined on one thread once every band is finished.
    for (int b = 1; b < bands; ++b) {
        int y = band_begin(b, bands, h);
        if (y > 0 && y < h) {
            join_rows(t, parent, y, eight);
        }
    }
    comp.resize(n);
    uint32_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t r = uf_find(parent, static_cast<uint32_t>(i));
        // A root is its component's lowest run, so it is numbered before any other member is
        // reached and comp[r] is already set. With parents 0, 0, 2, 0 the runs get ids 0, 0, 1, 0.
        comp[i] = r == i ? next++ : comp[r];
    }
    return next;
}

// Whether any of eight bytes is zero.
inline bool has_zero_byte(uint64_t v) {
    // Subtracting 1 from every byte sets the top bit of a zero byte, and & ~v discards bytes whose
    // top bit was set beforehand. A borrow can also flag a 1 above a zero byte, so the result
    // tells whether there is a zero, not where.
    return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

inline uint64_t load8(const unsigned char* p) {
    uint64_t v;
    // Copied rather than read through a cast pointer, because p can have any alignment. Byte order
    // does not matter to the two zero tests made on the value.
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Runs of a byte mask's set pixels (one key). Long stretches of unset or
// set pixels are passed over eight at a time.
RunTable mask_runs(const unsigned char* mask, int w, int h) {
    // Any nonzero byte counts as set. The steps of eight are taken only while eight bytes remain
    // in the row, so no load runs past its end; the single steps after them find the exact edge.
    return extract_runs(h, [&](int y, std::vector<Run>& out) {
        const unsigned char* row = mask + static_cast<size_t>(y) * static_cast<size_t>(w);
        int x = 0;
        while (x < w) {
            while (x + 8 <= w && load8(row + x) == 0) {
                x += 8;
            }
            while (x < w && row[x] == 0) {
                ++x;
            }
            if (x >= w) {
                break;
            }
            int s = x;
            while (x + 8 <= w && !has_zero_byte(load8(row + x))) {
                x += 8;
            }
            while (x < w && row[x] != 0) {
                ++x;
            }
            out.push_back({s, x, 0});
        }
    });
}

// The paint labels of every pixel: first (the label) and second (the other
// side, NONE when there is none), of label type L.
template <class L>
struct PaintLabels {
    std::vector<L> first;
    std::vector<L> second;
};

// Expects free pixels to hold their paint id in first, and every other entry to be none. Given at
// least one free pixel, every line pixel ends with a first label, because the last stage floods
// whatever is still unlabelled; second stays none where only one side is known.
template <class L>
void spread_labels(int w, int h, const std::vector<unsigned char>& line, const RunTable& line_runs,
                   PaintLabels<L>& pl) {
    // For 16-bit labels this is ZT_NO_REGION, the value segment fills both arrays with before the
    // call.
    const L none = static_cast<L>(~L(0));
    const size_t W = static_cast<size_t>(w);
    std::vector<unsigned char> fresh(line.size(), 0);  // bit 0: first new, bit 1: second new
    std::vector<unsigned char> queued(line.size(), 0);
    auto neighbours = [&](size_t q, auto&& fn) {
        size_t x = q % W;
        size_t y = q / W;
        if (x > 0)
            fn(q - 1);
        if (x + 1 < W)
            fn(q + 1);
        if (y > 0)
            fn(q - W);
        if (y + 1 < static_cast<size_t>(h))
            fn(q + W);
    };
    // Distance 1: line pixels next to free pixels. Each pixel reads only
    // free neighbours, so rows run in parallel.
    std::vector<std::vector<uint32_t>> first_rows(static_cast<size_t>(h));
    PixelParallel::for_range(h, 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (size_t k = line_runs.row_start[static_cast<size_t>(y)];
                 k < line_runs.row_start[static_cast<size_t>(y) + 1]; ++k) {
                const Run& r = line_runs.runs[k];
                for (int x = r.x0; x < r.x1; ++x) {
                    size_t q = static_cast<size_t>(y) * W + static_cast<size_t>(x);
                    L c[4];
                    int n = 0;
                    neighbours(q, [&](size_t p) {
                        if (!line[p]) {
                            c[n++] = pl.first[p];
                        }
                    });
                    if (n == 0) {
                        continue;
                    }
                    // After sorting, the result no longer depends on the order in which neighbours
                    // were visited. Labels 3, 7, 7 give first 3 and second 7; 3, 3 gives only a
                    // first label.
                    side_keys::sort_few(c, n);
                    pl.first[q] = c[0];
                    fresh[q] = 1;
                    for (int i = 1; i < n; ++i) {
                        if (c[i] != c[0]) {
                            pl.second[q] = c[i];
                            fresh[q] = 3;
                            break;
                        }
                    }
                    // Each row has its own list, so threads never append to the same vector.
                    // Joining the lists row by row afterwards puts the frontier in scan order
                    // whichever thread ran first.
                    first_rows[static_cast<size_t>(y)].push_back(static_cast<uint32_t>(q));
                }
            }
        }
    });
    std::vector<uint32_t> frontier;
    for (auto& row : first_rows) {
        frontier.insert(frontier.end(), row.begin(), row.end());
        std::vector<uint32_t>().swap(row);
    }
    // Later distances, one level at a time: a pixel reads only labels its
    // neighbours took at the previous level, so the order within a level
    // does not matter.
    side_keys::spread(
        frontier, neighbours, [&](size_t q) { return line[q] != 0; }, pl.first.data(),
        pl.second.data(), none, fresh.data(), queued.data());
    // Line pixels no free pixel reached (walled in by other line layers'
    // pixels only through unreached ones) take the nearest label.
    std::vector<uint32_t> pending;
    for (int y = 0; y < h; ++y) {
        for (size_t k = line_runs.row_start[static_cast<size_t>(y)];
             k < line_runs.row_start[static_cast<size_t>(y) + 1]; ++k) {
            const Run& r = line_runs.runs[k];
            for (int x = r.x0; x < r.x1; ++x) {
                size_t q = static_cast<size_t>(y) * W + static_cast<size_t>(x);
                if (pl.first[q] != none) {
                    continue;
                }
                bool near = false;
                neighbours(q, [&](size_t p) { near = near || pl.first[p] != none; });
                if (near) {
                    // Marks the pixel as already waiting, so the rounds below do not add it a
                    // second time when a neighbour gets its label.
                    queued[q] = 1;
                    pending.push_back(static_cast<uint32_t>(q));
                }
            }
        }
    }
    std::vector<std::pair<uint32_t, L>> assigned;
    // Each round labels one ring of pixels with the lowest label beside them. The choices are
    // collected in assigned before any is written, so a pixel sees only labels from earlier rounds
    // and the order of pending cannot change the outcome.
    while (!pending.empty()) {
        assigned.clear();
        for (uint32_t q : pending) {
            L best = none;
            neighbours(q, [&](size_t p) {
                if (pl.first[p] != none && pl.first[p] < best) {
                    best = pl.first[p];
                }
            });
            assigned.push_back({q, best});
        }
        for (uint32_t q : pending) {
            queued[q] = 0;
        }
        for (const auto& [q, v] : assigned) {
            pl.first[q] = v;
        }
        pending.clear();
        for (const auto& [q, v] : assigned) {
            neighbours(q, [&](size_t p) {
                if (line[p] && pl.first[p] == none && !queued[p]) {
                    queued[p] = 1;
                    pending.push_back(static_cast<uint32_t>(p));
                }
            });
        }
    }
}

// Merges the smallest paint regions into the neighbour sharing the longest
// border until at most max_ids remain; answers the merged count and writes
// 16-bit labels renumbered in scan order.
int merge_paint(int w, int h, uint32_t count, PaintLabels<uint32_t>& pl,
                std::vector<uint16_t>& first16, std::vector<uint16_t>& second16) {
    const size_t N = static_cast<size_t>(w) * static_cast<size_t>(h);
    const uint32_t none = ~0u;
    std::vector<int64_t> size(count, 0);
    for (size_t i = 0; i < N; ++i) {
        // Indexes by label without a check, so every pixel must already hold an id below count.
        // That is why spread_labels has to run first: line pixels are counted too, in the region
        // whose label they took.
        ++size[pl.first[i]];
    }
    std::vector<std::unordered_map<uint32_t, int64_t>> adj(count);
    auto edge = [&](uint32_t a, uint32_t b) {
        if (a != b) {
            ++adj[a][b];
            ++adj[b][a];
        }
    };
    // Borders are measured on the spread labels, so two regions parted by a line are neighbours
    // where their labels meet inside it. Looking only right and up counts each pixel pair once.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (x + 1 < w)
                edge(pl.first[i], pl.first[i + 1]);
            if (y + 1 < h)
                edge(pl.first[i], pl.first[i + static_cast<size_t>(w)]);
        }
    }
    std::vector<uint32_t> parent(count);
    std::iota(parent.begin(), parent.end(), 0u);
    std::vector<char> alive(count, 1);
    using Item = std::pair<int64_t, int64_t>;  // size, -id: later ids go first among equals
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (uint32_t r = 0; r < count; ++r) {
        heap.push({size[r], -static_cast<int64_t>(r)});
    }
    uint32_t live = count;
    int merged = 0;
    while (live > static_cast<uint32_t>(max_ids) && !heap.empty()) {
        auto [sz, neg] = heap.top();
        heap.pop();
        uint32_t s = static_cast<uint32_t>(-neg);
        // A region that grows is pushed again instead of being changed inside the heap, so
        // outdated entries remain. An entry counts only if its region is still alive and has the
        // same size as when it was pushed.
        if (!alive[s] || sz != size[s]) {
            continue;
        }
        uint32_t t = none;
        int64_t best = -1;
        for (const auto& [n, len] : adj[s]) {
            // The tie rule gives the lower id, so the iteration order of the unordered_map cannot
            // decide which neighbour is taken.
            if (len > best || (len == best && n < t)) {
                best = len;
                t = n;
            }
        }
        if (t == none) {
            alive[s] = 2;  // nothing to merge with; kept
            continue;
        }
        // Hands the borders of s over to t, on both sides so the table stays symmetric. If s
        // shares 5 pairs with t and 2 with n, and t shares 3 with n, then t and n end with 5.
        // adj[s] itself is not changed while it is being walked, since a region is never its own
        // neighbour.
        for (const auto& [n, len] : adj[s]) {
            adj[n].erase(s);
            if (n != t) {
                adj[t][n] += len;
                adj[n][t] += len;
            }
        }
        adj[s].clear();
        size[t] += size[s];
        alive[s] = 0;
        parent[s] = t;
        --live;
        ++merged;
        heap.push({size[t], -static_cast<int64_t>(t)});
    }
    // Follows merges of merges: if 9 went into 4 and 4 later into 2, a pixel labelled 9 resolves
    // to 2.
    auto root = [&](uint32_t r) {
        while (parent[r] != r) {
            parent[r] = parent[parent[r]];
            r = parent[r];
        }
        return r;
    };
    std::vector<uint32_t> new_id(count, none);
    uint32_t next = 0;
    first16.assign(N, ZT_NO_REGION);
    second16.assign(N, ZT_NO_REGION);
    for (size_t i = 0; i < N; ++i) {
        uint32_t r = root(pl.first[i]);
        // Ids are given out at the first pixel met, which closes the gaps left by merged regions.
        // This pass must finish before the next one, which looks up new_id for the second labels.
        if (new_id[r] == none) {
            new_id[r] = next++;
        }
        // Guarded: a paint layer can never name more ids than it has room for.
        first16[i] = static_cast<uint16_t>(std::min<uint32_t>(new_id[r], max_ids - 1));
    }
    for (size_t i = 0; i < N; ++i) {
        if (pl.second[i] == none) {
            continue;
        }
        uint32_t r = new_id[root(pl.second[i])];
        // If both sides of a line were merged into the same region, the pixel has only one side
        // left, and second stays ZT_NO_REGION.
        if (r != none && static_cast<uint16_t>(r) != first16[i] &&
            r < static_cast<uint32_t>(max_ids)) {
            second16[i] = static_cast<uint16_t>(r);
        }
    }
    return merged;
}

// The rows of a flat 16-bit label array as label runs (NONE skipped).
std::vector<std::vector<RegionLayer::LabelRun>> rows_of(const std::vector<uint16_t>& lab, int w,
                                                        int h) {
    std::vector<std::vector<RegionLayer::LabelRun>> rows(static_cast<size_t>(h));
    PixelParallel::for_range(h, 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint16_t* row = lab.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            auto& out = rows[static_cast<size_t>(y)];
            int x = 0;
            while (x < w) {
                uint16_t v = row[x];
                int s = x;
                while (x < w && row[x] == v) {
                    ++x;
                }
                // A run ends wherever the label changes, so a row of 4, 4, 9 gives [0, 2) for 4
                // and [2, 3) for 9.
                if (v != ZT_NO_REGION) {
                    out.push_back({s, x, v});
                }
            }
        }
    });
    return rows;
}

// One line or reg layer: segments of its line pixels by side key, with the
// capacity rule. Answers the dropped count.
int build_line_layer(int w, int h, const std::vector<unsigned char>& mask,
                     const std::vector<uint16_t>& first, const std::vector<uint16_t>& second,
                     RegionLayer& layer, zt_lcolour colour) {
    const size_t W = static_cast<size_t>(w);
    RunTable t = extract_runs(h, [&](int y, std::vector<Run>& out) {
        size_t base = static_cast<size_t>(y) * W;
        int x = 0;
        while (x < w) {
            while (x < w && !mask[base + static_cast<size_t>(x)]) {
                ++x;
            }
            if (x >= w) {
                break;
            }
            // Packs the two side labels with the lower one in the low half, so pixels that met the
            // same two regions in opposite order get the same key. Sides 5 and 2 give 2 + 5 *
            // 65536 = 327682 either way. A missing second side is the highest value and so lands
            // in the high half.
            auto key_at = [&](int xx) {
                uint16_t a = first[base + static_cast<size_t>(xx)];
                uint16_t b = second[base + static_cast<size_t>(xx)];
                uint16_t lo = std::min(a, b);
                uint16_t hi = std::max(a, b);
                return static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16);
            };
            int s = x;
            uint32_t k = key_at(x);
            ++x;
            // A run stops where the side key changes as well as where the mask ends. A stroke is
            // thus split at the points where the regions beside it change, even if its pixels are
            // unbroken.
            while (x < w && mask[base + static_cast<size_t>(x)] && key_at(x) == k) {
                ++x;
            }
            out.push_back({s, x, k});
        }
    });
    std::vector<uint32_t> comp;
    // Lines are joined across corners, so a diagonal stroke one pixel wide stays a single segment
    // as long as its key is the same.
    uint32_t n = label_runs(t, h, true, comp);
    int dropped = 0;
    std::vector<uint32_t> final_id(n);
    std::iota(final_id.begin(), final_id.end(), 0u);
    const uint32_t gone = ~0u;
    if (n > static_cast<uint32_t>(max_ids)) {
        std::vector<int64_t> size(n, 0);
        for (size_t i = 0; i < t.runs.size(); ++i) {
            size[comp[i]] += t.runs[i].x1 - t.runs[i].x0;
        }
        std::vector<uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        // Puts the smallest segments first and, among equal sizes, the later ids first; the ids
        // make the order total, so the same segments are dropped on every run. With n = 65540 the
        // first 5 go.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return size[a] != size[b] ? size[a] < size[b] : a > b;
        });
        dropped = static_cast<int>(n - static_cast<uint32_t>(max_ids));
        for (int i = 0; i < dropped; ++i) {
            final_id[order[static_cast<size_t>(i)]] = gone;
        }
        uint32_t next = 0;
        for (uint32_t c = 0; c < n; ++c) {
            // Numbers the kept segments again without gaps and still in scan order, so that ids
            // run from 0 to n - 1 and match the n colours passed to build. Pixels of dropped
            // segments get no run in this layer.
            if (final_id[c] != gone) {
                final_id[c] = next++;
            }
        }
        n = next;
    }
    std::vector<std::vector<RegionLayer::LabelRun>> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (size_t k = t.row_start[static_cast<size_t>(y)];
             k < t.row_start[static_cast<size_t>(y) + 1]; ++k) {
            uint32_t id = final_id[comp[k]];
            if (id != gone) {
                rows[static_cast<size_t>(y)].push_back(
                    {t.runs[k].x0, t.runs[k].x1, static_cast<zt_region>(id)});
            }
        }
    }
    layer.build(rows, std::vector<zt_lcolour>(n, colour));
    return dropped;
}

template <class L>
void fill_free_labels(int w, int h, const RunTable& free_runs, const std::vector<uint32_t>& comp,
                      std::vector<L>& first) {
    PixelParallel::for_range(h, 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (size_t k = free_runs.row_start[static_cast<size_t>(y)];
                 k < free_runs.row_start[static_cast<size_t>(y) + 1]; ++k) {
                const Run& r = free_runs.runs[k];
                L* row = first.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
                // The narrowing is lossless because segment uses 16-bit labels only for at most
                // max_ids components, so the highest id is 65534 and cannot be mistaken for none.
                std::fill(row + r.x0, row + r.x1, static_cast<L>(comp[k]));
            }
        }
    });
}

}  // namespace

// Answers null for unusable input, with the reason in error if one was passed; report is written
// only on success. Entry i of reg_sources feeds layer i + 2, and a null entry keeps its number but
// leaves that layer empty.
std::unique_ptr<RegionLayerSet> RegionSegmenter::segment(
    const unsigned char* grey, std::ptrdiff_t stride, int w, int h,
    const std::vector<const DrawOneBitRLERunArray*>& reg_sources, const ProcessParams& params,
    std::string* error, CapacityReport* report) {
    auto fail = [&](const std::string& text) -> std::unique_ptr<RegionLayerSet> {
        if (error) {
            *error = text;
        }
        return nullptr;
    };
    if (grey == nullptr || w <= 0 || h <= 0) {
        return fail("The greyscale has no pixels.");
    }
    if (w > 65535 || h > 65535 || static_cast<int64_t>(w) * h > max_pixels) {
        return fail("The greyscale is too large to process.");
    }
    // Also turns away negative strides, so the rows must be stored one after another at rising
    // addresses.
    if (stride < w) {
        return fail("The greyscale's rows are shorter than its width.");
    }
    const size_t W = static_cast<size_t>(w);
    const size_t N = W * static_cast<size_t>(h);
    const int nreg = static_cast<int>(reg_sources.size());
    const int threshold = params.line_threshold;

    // Line masks, drawing rows bottom-up.
    std::vector<unsigned char> is_line(N);
    std::vector<std::vector<unsigned char>> is_reg(static_cast<size_t>(nreg));
    for (auto& g : is_reg) {
        g.assign(N, 0);
    }
    std::vector<unsigned char> any_line(N);
    PixelParallel::for_range(h, 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // The greyscale is stored from the top row down, drawing rows count from the bottom:
            // with h = 4, row 0 reads source row 3. The reg sources below are read at y itself and
            // need no flip.
            const unsigned char* src = grey + static_cast<std::ptrdiff_t>(h - 1 - y) * stride;
            unsigned char* dl = is_line.data() + static_cast<size_t>(y) * W;
            unsigned char* da = any_line.data() + static_cast<size_t>(y) * W;
            for (int x = 0; x < w; ++x) {
                // The comparison is strict, so a pixel exactly at the threshold stays free.
                dl[x] = static_cast<int>(src[x]) < threshold ? 1 : 0;
                da[x] = dl[x];
            }
            for (int i = 0; i < nreg; ++i) {
                if (!reg_sources[static_cast<size_t>(i)]) {
                    continue;
                }
                unsigned char* dg =
                    is_reg[static_cast<size_t>(i)].data() + static_cast<size_t>(y) * W;
                for (const auto& r : reg_sources[static_cast<size_t>(i)]->inq_line(y).inq_runs()) {
                    int x0 = std::max(0, r.x0);
                    int x1 = std::min(w, r.x1);
                    for (int x = x0; x < x1; ++x) {
                        // A pixel may belong to the line layer and to several reg layers at once,
                        // each with its own mask. any_line is their union, so lines of every layer
                        // bound the paint regions.
                        dg[x] = 1;
                        da[x] = 1;
                    }
                }
            }
        }
    });

    // Paint regions: 4-connected components of the free pixels.
    RunTable free_runs = extract_runs(h, [&](int y, std::vector<Run>& out) {
        const unsigned char* row = any_line.data() + static_cast<size_t>(y) * W;
        int x = 0;
        while (x < w) {
            while (x + 8 <= w && !has_zero_byte(load8(row + x))) {
                x += 8;
            }
            while (x < w && row[x]) {
                ++x;
            }
            if (x >= w) {
                break;
            }
            int s = x;
            while (x + 8 <= w && load8(row + x) == 0) {
                x += 8;
            }
            while (x < w && !row[x]) {
                ++x;
            }
            out.push_back({s, x, 0});
        }
    });
    std::vector<uint32_t> free_comp;
    uint32_t free_count = label_runs(free_runs, h, false, free_comp);
    RunTable line_runs = mask_runs(any_line.data(), w, h);

    std::vector<uint16_t> first16;
    std::vector<uint16_t> second16;
    uint32_t paint_count = std::max<uint32_t>(1, free_count);
    int merged = 0;
    // With nothing but line pixels there is no label to spread, so the whole drawing becomes paint
    // region 0. Every line pixel then has the same side key, and segments are simply the connected
    // pieces of each mask.
    if (free_count == 0) {
        first16.assign(N, 0);
        second16.assign(N, ZT_NO_REGION);
    } else if (free_count <= static_cast<uint32_t>(max_ids)) {
        PaintLabels<uint16_t> pl;
        pl.first.assign(N, ZT_NO_REGION);
        pl.second.assign(N, ZT_NO_REGION);
        fill_free_labels(w, h, free_runs, free_comp, pl.first);
        spread_labels(w, h, any_line, line_runs, pl);
        first16.swap(pl.first);
        second16.swap(pl.second);
    } else {
        // Too many components for 16 bits: they are labelled and spread in 32 bits first, and
        // merge_paint then brings them down to ids that fit.
        PaintLabels<uint32_t> pl;
        pl.first.assign(N, ~0u);
        pl.second.assign(N, ~0u);
        fill_free_labels(w, h, free_runs, free_comp, pl.first);
        spread_labels(w, h, any_line, line_runs, pl);
        merged = merge_paint(w, h, free_count, pl, first16, second16);
        paint_count = free_count - static_cast<uint32_t>(merged);
    }
    // Frees both run tables before the layers are built, as neither is used again.
    free_runs = RunTable();
    line_runs = RunTable();

    auto layers = std::make_unique<RegionLayerSet>(w, h, nreg);
    layers->set_dpi(params.dpi);
    layers->inq_layer4readwrite(0)->build(
        rows_of(first16, w, h), std::vector<zt_lcolour>(paint_count, ZT_LCOLOUR_UNPAINTED));
    // All line layers take their side keys from the same two label arrays, so these must be
    // complete, and already merged where needed, before the first layer is built.
    int dropped = build_line_layer(w, h, is_line, first16, second16,
                                   *layers->inq_layer4readwrite(1), ZT_LCOLOUR_DEFAULT_INK);
    for (int i = 0; i < nreg; ++i) {
        dropped += build_line_layer(w, h, is_reg[static_cast<size_t>(i)], first16, second16,
                                    *layers->inq_layer4readwrite(i + 2), ZT_LCOLOUR_REG_OVER);
    }
    if (merged > 0 || dropped > 0) {
        // Freed and merged pixels may leave a paint region in pieces.
        layers->set_may_be_disconnected(0, true);
        KRV_REPORT_ERROR() << "Too many regions to number: dropped " << dropped
                           << " line segments and merged " << merged << " paint regions.\n";
    }
    if (report) {
        report->dropped_line_segments = dropped;
        report->merged_paint_regions = merged;
    }
    return layers;
}

std::unique_ptr<RegionLayerSet> RegionSegmenter::segment(
    const KRVPixmap& grey, const std::vector<const DrawOneBitRLERunArray*>& reg_sources,
    const ProcessParams& params, std::string* error, CapacityReport* report) {
    // The other overload reads one byte per pixel from the raw rows, so the pixel type has to be
    // checked before its data pointer is passed on.
    if (!grey.inq_is_valid() || grey.inq_pixel_type() != kPixTypeGrey8) {
        if (error) {
            *error = "The greyscale is not an 8-bit grey image.";
        }
        return nullptr;
    }
    return segment(grey.inq_data_RO(), grey.inq_bytes_per_row(), grey.inq_width(),
                   grey.inq_height(), reg_sources, params, error, report);
}

// Writes the component id of each set pixel to labels, -1 for unset ones, and answers the number
// of components. Unusable input gives 0 with labels and stats emptied. Ids follow scan order, and
// stats, if wanted, is indexed by them.
int RegionSegmenter::label_mask(const unsigned char* mask, int w, int h, bool eight_connected,
                                std::vector<int32_t>& labels, std::vector<ComponentStats>* stats) {
    if (stats) {
        stats->clear();
    }
    if (mask == nullptr || w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > max_pixels) {
        labels.clear();
        return 0;
    }
    RunTable t = mask_runs(mask, w, h);
    std::vector<uint32_t> comp;
    uint32_t n = label_runs(t, h, eight_connected, comp);
    // Every pixel is written below: a label array of the right size from
    // the last call is not cleared first.
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (labels.size() != pixels) {
        labels.clear();
        labels.resize(pixels);
    }
    PixelParallel::for_range(h, 16, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            int32_t* row = labels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            int x = 0;
            for (size_t k = t.row_start[static_cast<size_t>(y)];
                 k < t.row_start[static_cast<size_t>(y) + 1]; ++k) {
                // Fills the gap since the previous run, then the run itself. For w = 6 and one run
                // [2, 4) of component 0 the row becomes -1, -1, 0, 0, -1, -1, the last two coming
                // from the fill after the loop.
                std::fill(row + x, row + t.runs[k].x0, -1);
                std::fill(row + t.runs[k].x0, row + t.runs[k].x1, static_cast<int32_t>(comp[k]));
                x = t.runs[k].x1;
            }
            std::fill(row + x, row + w, -1);
        }
    });
    if (stats) {
        // stats was cleared on entry, so all n entries are new here and no area or bounds from an
        // earlier call is added to. The loop below stays on one thread because a component can
        // span many rows.
        stats->resize(n);
        for (int y = 0; y < h; ++y) {
            for (size_t k = t.row_start[static_cast<size_t>(y)];
                 k < t.row_start[static_cast<size_t>(y) + 1]; ++k) {
                ComponentStats& s = (*stats)[comp[k]];
                const Run& r = t.runs[k];
                s.area += r.x1 - r.x0;
                if (s.bounds.rect_is_empty()) {
                    s.bounds = IntRect(y + 1, y, r.x0, r.x1);
                } else {
                    s.bounds.x1 = std::min(s.bounds.x1, r.x0);
                    s.bounds.x2 = std::max(s.bounds.x2, r.x1);
                    // Rows are visited upwards, so the top edge is just the latest row's upper
                    // side and the lower edge set by the first run never changes.
                    s.bounds.y2 = y + 1;
                }
            }
        }
    }
    return static_cast<int>(n);
}
