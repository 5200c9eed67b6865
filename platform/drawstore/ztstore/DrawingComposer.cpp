#include "platform/drawstore/ztstore/DrawingComposer.h"

#include <cmath>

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

void over(Px& p, const KRVColour& c, double a) {
    p.r = p.r * (1 - a) + c.inq_red() * a;
    p.g = p.g * (1 - a) + c.inq_green() * a;
    p.b = p.b * (1 - a) + c.inq_blue() * a;
    p.a = p.a * (1 - a) + a;
}

uint8_t to8(double v) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0));
}

}  // namespace

DrawingComposer::DrawingComposer(const Drawing* drawing, const LCol2VisAttArray* maps, bool paint,
                                 bool lines, bool reg)
    : m_drawing(drawing), m_maps(maps), m_paint(paint), m_lines(lines), m_reg(reg) {}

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
    const LCol2VisAtt* paint_map = m_maps ? m_maps->inq(0) : nullptr;
    const LCol2VisAtt* ink_map = m_maps ? m_maps->inq(m_maps->size() > 1 ? 1 : 0) : nullptr;
    auto att_of = [](const LCol2VisAtt* map, zt_lcolour lcol) {
        return map ? map->inq_vis_att(lcol)
                   : VisualAttribute(VisualAttribute::constant, LCol2VisAtt::inq_missing_colour());
    };
    Px p;
    const zt_region pr = layers->inq_layer(0)->label_at(x, y);
    const zt_lcolour paint_col = layers->inq_layer(0)->inq_entry(pr)->colour;
    if (m_paint) {
        // The paint map's own trace override is for darkness, not paint.
        const VisualAttribute a = att_of(paint_map, paint_col);
        if (a.inq_kind() == VisualAttribute::constant) {
            p = Px{a.getOldColour().inq_red(), a.getOldColour().inq_green(),
                   a.getOldColour().inq_blue(), 1.0};
        }
    }
    const double dark = (255 - g) / 255.0;
    const VisualAttribute* trace = ink_override();
    // Reg-under lines, where the paint does not cover.
    if (m_reg && dark > 0 && (p.a == 0 || paint_col == ZT_LCOLOUR_UNPAINTED)) {
        for (int i = 2; i < layers->inq_num_layers(); ++i) {
            const RegionLayer* l = layers->inq_layer(i);
            const zt_region r = l->label_at(x, y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            const VisualAttribute a = att_of(ink_map, l->inq_entry(r)->colour);
            if (a.inq_kind() == VisualAttribute::reg_under) {
                over(p, trace ? trace->getOldColour() : a.getOldColour(), dark);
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
        const VisualAttribute a = att_of(ink_map, lcol);
        if (trace) {
            over(p, trace->getOldColour(), dark);
        } else if (a.inq_kind() != VisualAttribute::clear &&
                   a.inq_kind() != VisualAttribute::reg_off) {
            over(p, a.getOldColour(), dark);
        }
    }
    if (m_reg && dark > 0) {
        for (int i = 2; i < layers->inq_num_layers(); ++i) {
            const RegionLayer* l = layers->inq_layer(i);
            const zt_region r = l->label_at(x, y);
            if (r == ZT_NO_REGION) {
                continue;
            }
            const VisualAttribute a = att_of(ink_map, l->inq_entry(r)->colour);
            const bool off_shown = a.inq_kind() == VisualAttribute::reg_off && ink_map &&
                                   ink_map->inq_reg_off_override_att();
            if (a.inq_kind() == VisualAttribute::reg_over || off_shown ||
                a.inq_kind() == VisualAttribute::constant) {
                over(p, trace ? trace->getOldColour() : a.getOldColour(), dark);
            }
        }
    }
    out[0] = to8(p.r);
    out[1] = to8(p.g);
    out[2] = to8(p.b);
    out[3] = to8(p.a);
}
