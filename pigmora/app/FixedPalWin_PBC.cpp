/*
 * Gives a palette window its own colour map and selection group, and keeps it on its owner's list
 * from construction to destruction. The constructor only registers the window and takes a group
 * number; init_palette builds the map and needs the canvas to be in place already.
 */
#include "pigmora/app/FixedPalWin_PBC.h"

#include <algorithm>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/swatchui/AttributeEditor_PBC.h"

FixedPalWin_PBC::FixedPalWin_PBC(std::vector<KRVWindow*>* owners,
                                 std::unique_ptr<AttributeEditor_PBC> editor)
    : VPalWin_PBC(std::move(editor)), m_owners(owners) {
    if (m_owners != nullptr) {
        m_owners->push_back(this);
    }
    m_group = CurrLColManager::inq_sysmanager()->get_next_selection_group();
}

FixedPalWin_PBC::~FixedPalWin_PBC() {
    if (m_owners != nullptr) {
        // The list must outlive the window. An owner deleting its windows while walking this list
        // must allow for it shrinking with each deletion.
        m_owners->erase(std::remove(m_owners->begin(), m_owners->end(), this), m_owners->end());
    }
    // The attribute editor must not keep showing through a deleted map.
    if (AttributeEditor_PBC* editor = inq_attr_editor()) {
        // Members are destroyed after this body, so m_map still exists while the editor lets go of
        // it.
        editor->set_lcol2visatt(nullptr);
    }
}

void FixedPalWin_PBC::init_palette(PalPalette* palette) {
    init(get_canvas_src().release());
    auto templates = std::make_unique<PalTemplatesUsed>();
    if (palette != nullptr) {
        templates->set(1, palette->inq_template());
    }
    m_map = std::make_unique<LCol2VisAtt>(templates.release(), true);
    if (palette != nullptr) {
        m_map->set_palette(palette);
    }
    set(m_map.get(), palette);
    set_selection_group(m_group);
}
