/*
 * Turns a drawing's greyscale and region layers into premultiplied RGBA pixels. The constructor
 * resolves the colours in use to looks, held in pages by colour number, so colours that change
 * later need a new composer. compose applies the full rule to one pixel: paint, then reg-under
 * lines, ink lines and the other reg lines, each laid on by the darkness of the grey. compose_row
 * gives the same pixels for a stretch of a row, filling white runs with a ready-made paint pixel
 * and copying most dark ones from tables that compose itself fills.
 */
#include "platform/drawstore/ztstore/DrawingComposer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// The pixel being built up; it stays in doubles so that rounding happens once, when compose writes
// the bytes.
struct Px {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0 ... 1
};

// Clamps before scaling, so nothing wraps round in the cast. 0.5 becomes 127.5 and rounds to 128;
// a NaN comes out as 0.
uint8_t to8(double v) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0));
}

}  // namespace

DrawingComposer::DrawingComposer(const Drawing* drawing, const LCol2VisAttArray* maps, bool paint,
                                 bool lines, bool reg)
    : m_drawing(drawing), m_maps(maps), m_paint(paint), m_lines(lines), m_reg(reg) {
    build_looks();
    m_trace = ink_override();
    if (m_trace) {
        m_trace_look =
            Look{VisualAttribute::constant, m_trace->getOldColour().inq_red(),
                 m_trace->getOldColour().inq_green(), m_trace->getOldColour().inq_blue()};
    }
}

// One page shared by all composers for the colour ranges a drawing does not use. It must never be
// written, which is why build_looks makes a page of its own before it stores a look.
const DrawingComposer::LookPage& DrawingComposer::default_page() {
    static const LookPage page{};
    return page;
}

void DrawingComposer::build_looks() {
    m_pages.fill(&default_page());
    const RegionLayerSet* layers = m_drawing ? m_drawing->inq_layers() : nullptr;
    if (!layers) {
        return;
    }
    const LCol2VisAtt* ink_map = m_maps ? m_maps->inq(0) : nullptr;
    const LCol2VisAtt* paint_map = ink_map;
    // Map 0 serves paint and ink, and reg layer i has map i - 1: layer 2 takes map 1, layer 3
    // takes map 2. A null entry in m_reg_maps means the layer shares map 0, so reg_look can answer
    // from the pages.
    for (int i = 2; i < layers->inq_num_layers(); ++i) {
        const int k = i - 1;
        const LCol2VisAtt* m = m_maps && k < m_maps->size() ? m_maps->inq(k) : nullptr;
        m_reg_maps.push_back(m != nullptr && m != ink_map ? m : nullptr);
    }
    auto look_of = [](const LCol2VisAtt* map, zt_lcolour lcol) {
        const VisualAttribute a =
            map ? map->inq_vis_att(lcol)
                : VisualAttribute(VisualAttribute::constant, LCol2VisAtt::inq_missing_colour());
        return Look{a.inq_kind(), a.getOldColour().inq_red(), a.getOldColour().inq_green(),
                    a.getOldColour().inq_blue()};
    };
    std::array<LookPage*, 256> own{};
    auto add = [&](zt_lcolour lcol) {
        // The high byte picks the page and the low byte the slot: colour 511 is slot 255 of page
        // 1. own tells the pages made here from the shared default page.
        LookPage*& page = own[lcol >> 8];
        if (!page) {
            m_own_pages.push_back(std::make_unique<LookPage>());
            page = m_own_pages.back().get();
            m_pages[lcol >> 8] = page;
        }
        Looks& l = (*page)[lcol & 255];
        // Many regions can share a colour; its maps are asked only once.
        if (l.set) {
            return;
        }
        l.set = true;
        l.paint = look_of(paint_map, lcol);
        l.ink = look_of(ink_map, lcol);
        // flat is what compose gives for a white pixel of this paint colour: opaque paint, or four
        // zero bytes when paint is off or its look is not constant. The bytes are copied in memory
        // order, so writing flat back gives R, G, B, A on any platform.
        uint8_t px[4] = {0, 0, 0, 0};
        if (m_paint && l.paint.kind == VisualAttribute::constant) {
            px[0] = to8(l.paint.r);
            px[1] = to8(l.paint.g);
            px[2] = to8(l.paint.b);
            px[3] = 255;
        }
        std::memcpy(&l.flat, px, 4);
    };
    // compose uses colour 2 for dark pixels that have neither a line region nor an ink owner, so
    // its look must exist even when no region carries it.
    add(2);
    for (int i = 0; i < layers->inq_num_layers(); ++i) {
        const RegionLayer* l = layers->inq_layer(i);
        for (zt_region r : l->inq_regions()) {
            add(l->inq_entry(r)->colour);
        }
    }
}

template <typename L>
void over(Px& p, const L& c, double a) {
    p.r = p.r * (1 - a) + c.r * a;
    p.g = p.g * (1 - a) + c.g * a;
    p.b = p.b * (1 - a) + c.b * a;
    p.a = p.a * (1 - a) + a;
}

const VisualAttribute* DrawingComposer::ink_override() const {
    const LCol2VisAtt* m = m_maps ? m_maps->inq(0) : nullptr;
    return m ? m->inq_override_trace_att() : nullptr;
}

// layer counts from 0 in the layer set, so it must be at least 2 here. A layer with its own map is
// looked up on each call, not in the pages.
DrawingComposer::Look DrawingComposer::reg_look(int layer, zt_lcolour lcol) const {
    const size_t at = static_cast<size_t>(layer - 2);
    const LCol2VisAtt* m = at < m_reg_maps.size() ? m_reg_maps[at] : nullptr;
    if (m == nullptr) {
        return looks_of(lcol).ink;
    }
    const VisualAttribute a = m->inq_vis_att(lcol);
    return Look{a.inq_kind(), a.getOldColour().inq_red(), a.getOldColour().inq_green(),
                a.getOldColour().inq_blue()};
}

bool DrawingComposer::reg_off_shown(int layer) const {
    const size_t at = static_cast<size_t>(layer - 2);
    const LCol2VisAtt* m = at < m_reg_maps.size() ? m_reg_maps[at] : nullptr;
    // A layer without a map of its own takes the override from map 0, the same fallback as in
    // reg_look.
    if (m == nullptr) {
        m = m_maps ? m_maps->inq(0) : nullptr;
    }
    return m != nullptr && m->inq_reg_off_override_att() != nullptr;
}

void DrawingComposer::compose(int x, int y, uint8_t out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    const Drawing* d = m_drawing;
    const KRVPixmap* grey = d ? d->inq_grey_pixmap() : nullptr;
    if (!grey || x < 0 || y < 0 || x >= d->inq_width() || y >= d->inq_height()) {
        return;
    }
    const int g = grey->inq_row_RO(d->inq_height() - 1 - y)[x];
    const RegionLayerSet* layers = d->inq_layers();
    // An unprocessed drawing shows its greyscale itself, opaque, whatever parts are switched on.
    if (!layers) {
        out[0] = out[1] = out[2] = static_cast<uint8_t>(g);
        out[3] = 255;
        return;
    }
    Px p;
    const zt_region pr = layers->inq_layer(0)->label_at(x, y);
    // The entry is used without a null check: each pixel of the drawing must lie on a region of
    // the paint layer.
    const zt_lcolour paint_col = layers->inq_layer(0)->inq_entry(pr)->colour;
    if (m_paint) {
        const Look& a = looks_of(paint_col).paint;
        if (a.kind == VisualAttribute::constant) {
            p = Px{a.r, a.g, a.b, 1.0};
        }
    }
    // Grey acts as coverage: 255 gives 0, 153 gives 0.4 and 0 gives 1. At 0 the line and reg steps
    // are skipped, which is what lets compose_row treat white pixels as paint alone.
    const double dark = (255 - g) / 255.0;
    const VisualAttribute* trace = m_trace;
    const Look& trace_look = m_trace_look;
    // Reg-under lines, where the paint does not cover.
    if (m_reg && dark > 0 && (p.a == 0 || paint_col == ZT_LCOLOUR_UNPAINTED)) {
        // The unpainted colour counts as not covering even if its look is opaque. The test is made
        // once, before the loop, so several reg-under layers still stack in layer order after the
        // first has raised p.a.
        for (int i = 2; i < layers->inq_num_layers(); ++i) {
            const RegionLayer* l = layers->inq_layer(i);
            const zt_region r = l->label_at(x, y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            const Look a = reg_look(i, l->inq_entry(r)->colour);
            if (a.kind == VisualAttribute::reg_under) {
                over(p, trace ? trace_look : a, dark);
            }
        }
    }
    if (m_lines && dark > 0) {
        const RegionLayer* line = layers->inq_layer(1);
        zt_region r = line->label_at(x, y);
        // The soft grey edge beside a line is not on the line layer; it takes the colour of the
        // region that owns its ink.
        if (r == ZT_NO_REGION) {
            r = d->inq_ink_owner(x, y);
        }
        const zt_lcolour lcol = r == ZT_NO_REGION ? 2 : line->inq_entry(r)->colour;
        const Look& a = looks_of(lcol).ink;
        // The override replaces the look altogether, so ink that would be clear or reg_off is
        // drawn too.
        if (trace) {
            over(p, trace_look, dark);
        } else if (a.kind != VisualAttribute::clear && a.kind != VisualAttribute::reg_off) {
            over(p, a, dark);
        }
    }
    if (m_reg && dark > 0) {
        for (int i = 2; i < layers->inq_num_layers(); ++i) {
            const RegionLayer* l = layers->inq_layer(i);
            const zt_region r = l->label_at(x, y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            const Look a = reg_look(i, l->inq_entry(r)->colour);
            // A reg_off line is left out unless its map has an override for it. This pass comes
            // after the ink, so these lines end up on top.
            const bool off_shown = a.kind == VisualAttribute::reg_off && reg_off_shown(i);
            if (a.kind == VisualAttribute::reg_over || off_shown ||
                a.kind == VisualAttribute::constant) {
                over(p, trace ? trace_look : a, dark);
            }
        }
    }
    out[0] = to8(p.r);
    out[1] = to8(p.g);
    out[2] = to8(p.b);
    out[3] = to8(p.a);
}

// The tables live for this one call; a renderer that composes many rows keeps them by passing its
// own cache.
void DrawingComposer::compose_row(int y, int x0, int x1, uint8_t* out) const {
    RowCache cache;
    compose_row(y, x0, x1, out, cache);
}

// Finds or makes the table for a colour pair. The key holds only the two colours, not the
// composer, so a cache must not be shared between composers with different maps or settings. The
// returned reference lasts until the next call, which may grow the vector.
DrawingComposer::RowCache::Table& DrawingComposer::table_of(RowCache& cache, uint32_t key) const {
    std::vector<RowCache::Table>& t = cache.m_tables;
    if (cache.m_last < t.size() && t[cache.m_last].key == key) {
        return t[cache.m_last];
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].key == key) {
            cache.m_last = i;
            return t[i];
        }
    }
    // A drawing shows few colour pairs; past 16 the oldest table goes.
    constexpr size_t max_tables = 16;
    size_t i = t.size();
    if (i < max_tables) {
        t.emplace_back();
    } else {
        i = cache.m_next;
        cache.m_next = (cache.m_next + 1) % max_tables;
    }
    t[i].key = key;
    // A reused slot still holds the old pair's pixels; clearing have makes each grey be composed
    // again before it is read.
    std::memset(t[i].have, 0, sizeof(t[i].have));
    cache.m_last = i;
    return t[i];
}

namespace {

// Writes n copies of one pixel.
void fill_pixels(uint8_t* out, int n, uint32_t px) {
    int k = 0;
#ifdef __SSE2__
    const __m128i four = _mm_set1_epi32(static_cast<int>(px));
    for (; k + 4 <= n; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), four);
    }
#endif
    for (; k < n; ++k) {
        std::memcpy(out + 4 * k, &px, 4);
    }
}

// The first i in [i, end) with labels[i] != id, end if none.
int same_label_until(const zt_region* labels, int i, int end, zt_region id) {
    // The multiplication repeats the 16-bit id in four lanes: 5 becomes 0x0005000500050005. Eight
    // labels are then compared at once, and a block that differs is left to the loop below, which
    // finds the exact place.
    const uint64_t four = uint64_t{id} * 0x0001000100010001u;
    for (; i + 8 <= end; i += 8) {
        uint64_t l8[2];
        std::memcpy(l8, labels + i, 16);
        if (l8[0] != four || l8[1] != four) {
            break;
        }
    }
    while (i < end && labels[i] == id) {
        ++i;
    }
    return i;
}

// The first x in [x, end) whose grey is not white, end if none.
int white_until(const unsigned char* g, int x, int end) {
    for (; x + 8 <= end; x += 8) {
        uint64_t g8;
        std::memcpy(&g8, g + x, 8);
        if (g8 != ~uint64_t{0}) {
            break;
        }
    }
    while (x < end && g[x] == 255) {
        ++x;
    }
    return x;
}

}  // namespace

void DrawingComposer::compose_row(int y, int x0, int x1, uint8_t* out, RowCache& cache) const {
    const Drawing* d = m_drawing;
    const KRVPixmap* grey = d ? d->inq_grey_pixmap() : nullptr;
    const RegionLayerSet* layers = d ? d->inq_layers() : nullptr;
    // compose copes with each of these cases pixel by pixel, so the fast path below can count on a
    // greyscale, both basic layers and a valid row.
    if (!grey || !layers || y < 0 || y >= d->inq_height() || layers->inq_num_layers() < 2) {
        for (int x = x0; x < x1; ++x, out += 4) {
            compose(x, y, out);
        }
        return;
    }
    const unsigned char* g = grey->inq_row_RO(d->inq_height() - 1 - y);
    const RegionLayer* paint = layers->inq_layer(0);
    const RegionLayer* line = m_lines ? layers->inq_layer(1) : nullptr;
    const zt_region* owners = line ? d->inq_ink_owner_row(y) : nullptr;
    const int reg_layers = m_reg ? layers->inq_num_layers() - 2 : 0;
    const int w = d->inq_width();
    // Renderers compose rows in a repeating pattern (a cell's rows upward,
    // the cells downward): the next step is most likely the one before
    // this call's. Asking for that row's labels now gives memory a whole
    // row's time to answer; asked for a few tiles ahead they come too late,
    // as a white stretch of a tile takes only a few instructions.
    const int step = cache.m_have_y ? y - cache.m_last_y : 1;
    // The guess uses the step before this one, so it must be read before m_last_step is replaced.
    // With cells two rows high the steps alternate +1 and -3: at row 8, reached from 11, it asks
    // for row 9. A wrong guess changes no pixel.
    const int next_y = y + cache.m_last_step;
    cache.m_have_y = true;
    cache.m_last_y = y;
    cache.m_last_step = step;
    const bool ahead_row = next_y != y && next_y >= 0 && next_y < d->inq_height();
    const int next_tile_y = next_y >> RegionLayer::tile_shift;
    const int next_row_in_tile = (next_y & (RegionLayer::tile_size - 1)) << RegionLayer::tile_shift;
    const zt_region* next_owners = line && ahead_row ? d->inq_ink_owner_row(next_y) : nullptr;
    int x = x0;
    // Columns left of the drawing come out transparent, and the tile arithmetic below starts at a
    // column that is not negative.
    for (; x < x1 && x < 0; ++x, out += 4) {
        compose(x, y, out);
    }
    const int xe = std::min(x1, w);
    const int x_first = x;
    const int tiles_x = paint->inq_tiles_x();
    const int tile_y = y >> RegionLayer::tile_shift;
    // The low bits of y give the row inside the tile, and the shift turns it into the index of
    // that row's first label.
    const int row_in_tile = (y & (RegionLayer::tile_size - 1)) << RegionLayer::tile_shift;
    // Row y's part of tile t of a layer: its labels from the tile's first
    // column, or null for a tile of one label.
    auto tile_row = [&](const RegionLayer* l, int t, zt_region& uniform) -> const zt_region* {
        const zt_region* px = l->tile_pixels(t);
        uniform = px ? ZT_NO_REGION : l->tile_uniform_value(t);
        return px ? px + row_in_tile : nullptr;
    };
    zt_region last = ZT_NO_REGION;
    zt_lcolour colour = 0;
    uint32_t flat = 0;
    // This pair already agrees: no region means colour 2, as in compose. Both must change
    // together.
    zt_region last_ink_region = ZT_NO_REGION;
    zt_lcolour ink_colour = 2;
    uint32_t table_key = 0xFFFFFFFFu;
    RowCache::Table* table = nullptr;
    std::vector<const zt_region*>& regs = cache.m_reg_rows;
    while (x < xe) {
        const int tile_x = x >> RegionLayer::tile_shift;
        const int t = tile_y * tiles_x + tile_x;
        const int tile_x0 = tile_x << RegionLayer::tile_shift;
        const int end = std::min(xe, tile_x0 + RegionLayer::tile_size);
        zt_region paint_uniform;
        const zt_region* labels = tile_row(paint, t, paint_uniform);
        zt_region line_uniform = ZT_NO_REGION;
        const zt_region* line_labels = line ? tile_row(line, t, line_uniform) : nullptr;
        // Dark pixels under a reg line take the whole rule; a reg tile of one
        // line makes every dark pixel of the segment do so.
        bool reg_everywhere = false;
        regs.clear();
        for (int i = 0; i < reg_layers; ++i) {
            zt_region u;
            if (const zt_region* r = tile_row(layers->inq_layer(2 + i), t, u)) {
                regs.push_back(r);
            } else if (u != ZT_NO_REGION) {
                reg_everywhere = true;
            }
        }
        // The rows of the tiles ahead are far apart in memory: ask for them
        // a few tiles early, as memory answers slower than one tile takes.
        constexpr int ahead = 4;
        // The first tile asks for tiles 1 to 4 ahead; each later one asks only for the fourth, as
        // the nearer ones have been asked for already.
        for (int k = x == x_first ? 1 : ahead; k <= ahead; ++k) {
            if (tile_x0 + k * RegionLayer::tile_size >= xe) {
                break;
            }
            for (const RegionLayer* l : {paint, line}) {
                if (const zt_region* next = l ? l->tile_pixels(t + k) : nullptr) {
                    __builtin_prefetch(next + row_in_tile);
                    __builtin_prefetch(next + row_in_tile + RegionLayer::tile_size / 2);
                }
            }
            if (owners) {
                const int next_x0 = tile_x0 + k * RegionLayer::tile_size;
                __builtin_prefetch(owners + next_x0);
                __builtin_prefetch(owners + next_x0 + RegionLayer::tile_size / 2);
            }
        }
        if (ahead_row) {
            const int tn = next_tile_y * tiles_x + tile_x;
            for (const RegionLayer* l : {paint, line}) {
                if (const zt_region* next = l ? l->tile_pixels(tn) : nullptr) {
                    __builtin_prefetch(next + next_row_in_tile);
                    __builtin_prefetch(next + next_row_in_tile + RegionLayer::tile_size / 2);
                }
            }
            if (next_owners) {
                __builtin_prefetch(next_owners + tile_x0);
                __builtin_prefetch(next_owners + tile_x0 + RegionLayer::tile_size / 2);
            }
        }
        // A tile of one label has no label row to read in the pixel loop, so its colour must be
        // set here.
        if (!labels && paint_uniform != last) {
            last = paint_uniform;
            colour = paint->inq_entry(last)->colour;
            flat = looks_of(colour).flat;
        }
        while (x < end) {
            if (g[x] == 255) {
                const int white_end = white_until(g, x + 1, end);
                if (!labels) {
                    fill_pixels(out, white_end - x, flat);
                    out += 4 * (white_end - x);
                    x = white_end;
                    continue;
                }
                while (x < white_end) {
                    const zt_region r = labels[x - tile_x0];
                    if (r != last) {
                        last = r;
                        colour = paint->inq_entry(last)->colour;
                        flat = looks_of(colour).flat;
                    }
                    // Labels are indexed from the tile's first column, hence the subtraction and
                    // the addition back. The run stops at the first dark pixel or the tile's end
                    // even if the region goes on.
                    const int run_end =
                        same_label_until(labels, x + 1 - tile_x0, white_end - tile_x0, last) +
                        tile_x0;
                    fill_pixels(out, run_end - x, flat);
                    out += 4 * (run_end - x);
                    x = run_end;
                }
                continue;
            }
            if (labels && labels[x - tile_x0] != last) {
                last = labels[x - tile_x0];
                colour = paint->inq_entry(last)->colour;
                flat = looks_of(colour).flat;
            }
            // The table key has no room for a reg line's colour, so a pixel under one must go
            // through compose.
            bool under_reg = reg_everywhere;
            for (const zt_region* r : regs) {
                under_reg = under_reg || r[x - tile_x0] != ZT_NO_REGION;
            }
            if (under_reg) {
                compose(x, y, out);
                ++x;
                out += 4;
                continue;
            }
            // Without reg lines the look depends only on the paint colour,
            // the ink colour and the grey.
            zt_lcolour ink = 0xFFFF;
            if (line) {
                zt_region r = line_labels ? line_labels[x - tile_x0] : line_uniform;
                if (r == ZT_NO_REGION && owners) {
                    r = owners[x];
                }
                if (r != last_ink_region) {
                    last_ink_region = r;
                    ink_colour = r == ZT_NO_REGION ? 2 : line->inq_entry(r)->colour;
                }
                ink = ink_colour;
            }
            // Paint colour 3 with ink colour 2 gives 0x00030002.
            const uint32_t key = static_cast<uint32_t>(colour) << 16 | ink;
            if (key != table_key) {
                table_key = key;
                table = &table_of(cache, key);
            }
            // The first pixel of each grey is composed in full and later ones copy it. White never
            // gets here, so one table costs at most 255 calls of compose while it is kept.
            if (!table->have[g[x]]) {
                compose(x, y, reinterpret_cast<uint8_t*>(&table->px[g[x]]));
                table->have[g[x]] = 1;
            }
            std::memcpy(out, &table->px[g[x]], 4);
            ++x;
            out += 4;
        }
    }
    // Columns right of the drawing come out transparent, so out is filled for the whole of [x0,
    // x1).
    for (; x < x1; ++x, out += 4) {
        compose(x, y, out);
    }
}
