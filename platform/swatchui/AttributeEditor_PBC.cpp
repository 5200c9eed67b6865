/*
 * Remembers which colour of which palette is shown and turns edits of it into palette changes.
 * set_target and set_lcol2visatt store what they are given and call refresh, the hook through
 * which a derived window re-reads the values. set_kind and set_colour each build a complete
 * attribute and hand it to set_attribute, where the palette is written.
 */
#include "platform/swatchui/AttributeEditor_PBC.h"

#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/krvlib/ChangeMngr.h"

AttributeEditor_PBC::~AttributeEditor_PBC() = default;

void AttributeEditor_PBC::set_target(PalPalette* palette, int index, bool editable) {
    m_palette = palette;
    // Without a palette the index is dropped too, so no old index outlives its palette.
    m_index = palette ? index : -1;
    m_editable = editable;
    refresh();
}

void AttributeEditor_PBC::set_lcol2visatt(const LCol2VisAtt* map) {
    m_map = map;
    refresh();
}

bool AttributeEditor_PBC::inq_is_editable() const {
    return m_editable && m_palette && m_palette->inq_is_editable() && m_index >= 0 &&
           m_palette->inq_mapping(m_index) != nullptr;
}

std::optional<VisualAttribute> AttributeEditor_PBC::inq_attribute() const {
    if (!m_palette || m_index < 0) {
        return std::nullopt;
    }
    if (const VisualAttribute* att = m_palette->inq_mapping(m_index)) {
        return *att;
    }
    // Reached only for a colour the palette does not map, so what the map supplies can be shown
    // but not edited.
    if (m_map && m_palette->inq_template()) {
        return m_map->inq_vis_att(
            TemplateColour(m_palette->inq_template(), static_cast<uint8_t>(m_index)));
    }
    return std::nullopt;
}

KRVString AttributeEditor_PBC::inq_name() const {
    if (!m_palette || m_index < 0 || !m_palette->inq_template()) {
        return KRVString();
    }
    const PalLColInfo* info = m_palette->inq_template()->inq_lcol_info(m_index);
    return info ? info->inq_name() : KRVString();
}

bool AttributeEditor_PBC::set_kind(int kind) {
    const VisualAttribute* att = m_palette ? m_palette->inq_mapping(m_index) : nullptr;
    // The colour is carried over, so changing the kind does not lose it.
    return att && set_attribute(VisualAttribute(kind, att->getOldColour()));
}

bool AttributeEditor_PBC::set_colour(const KRVColour& colour) {
    const VisualAttribute* att = m_palette ? m_palette->inq_mapping(m_index) : nullptr;
    return att && set_attribute(VisualAttribute(att->inq_kind(), colour));
}

bool AttributeEditor_PBC::set_attribute(const VisualAttribute& att) {
    if (!inq_is_editable() || !att.inq_is_valid()) {
        return false;
    }
    // Setting the same value succeeds without writing, which keeps empty steps out of the undo
    // history.
    if (*m_palette->inq_mapping(m_index) == att) {
        return true;
    }
    if (!m_palette->set_mapping(m_index, att)) {
        return false;
    }
    if (ChangeMngr* undo = m_palette->inq_changemngr()) {
        undo->end_update("Edit Colour");
    }
    refresh();
    return true;
}
