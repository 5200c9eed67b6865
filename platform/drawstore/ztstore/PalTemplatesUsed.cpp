/*
 * Keeps an ordered list of template pointers and translates between a TemplateColour, which names
 * its template by pointer, and a packed zt_lcolour, which names it by list position. Positions
 * never shift, because entries are only appended or replaced, so packed values keep their slot.
 * The templates are not owned and must outlive the list.
 */
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"

#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"

PalTemplatesUsed::PalTemplatesUsed(bool with_default) {
    m_templates.push_back(SysPalTemplate::inq_syspal_template());
    if (with_default) {
        m_templates.push_back(DefPalTemplate::inq_defpal_template());
    }
}

int PalTemplatesUsed::add(const PalTemplate* t) {
    if (t == nullptr) {
        return -1;
    }
    int existing = inq_index(t);
    if (existing >= 0) {
        return existing;
    }
    // Indices thus end at 254, the same upper bound that set enforces.
    if (m_templates.size() >= 255) {
        return -1;
    }
    m_templates.push_back(t);
    return static_cast<int>(m_templates.size()) - 1;
}

bool PalTemplatesUsed::set(int i, const PalTemplate* t) {
    if (i < 1 || i > 254 || t == nullptr) {
        return false;
    }
    if (static_cast<int>(m_templates.size()) <= i) {
        // Setting index 3 in a list of one leaves nulls at 1 and 2; a later add appends at 4 and
        // does not fill them.
        m_templates.resize(static_cast<size_t>(i) + 1, nullptr);
    }
    m_templates[static_cast<size_t>(i)] = t;
    return true;
}

const PalTemplate* PalTemplatesUsed::inq_template(int i) const {
    if (i < 0 || i >= size()) {
        return nullptr;
    }
    return m_templates[static_cast<size_t>(i)];
}

int PalTemplatesUsed::inq_index(const PalTemplate* t) const {
    if (t == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_templates.size(); ++i) {
        if (m_templates[i] == t) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

zt_lcolour PalTemplatesUsed::to_lcolour(const TemplateColour& c) const {
    int t = inq_index(c.inq_template());
    if (t < 0) {
        return ZT_NO_LCOLOUR;
    }
    // Colour 5 of the template at index 2 packs to (2 << 8) | 5 = 517; to_tcolour splits 517 back
    // into 2 and 5.
    return static_cast<zt_lcolour>((t << 8) | c.inq_index());
}

TemplateColour PalTemplatesUsed::to_tcolour(zt_lcolour lcol) const {
    if (lcol == ZT_NO_LCOLOUR) {
        return TemplateColour();
    }
    const PalTemplate* t = inq_template(lcol >> 8);
    if (t == nullptr) {
        return TemplateColour();
    }
    return TemplateColour(t, static_cast<uint8_t>(lcol & 0xFF));
}
