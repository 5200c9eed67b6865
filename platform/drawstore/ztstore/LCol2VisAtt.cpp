/*
 * Resolves a logical colour to the attribute it is drawn with. set_palette fills a table of
 * palette pointers indexed like the templates used, base_vis_att looks a colour up there or falls
 * back to a default, and inq_vis_att lays the overrides over that result. Overrides are held as
 * copies, but palettes and a borrowed templates-used are plain pointers that must outlive the map.
 */
#include "platform/drawstore/ztstore/LCol2VisAtt.h"

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"

namespace {

void assign(std::optional<VisualAttribute>& slot, const VisualAttribute* att) {
    if (att) {
        slot = *att;
    } else {
        slot.reset();
    }
}

// The pointer leads into the slot itself, so it shows later changes and must not be kept once the
// override is cleared or the map destroyed.
const VisualAttribute* get(const std::optional<VisualAttribute>& slot) {
    return slot ? &*slot : nullptr;
}

}  // namespace

// With own true, templates must come from new, because m_owned will delete it; the cast is needed
// as m_owned points to a non-const object.
LCol2VisAtt::LCol2VisAtt(const PalTemplatesUsed* templates, bool own)
    : m_templates(templates), m_owned(own ? const_cast<PalTemplatesUsed*>(templates) : nullptr) {}

LCol2VisAtt::LCol2VisAtt(const LCol2VisAtt& other)
    : m_templates(other.m_templates),
      m_palettes(other.m_palettes),
      m_trace(other.m_trace),
      m_reg(other.m_reg),
      m_reg_off(other.m_reg_off) {
    if (other.m_owned) {
        m_owned = std::make_unique<PalTemplatesUsed>(*other.m_owned);
        // Must be turned to the new copy, or it would still point at the other map's object and
        // dangle once that map is gone.
        m_templates = m_owned.get();
    }
}

// Defined here because destroying m_owned needs the full PalTemplatesUsed type, which the header
// only declares.
LCol2VisAtt::~LCol2VisAtt() = default;

bool LCol2VisAtt::set_palette(PalPalette* p) {
    if (p == nullptr || m_templates == nullptr) {
        return false;
    }
    int t = m_templates->inq_index(p->inq_template());
    return t >= 0 && set_palette(t, p);
}

bool LCol2VisAtt::set_palette(int t, PalPalette* p) {
    if (t < 0 || t > 254) {
        return false;
    }
    if (static_cast<int>(m_palettes.size()) <= t) {
        // Skipped indexes are filled with null: setting t = 3 in an empty table makes four slots,
        // with 0 to 2 holding no palette.
        m_palettes.resize(static_cast<size_t>(t) + 1, nullptr);
    }
    m_palettes[static_cast<size_t>(t)] = p;
    return true;
}

PalPalette* LCol2VisAtt::inq_palette(int t) const {
    if (t < 0 || t >= static_cast<int>(m_palettes.size())) {
        return nullptr;
    }
    return m_palettes[static_cast<size_t>(t)];
}

PalPalette* LCol2VisAtt::inq_palette_for(const PalTemplate* t) const {
    if (t == nullptr || m_templates == nullptr) {
        return nullptr;
    }
    // A template not in use gives a negative index, which inq_palette answers with null.
    return inq_palette(m_templates->inq_index(t));
}

VisualAttribute LCol2VisAtt::base_vis_att(zt_lcolour lcol) const {
    // For example 0x0305 splits into template index 3 and colour index 5.
    int t = lcol >> 8;
    int i = lcol & 0xFF;
    const VisualAttribute missing(VisualAttribute::constant, inq_missing_colour());
    if (lcol == ZT_NO_LCOLOUR) {
        return missing;
    }
    const PalPalette* p = inq_palette(t);
    // A palette counts only while its template is the one used at t.
    const PalTemplate* used = m_templates ? m_templates->inq_template(t) : nullptr;
    // When no template is known at t there is nothing to compare with, and the palette is taken as
    // it stands. A palette that does not map i falls through to the defaults below, just like a
    // missing one.
    if (p && (used == nullptr || p->inq_template() == used)) {
        if (const VisualAttribute* att = p->inq_mapping(i)) {
            return *att;
        }
    }
    // Index 0 always returns here, so the ink rule below concerns the other indexes only.
    if (t == 0) {
        const VisualAttribute* att = SysPalPalette::inq_default_attribute(i);
        return att ? *att : missing;
    }
    // Index 255 is a template's default ink. A drawing without a colour
    // model inks with the default palette's, which a map made for its level
    // before any model was added does not list: its lines are drawn black,
    // as they will be by that palette, rather than in the missing colour.
    if (i == 255 && (used == DefPalTemplate::inq_defpal_template() || (used == nullptr && !p))) {
        return VisualAttribute(VisualAttribute::constant, KRVColour(0.0));
    }
    return missing;
}

VisualAttribute LCol2VisAtt::inq_vis_att(zt_lcolour lcol) const {
    // Returns before any lookup, so even ZT_NO_LCOLOUR shows the trace attribute.
    if (m_trace) {
        return *m_trace;
    }
    VisualAttribute att = base_vis_att(lcol);
    // Reg off has its own branch so that a reg override never recolours it; without a reg-off
    // override it keeps its own colour. The missing colour is a constant, so a reg override does
    // replace it.
    if (att.inq_kind() == VisualAttribute::reg_off) {
        if (m_reg_off) {
            att.set_colour(m_reg_off->getOldColour());
        }
    } else if (m_reg && att.inq_kind() != VisualAttribute::clear) {
        att.set_colour(m_reg->getOldColour());
    }
    return att;
}

VisualAttribute LCol2VisAtt::inq_vis_att(const TemplateColour& c) const {
    // Without templates used there is no index to convert to, so the colour resolves as
    // ZT_NO_LCOLOUR, and the overrides still apply to it.
    zt_lcolour lcol = m_templates ? m_templates->to_lcolour(c) : ZT_NO_LCOLOUR;
    return inq_vis_att(lcol);
}

KRVColour LCol2VisAtt::inq_colour(zt_lcolour lcol) const {
    return inq_vis_att(lcol).getOldColour();
}

void LCol2VisAtt::set_override_trace_att(const VisualAttribute* att) {
    assign(m_trace, att);
}

void LCol2VisAtt::set_reg_override_att(const VisualAttribute* att) {
    assign(m_reg, att);
}

void LCol2VisAtt::set_reg_off_override_att(const VisualAttribute* att) {
    assign(m_reg_off, att);
}

const VisualAttribute* LCol2VisAtt::inq_override_trace_att() const {
    return get(m_trace);
}

const VisualAttribute* LCol2VisAtt::inq_reg_override_att() const {
    return get(m_reg);
}

const VisualAttribute* LCol2VisAtt::inq_reg_off_override_att() const {
    return get(m_reg_off);
}
