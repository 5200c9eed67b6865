/*
 * Composes a drawing in one of several viewing modes, as premultiplied pixels of four bytes.
 * prepare has to run first: it picks the composers, the white-under flag and the grey shortcut
 * that the row methods then read. compose_cached does the work of each mode with the caches it is
 * handed, and finish_row afterwards lays white under whatever is still see-through.
 */
#include "platform/pgfvui/ModeDrawableUpdate.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// Adding half the divisor rounds to nearest: scale8(255, 3, 10) is (765 + 5) / 10 = 77. The cast
// does not clamp, so callers must keep the result within 0 .. 255.
uint8_t scale8(int v, int num, int den) {
    return static_cast<uint8_t>((v * num + den / 2) / den);
}

// out = top + under x (1 - top alpha), premultiplied.
void over(const uint8_t* top, const uint8_t* under, uint8_t* out) {
    const int keep = 255 - top[3];
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<uint8_t>(std::min(255, top[k] + scale8(under[k], keep, 255)));
    }
}

// White adds 255 - alpha to each colour channel: (64, 0, 0, 128) becomes (191, 127, 127, 255).
void over_white(uint8_t* px) {
    const int keep = 255 - px[3];
    if (keep == 0) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<uint8_t>(std::min(255, px[k] + keep));
    }
    px[3] = 255;
}

// over_white on two pixels in a word: each channel gains 255 - its
// pixel's alpha, saturating bytewise, so alpha becomes 255.
uint64_t over_white2(uint64_t v) {
    static_assert(std::endian::native == std::endian::little,
                  "alpha is the top byte of each pixel's half of the word");
    constexpr uint64_t alphas = 0xFF000000FF000000u;
    if ((v & alphas) == alphas) {
        return v;
    }
    constexpr uint64_t high = 0x8080808080808080u;
    // The shift brings each pixel's inverted alpha to the bottom of its half, and the
    // multiplication copies it into all four bytes: alpha 0x80 gives 0x7F7F7F7F.
    const uint64_t keep = ((~v >> 24) & 0x000000FF000000FFu) * 0x01010101u;
    // The low seven bits of each byte are added apart from the top bit, so no carry can reach the
    // neighbouring channel; the exclusive or then puts the top bit back.
    const uint64_t sum = ((v & ~high) + (keep & ~high)) ^ ((v ^ keep) & high);
    // Marks the bytes whose sum passed 255, which the return then fills with ones: 0xF0 + 0x20
    // leaves 0x10 with a carry and ends as 0xFF.
    const uint64_t carry = ((v & keep) | ((v | keep) & ~sum)) & high;
    return sum | ((carry >> 7) * 0xFF);
}

}  // namespace

// A mode number that is_mode refuses becomes paint.
ModeDrawableUpdate::ModeDrawableUpdate(const Drawing* drawing, const IntZoom2& zoom,
                                       const IntVector2& offset, const LCol2VisAtt* map, int mode,
                                       bool, int ink_layer)
    : DrawableUpdate(drawing, zoom, offset),
      m_map(map),
      m_mode(ZtCanvasMode::is_mode(mode) ? mode : ZtCanvasMode::paint),
      m_ink_layer(ink_layer) {}

ModeDrawableUpdate::~ModeDrawableUpdate() = default;

// Takes ownership. prepare reads the trace colour from these maps and hands them to the composers,
// so they must be in place before it runs.
void ModeDrawableUpdate::set_layer_maps(std::unique_ptr<LCol2VisAttArray> maps) {
    m_layer_maps = std::move(maps);
}

// One thread's caches: each composer's looks of dark pixels, and the lines
// row of the modes that lay lines over something.
class ModeDrawableUpdate::Caches : public DrawableUpdate::RowState {
  public:
    DrawingComposer::RowCache full;
    DrawingComposer::RowCache paint;
    DrawingComposer::RowCache lines;
    // Kept from row to row so its storage is reused; compose_cached sizes it to the row.
    std::vector<uint8_t> line_row;
};

void ModeDrawableUpdate::prepare() {
    const Drawing* d = inq_drawing();
    m_processed = d && d->inq_is_processed();
    const LCol2VisAtt* map = m_map;
    // Without a caller's map one is built from the templates the drawing uses. It is held in a
    // member because m_paint_map still points at it when rows are composed.
    if (!map && d) {
        m_own_map = std::make_unique<LCol2VisAtt>(d->inq_templates_used(), false);
        map = m_own_map.get();
    }
    m_maps = std::make_unique<LCol2VisAttArray>(1, map, 0, false);
    m_paint_map = map;
    // Only the composers the mode reads: each works out the looks of every
    // colour the drawing uses.
    bool full = false;
    bool paint = false;
    bool lines = false;
    // Light-box layers, a background image or a trace colour reach an
    // unprocessed drawing through its trace: its paper leaves what is
    // behind it, and its lines take the colour, as a processed drawing's do.
    const LCol2VisAtt* line_map = m_layer_maps ? m_layer_maps->inq(0) : nullptr;
    const VisualAttribute* trace = line_map ? line_map->inq_override_trace_att() : nullptr;
    m_trace_only = d && !m_processed && m_mode != ZtCanvasMode::draft && (trace || m_paper_clear);
    if (m_trace_only) {
        const KRVColour ink = trace ? trace->getOldColour() : KRVColour(0.0);
        const double parts[3] = {ink.inq_red(), ink.inq_green(), ink.inq_blue()};
        // Clamping before scaling keeps a channel out of range from wrapping in the byte: 0.5
        // gives 128 and 1.7 gives 255.
        for (int k = 0; k < 3; ++k) {
            m_trace_ink[k] = static_cast<uint8_t>(std::clamp(parts[k], 0.0, 1.0) * 255.0 + 0.5);
        }
    } else if (!m_processed || m_mode == ZtCanvasMode::final_look) {
        // compose_cached repeats this condition before it reads m_full, so the two tests must
        // change together. It also takes in an unprocessed drawing in draft mode.
        full = true;
    } else {
        switch (m_mode) {
            case ZtCanvasMode::draft:
                break;
            case ZtCanvasMode::paint:
            case ZtCanvasMode::track:
                full = true;
                break;
            case ZtCanvasMode::line_test:
            case ZtCanvasMode::fix:
                lines = true;
                break;
            default:
                // The see_thru, ink and check modes keep paint and lines apart, so that the paint
                // can be faded or replaced before the lines go over it.
                paint = lines = true;
                break;
        }
    }
    // Layer maps reach the full and lines composers only; the paint composer below keeps to the
    // single map.
    const LCol2VisAttArray* line_maps = m_layer_maps ? m_layer_maps.get() : m_maps.get();
    if (full) {
        m_full = std::make_unique<DrawingComposer>(d, line_maps, true, true, m_reg_shown);
    }
    if (paint) {
        m_paint = std::make_unique<DrawingComposer>(d, m_maps.get(), true, false, false);
    }
    if (lines) {
        m_lines = std::make_unique<DrawingComposer>(d, line_maps, false, true, m_reg_shown);
    }
    // Laying white under a premultiplied pixel is linear, so doing it once
    // per output pixel gives the average of doing it per drawing pixel.
    switch (m_mode) {
        case ZtCanvasMode::ink:
            m_white_under = m_processed && !m_paper_clear;
            break;
        case ZtCanvasMode::see_thru:
        case ZtCanvasMode::paint:
        case ZtCanvasMode::track:
        case ZtCanvasMode::check:
            m_white_under = m_processed;
            break;
        default:
            m_white_under = false;
            break;
    }
    // Overrides the mode's choice, as trace rows are ink on transparency: white goes under them
    // unless the paper has to stay clear.
    if (m_trace_only) {
        m_white_under = !m_paper_clear;
    }
    // Draft mode, and an unprocessed drawing shown as scanned, show the
    // grey alone: the base can average it without composing colour rows.
    const KRVPixmap* grey = d ? d->inq_grey_pixmap() : nullptr;
    const bool grey_only =
        m_processed ? m_mode == ZtCanvasMode::draft : d && !d->inq_layers() && !m_trace_only;
    m_grey_look = grey && grey_only ? grey : nullptr;
}

const KRVPixmap* ModeDrawableUpdate::inq_grey_look() const {
    return m_grey_look;
}

std::unique_ptr<DrawableUpdate::RowState> ModeDrawableUpdate::new_row_state() const {
    return std::make_unique<Caches>();
}

void ModeDrawableUpdate::compose_row(int y, int x0, int x1, uint8_t* out) const {
    Caches caches;
    compose_cached(y, x0, x1, out, caches);
}

// A null state, or one of another type, falls back to compose_row, whose caches last for one row
// only.
void ModeDrawableUpdate::compose_row_with(int y, int x0, int x1, uint8_t* out,
                                          RowState* state) const {
    auto* caches = dynamic_cast<Caches*>(state);
    if (caches) {
        compose_cached(y, x0, x1, out, *caches);
    } else {
        compose_row(y, x0, x1, out);
    }
}

void ModeDrawableUpdate::compose_cached(int y, int x0, int x1, uint8_t* out, Caches& caches) const {
    const Drawing* d = inq_drawing();
    const int n = x1 - x0;
    // Tested first, because prepare makes no full composer for a trace and the next branch would
    // read a null m_full.
    if (m_trace_only) {
        compose_trace_row(y, x0, x1, out);
        return;
    }
    if (!m_processed || m_mode == ZtCanvasMode::final_look) {
        m_full->compose_row(y, x0, x1, out, caches.full);
        return;
    }
    const KRVPixmap* grey = d->inq_grey_pixmap();
    // Pixmap rows count from the top and drawing rows from the bottom: in a drawing 100 high, y =
    // 0 is row 99.
    const uint8_t* grow = grey ? grey->inq_row_RO(d->inq_height() - 1 - y) : nullptr;
    switch (m_mode) {
        case ZtCanvasMode::draft:
            for (int i = 0; i < n; ++i) {
                const uint8_t g = grow ? grow[x0 + i] : 255;
                out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = g;
                out[4 * i + 3] = 255;
            }
            return;
        case ZtCanvasMode::line_test:
            m_lines->compose_row(y, x0, x1, out, caches.lines);
            return;
        case ZtCanvasMode::paint:
        case ZtCanvasMode::track:
            // White goes under in finish_row, after any averaging.
            m_full->compose_row(y, x0, x1, out, caches.full);
            // Comes before finish_row's white: the pixels it fills turn opaque, so white adds
            // nothing to them.
            lay_under_clear_paint(y, x0, x1, out);
            return;
        default:
            break;
    }
    std::vector<uint8_t>& lines = caches.line_row;
    lines.resize(static_cast<size_t>(n) * 4);
    m_lines->compose_row(y, x0, x1, lines.data(), caches.lines);
    if (m_mode == ZtCanvasMode::fix) {
        const RegionLayer* line_layer = d->inq_layers()->inq_layer(1);
        for (int i = 0; i < n; ++i) {
            uint8_t* px = out + 4 * i;
            const uint8_t* l = lines.data() + 4 * i;
            const bool on_line = line_layer && line_layer->label_at(x0 + i, y) != ZT_NO_REGION;
            if (on_line) {
                // Solid: the ink colour without its darkness.
                const int a = std::max<int>(1, l[3]);
                // Dividing by alpha undoes the premultiplication: 64 at alpha 128 becomes (16320 +
                // 64) / 128 = 128. Alpha 0 has no colour to recover and gives black.
                for (int k = 0; k < 3; ++k) {
                    px[k] = l[3] ? scale8(l[k], 255, a) : 0;
                }
            } else if (m_paper_clear) {
                // The grey's darkness as black ink over what lies behind.
                const int g = grow ? grow[x0 + i] : 255;
                px[0] = px[1] = px[2] = 0;
                // A black scan pixel gets alpha 77, which over white looks like the 178 that the
                // opaque branch below writes. The continue keeps this alpha from being set to 255.
                px[3] = scale8(255 - g, 3, 10);
                continue;
            } else {
                const int g = grow ? grow[x0 + i] : 255;
                px[0] = px[1] = px[2] = static_cast<uint8_t>(255 - scale8(255 - g, 3, 10));
            }
            px[3] = 255;
        }
        return;
    }
    m_paint->compose_row(y, x0, x1, out, caches.paint);
    const RegionLayer* paint_layer = d->inq_layers()->inq_layer(0);
    const KRVColour hl = ZtCanvasMode::highlight_colour();
    const uint8_t hl8[4] = {static_cast<uint8_t>(hl.inq_red() * 255 + 0.5),
                            static_cast<uint8_t>(hl.inq_green() * 255 + 0.5),
                            static_cast<uint8_t>(hl.inq_blue() * 255 + 0.5), 255};
    for (int i = 0; i < n; ++i) {
        uint8_t* px = out + 4 * i;
        const uint8_t* l = lines.data() + 4 * i;
        uint8_t under[4];
        switch (m_mode) {
            case ZtCanvasMode::see_thru:
            case ZtCanvasMode::ink: {
                // Percentages of the paint that remain. Alpha is scaled with the colours to keep
                // the pixel premultiplied: an opaque 200 at 50 becomes 100 with alpha 128, and the
                // rest is left for what goes under.
                const int keep = m_mode == ZtCanvasMode::see_thru ? 50 : 30;
                for (int k = 0; k < 4; ++k) {
                    under[k] = scale8(px[k], keep, 100);
                }
                if (m_paper_clear && m_mode == ZtCanvasMode::ink) {
                    // Unpainted paper lets what lies behind show through.
                    const zt_region r =
                        paint_layer ? paint_layer->label_at(x0 + i, y) : ZT_NO_REGION;
                    const RegionLayer::Entry* e = paint_layer ? paint_layer->inq_entry(r) : nullptr;
                    // Here a label without an entry counts as unpainted too, whereas check mode
                    // highlights only regions that have an entry with colour 0.
                    if (e == nullptr || e->colour == 0) {
                        std::fill_n(under, 4, uint8_t{0});
                    }
                }
                over(l, under, px);
                break;
            }
            case ZtCanvasMode::check: {
                const zt_region r = paint_layer ? paint_layer->label_at(x0 + i, y) : ZT_NO_REGION;
                const RegionLayer::Entry* e = paint_layer ? paint_layer->inq_entry(r) : nullptr;
                if (e && e->colour == 0) {
                    std::copy_n(hl8, 4, under);
                } else {
                    std::copy_n(px, 4, under);
                }
                over(l, under, px);
                break;
            }
            default:
                break;
        }
    }
    lay_under_clear_paint(y, x0, x1, out);
}

void ModeDrawableUpdate::lay_under_clear_paint(int y, int x0, int x1, uint8_t* out) const {
    // With a white under colour finish_row gives the same result by itself, and without white
    // under the see-through pixels must stay as they are.
    if (!m_white_under || (m_under[0] == 255 && m_under[1] == 255 && m_under[2] == 255)) {
        return;
    }
    const Drawing* d = inq_drawing();
    const RegionLayerSet* layers = d ? d->inq_layers() : nullptr;
    const RegionLayer* paint_layer = layers ? layers->inq_layer(0) : nullptr;
    if (paint_layer == nullptr || m_paint_map == nullptr) {
        return;
    }
    // Neighbouring pixels mostly share a region: look its colour up once.
    zt_region last = ZT_NO_REGION;
    bool clear = false;
    for (int i = 0; i < x1 - x0; ++i) {
        const zt_region r = paint_layer->label_at(x0 + i, y);
        // The test for i == 0 forces a lookup for the first pixel even when its label equals the
        // starting value of last.
        if (i == 0 || r != last) {
            last = r;
            const RegionLayer::Entry* e = paint_layer->inq_entry(r);
            clear = e != nullptr && e->colour != ZT_NO_LCOLOUR &&
                    m_paint_map->inq_vis_att(e->colour).inq_kind() == VisualAttribute::clear;
        }
        if (!clear) {
            continue;
        }
        // Premultiplied: what the pixel lets through takes the under colour.
        uint8_t* px = out + 4 * i;
        // With alpha 128 and an under colour of 200, keep is 127 and the channel gains (25400 +
        // 127) / 255 = 100.
        const int keep = 255 - px[3];
        for (int k = 0; k < 3; ++k) {
            px[k] = static_cast<uint8_t>(std::min(255, px[k] + (m_under[k] * keep + 127) / 255));
        }
        px[3] = 255;
    }
}

void ModeDrawableUpdate::compose_trace_row(int y, int x0, int x1, uint8_t* out) const {
    const Drawing* d = inq_drawing();
    const KRVPixmap* grey = d ? d->inq_grey_pixmap() : nullptr;
    const int n = x1 - x0;
    if (grey == nullptr || y < 0 || y >= d->inq_height()) {
        std::fill_n(out, static_cast<size_t>(n) * 4, uint8_t{0});
        return;
    }
    const uint8_t* g = grey->inq_row_RO(d->inq_height() - 1 - y);
    for (int i = 0; i < n; ++i) {
        uint8_t* px = out + 4 * i;
        const int x = x0 + i;
        // Darkness serves as the ink's coverage and as alpha: grey 55 gives 200, and an ink
        // channel of 128 becomes 100. Columns outside the grey get 0 and stay transparent.
        const int dark = x >= 0 && x < grey->inq_width() ? 255 - g[x] : 0;
        for (int k = 0; k < 3; ++k) {
            px[k] = scale8(m_trace_ink[k], dark, 255);
        }
        px[3] = static_cast<uint8_t>(dark);
    }
}

// Read as each row is composed, not in prepare. Pure white turns lay_under_clear_paint off.
void ModeDrawableUpdate::set_under_colour(const KRVColour& c) {
    const double parts[3] = {c.inq_red(), c.inq_green(), c.inq_blue()};
    for (int k = 0; k < 3; ++k) {
        m_under[k] = static_cast<uint8_t>(std::clamp(parts[k], 0.0, 1.0) * 255.0 + 0.5);
    }
}

void ModeDrawableUpdate::finish_row(uint8_t* row, int width) const {
    if (!m_white_under) {
        return;
    }
    int x = 0;
    // Two pixels at a time, copied through memcpy because row need not be aligned for a 64-bit
    // word. A width of 5 takes two such steps and leaves one pixel to over_white, which gives the
    // same values.
    for (; x + 2 <= width; x += 2, row += 8) {
        uint64_t v;
        std::memcpy(&v, row, 8);
        v = over_white2(v);
        std::memcpy(row, &v, 8);
    }
    for (; x < width; ++x, row += 4) {
        over_white(row);
    }
}
