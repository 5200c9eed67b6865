#include "platform/drawstore/ztstore/DrawingComposer.h"

#include <cmath>
#include <cstring>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

struct Px {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0 ... 1
};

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

void DrawingComposer::build_looks() {
    const RegionLayerSet* layers = m_drawing ? m_drawing->inq_layers() : nullptr;
    if (!layers) {
        return;
    }
    const LCol2VisAtt* paint_map = m_maps ? m_maps->inq(0) : nullptr;
    const LCol2VisAtt* ink_map = m_maps ? m_maps->inq(m_maps->size() > 1 ? 1 : 0) : nullptr;
    m_reg_off_shown = ink_map && ink_map->inq_reg_off_override_att();
    m_paint_looks.assign(65536, Look());
    m_ink_looks.assign(65536, Look());
    m_flat.assign(65536, 0);
    auto look_of = [](const LCol2VisAtt* map, zt_lcolour lcol) {
        const VisualAttribute a =
            map ? map->inq_vis_att(lcol)
                : VisualAttribute(VisualAttribute::constant, LCol2VisAtt::inq_missing_colour());
        return Look{a.inq_kind(), a.getOldColour().inq_red(), a.getOldColour().inq_green(),
                    a.getOldColour().inq_blue()};
    };
    std::vector<char> done(65536, 0);
    auto add = [&](zt_lcolour lcol) {
        if (done[lcol]) {
            return;
        }
        done[lcol] = 1;
        m_paint_looks[lcol] = look_of(paint_map, lcol);
        m_ink_looks[lcol] = look_of(ink_map, lcol);
        const Look& a = m_paint_looks[lcol];
        uint8_t px[4] = {0, 0, 0, 0};
        if (m_paint && a.kind == VisualAttribute::constant) {
            px[0] = to8(a.r);
            px[1] = to8(a.g);
            px[2] = to8(a.b);
            px[3] = 255;
        }
        std::memcpy(&m_flat[lcol], px, 4);
    };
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
    const LCol2VisAtt* m = m_maps ? m_maps->inq(m_maps->size() > 1 ? 1 : 0) : nullptr;
    return m ? m->inq_override_trace_att() : nullptr;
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
    if (!layers) {
        out[0] = out[1] = out[2] = static_cast<uint8_t>(g);
        out[3] = 255;
        return;
    }
    Px p;
    const zt_region pr = layers->inq_layer(0)->label_at(x, y);
    const zt_lcolour paint_col = layers->inq_layer(0)->inq_entry(pr)->colour;
    if (m_paint) {
        const Look& a = m_paint_looks[paint_col];
        if (a.kind == VisualAttribute::constant) {
            p = Px{a.r, a.g, a.b, 1.0};
        }
    }
    const double dark = (255 - g) / 255.0;
    const VisualAttribute* trace = m_trace;
    const Look& trace_look = m_trace_look;
    // Reg-under lines, where the paint does not cover.
    if (m_reg && dark > 0 && (p.a == 0 || paint_col == ZT_LCOLOUR_UNPAINTED)) {
        for (int i = 2; i < layers->inq_num_layers(); ++i) {
            const RegionLayer* l = layers->inq_layer(i);
            const zt_region r = l->label_at(x, y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            const Look& a = m_ink_looks[l->inq_entry(r)->colour];
            if (a.kind == VisualAttribute::reg_under) {
                over(p, trace ? trace_look : a, dark);
            }
        }
    }
    if (m_lines && dark > 0) {
        const RegionLayer* line = layers->inq_layer(1);
        zt_region r = line->label_at(x, y);
        if (r == ZT_NO_REGION) {
            r = d->inq_ink_owner(x, y);
        }
        const zt_lcolour lcol = r == ZT_NO_REGION ? 2 : line->inq_entry(r)->colour;
        const Look& a = m_ink_looks[lcol];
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
            const Look& a = m_ink_looks[l->inq_entry(r)->colour];
            const bool off_shown = a.kind == VisualAttribute::reg_off && m_reg_off_shown;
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

void DrawingComposer::compose_row(int y, int x0, int x1, uint8_t* out) const {
    const Drawing* d = m_drawing;
    const KRVPixmap* grey = d ? d->inq_grey_pixmap() : nullptr;
    const RegionLayerSet* layers = d ? d->inq_layers() : nullptr;
    if (!grey || !layers || y < 0 || y >= d->inq_height()) {
        for (int x = x0; x < x1; ++x, out += 4) {
            compose(x, y, out);
        }
        return;
    }
    const unsigned char* g = grey->inq_row_RO(d->inq_height() - 1 - y);
    const RegionLayer* paint = layers->inq_layer(0);
    const int w = d->inq_width();
    zt_region last = ZT_NO_REGION;
    uint32_t flat = 0;
    // Labels come from the tile row under x, one tile at a time.
    const zt_region* tile_row = nullptr;
    zt_region uniform = ZT_NO_REGION;
    int tile_end = x0;
    for (int x = x0; x < x1; ++x, out += 4) {
        if (x < 0 || x >= w || g[x] != 255) {
            compose(x, y, out);
            continue;
        }
        if (x >= tile_end || x < tile_end - RegionLayer::tile_size) {
            const int t = (y >> RegionLayer::tile_shift) * paint->inq_tiles_x() +
                          (x >> RegionLayer::tile_shift);
            const zt_region* px = paint->tile_pixels(t);
            tile_row =
                px ? px + ((y & (RegionLayer::tile_size - 1)) << RegionLayer::tile_shift) : nullptr;
            uniform = px ? ZT_NO_REGION : paint->tile_uniform_value(t);
            tile_end = ((x >> RegionLayer::tile_shift) + 1) << RegionLayer::tile_shift;
        }
        const zt_region pr = tile_row ? tile_row[x & (RegionLayer::tile_size - 1)] : uniform;
        if (pr != last || last == ZT_NO_REGION) {
            last = pr;
            flat = m_flat[paint->inq_entry(pr)->colour];
        }
        std::memcpy(out, &flat, 4);
    }
}
